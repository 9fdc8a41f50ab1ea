#include "teacher/fact_grid_pages.h"

#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "toolkit/geometry.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace Teacher {

QString FactMark(Module1::FactState state) {
    switch (state) {
    case Module1::FactState::Known:
        return QStringLiteral("○");
    case Module1::FactState::Slow:
        return QStringLiteral("△");
    case Module1::FactState::Missed:
        return QStringLiteral("×");
    case Module1::FactState::Untried:
        break;
    }
    return {};
}

Toolkit::BgrColor FactColour(Module1::FactState state) {
    switch (state) {
    case Module1::FactState::Known:
        return Toolkit::kPaleGreen;
    case Module1::FactState::Slow:
        return Toolkit::kPaleYellow;
    case Module1::FactState::Missed:
        return Toolkit::kRose;
    case Module1::FactState::Untried:
        break;
    }
    return Toolkit::kWhite;
}

QString FactStateName(Module1::FactState state) {
    switch (state) {
    case Module1::FactState::Known:
        return QStringLiteral("できる");
    case Module1::FactState::Slow:
        return QStringLiteral("おそい");
    case Module1::FactState::Missed:
        return QStringLiteral("まちがい");
    case Module1::FactState::Untried:
        break;
    }
    return QStringLiteral("まだ");
}

QString FactStateMeaning(Module1::FactState state, double knownSeconds) {
    const QString seconds = QString::number(knownSeconds);
    switch (state) {
    case Module1::FactState::Known:
        return QStringLiteral("できる（さいきんの%1回すべて正解、%2秒以内）")
            .arg(Module1::kRecentTries)
            .arg(seconds);
    case Module1::FactState::Slow:
        return QStringLiteral("おそい（正解だが%1秒をこえた）").arg(seconds);
    case Module1::FactState::Missed:
        return QStringLiteral("まちがい（さいきんの%1回にまちがい）").arg(Module1::kRecentTries);
    case Module1::FactState::Untried:
        break;
    }
    return QStringLiteral("まだ（こたえていない）");
}

QString FactText(std::int16_t kind, int a, int b) {
    if (kind == Module1::kKindRelation) {
        return QStringLiteral("%1 = %2 + □").arg(a).arg(b);
    }
    const Module1::DrillKind* drillKind = Module1::FindDrillKind(kind);
    const QString mark = drillKind != nullptr ? drillKind->operatorMark.toString() : QString();
    return QStringLiteral("%1 %2 %3").arg(a).arg(mark).arg(b);
}

QString AxesText(std::int16_t kind) {
    if (kind == Module1::kKindRelation) {
        return QStringLiteral(
            "たて：ぜんぶの かず　よこ：わけた かず（9 = 4 + □ は 9 の行、4 の列）");
    }
    const QString example = FactText(kind, 7, 3);
    return QStringLiteral("たて：はじめの かず　よこ：つぎの かず（%1 は 7 の行、3 の列）")
        .arg(example);
}

QString CellFigures(const Module1::FactCell& cell, bool wholeClass) {
    if (cell.tries == 0) {
        return QStringLiteral("こたえていません");
    }
    QString text = QStringLiteral("%1回　正答 %2%　中央値 %3秒")
                       .arg(cell.tries)
                       .arg(100 * cell.right / cell.tries)
                       .arg(QString::number(cell.medianSeconds, 'f', 1));
    if (wholeClass) {
        QStringList children;
        for (const Module1::FactState state :
             {Module1::FactState::Known, Module1::FactState::Slow, Module1::FactState::Missed}) {
            children << QStringLiteral("%1 %2人")
                            .arg(FactStateName(state))
                            .arg(cell.children[static_cast<std::size_t>(state)]);
        }
        text += QStringLiteral("\n") + children.join(QStringLiteral("　"));
    }
    return text;
}

namespace {

QString DayText(QDate date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

void PaintGridPage(QPainter& painter, const FactReport& report, const Module1::FactGrid& grid) {
    const int w = painter.device()->width();
    const int h = painter.device()->height();
    const double mm = painter.device()->logicalDpiY() / 25.4;
    const auto at = [mm](double millimetres) { return static_cast<int>(millimetres * mm); };
    painter.setPen(Qt::black);
    painter.setFont(Toolkit::ProportionalGothic(18, true));
    painter.drawText(
        QRect(0, 0, w, at(11)), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("けいさん表　%1　%2").arg(Module1::KindName(grid.kind), report.who));
    painter.setFont(Toolkit::ProportionalGothic(10));
    painter.drawText(QRect(0, at(12), w, at(6)), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("期間　%1 〜 %2　こたえ %3こ")
                         .arg(DayText(report.range.from), DayText(report.range.to))
                         .arg(grid.answers));
    painter.drawText(QRect(0, at(12), w, at(6)), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("印刷日　%1").arg(DayText(report.printed)));
    int y = at(19);
    painter.setFont(Toolkit::ProportionalGothic(9));
    for (const Module1::FactState state :
         {Module1::FactState::Known, Module1::FactState::Slow, Module1::FactState::Missed,
          Module1::FactState::Untried}) {
        const QRect swatch(0, y, at(6), at(5));
        painter.fillRect(swatch, Toolkit::Bgr(FactColour(state)));
        painter.drawRect(swatch);
        painter.drawText(swatch, Qt::AlignCenter, FactMark(state));
        painter.drawText(QRect(at(8), y, w - at(8), at(5)), Qt::AlignLeft | Qt::AlignVCenter,
                         FactStateMeaning(state, report.knownSeconds));
        y += at(6);
    }
    painter.drawText(QRect(0, y, w, at(6)), Qt::AlignLeft | Qt::AlignVCenter, AxesText(grid.kind));
    y += at(8);

    // The largest square cells that fit, a header row and column included, at most 12 mm.
    const Module1::FactExtent& e = grid.extent;
    const int cell =
        std::max(1, std::min({at(12), w / (e.Columns() + 1), (h - y - at(8)) / (e.Rows() + 1)}));
    QFont numbers = Toolkit::ProportionalGothic(8);
    numbers.setPixelSize(std::max(1, cell * 45 / 100));
    QFont marks = Toolkit::ProportionalGothic(8, true);
    marks.setPixelSize(std::max(1, cell * 6 / 10));
    painter.setFont(numbers);
    for (int b = e.bFrom; b <= e.bTo; ++b) {
        painter.drawText(QRect((b - e.bFrom + 1) * cell, y, cell, cell), Qt::AlignCenter,
                         QString::number(b));
    }
    for (int a = e.aFrom; a <= e.aTo; ++a) {
        const int top = y + (a - e.aFrom + 1) * cell;
        painter.setFont(numbers);
        painter.drawText(QRect(0, top, cell, cell), Qt::AlignCenter, QString::number(a));
        painter.setFont(marks);
        for (int b = e.bFrom; b <= e.bTo; ++b) {
            const Module1::FactState state = grid.At(a, b).state;
            const QRect box((b - e.bFrom + 1) * cell, top, cell, cell);
            painter.fillRect(box, Toolkit::Bgr(FactColour(state)));
            painter.setPen(QPen(Qt::gray, 0));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, FactMark(state));
        }
    }
    if (grid.outside > 0) {
        painter.setFont(Toolkit::ProportionalGothic(9));
        painter.drawText(QRect(0, y + (e.Rows() + 1) * cell + at(1), w, at(6)),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("ひょうの外の かずの こたえ %1こ").arg(grid.outside));
    }
}

} // namespace

bool PaintFactGrids(QPagedPaintDevice& device, const FactReport& report) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    bool first = true;
    for (const Module1::FactGrid& grid : report.grids) {
        if (grid.answers == 0) {
            continue;
        }
        if (!first && !device.newPage()) {
            return false;
        }
        first = false;
        PaintGridPage(painter, report, grid);
    }
    if (first) {
        const double mm = painter.device()->logicalDpiY() / 25.4;
        painter.setFont(Toolkit::ProportionalGothic(18, true));
        painter.drawText(QRect(0, 0, painter.device()->width(), static_cast<int>(11 * mm)),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("けいさん表　%1").arg(report.who));
        painter.setFont(Toolkit::ProportionalGothic(11));
        painter.drawText(QRect(0, static_cast<int>(14 * mm), painter.device()->width(),
                               static_cast<int>(8 * mm)),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("この期間の こたえは ありません"));
    }
    return painter.end();
}

} // namespace Teacher
