#include "teacher/class_report.h"

#include "teacher/grade_chart.h"
#include "toolkit/geometry.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <array>

namespace Teacher {

QString BandMark(Module1::MeanBand band) {
    switch (band) {
    case Module1::MeanBand::Good:
        return QStringLiteral("◎");
    case Module1::MeanBand::Fair:
        return QStringLiteral("○");
    case Module1::MeanBand::Low:
        return QStringLiteral("△");
    case Module1::MeanBand::None:
        break;
    }
    return {};
}

namespace {

QString DayText(QDate date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

void DrawChart(QPainter& painter, const QRect& rect, const ChildReport& report) {
    // Laid out at a screen's size and scaled onto the page, so that its fonts keep their
    // proportions.
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->legend()->setAlignment(Qt::AlignRight);
    FillResultChart(*chart, report.chartLines);
    const QSizeF size(640.0, 640.0 * rect.height() / std::max(1, rect.width()));
    chart->resize(size);
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, QRectF(rect), scene.sceneRect());
}

} // namespace

bool PaintChildReport(QPagedPaintDevice& device, const ChildReport& report) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const int w = painter.device()->width();
    const int h = painter.device()->height();
    const double mm = painter.device()->logicalDpiY() / 25.4;
    const auto at = [mm](double millimetres) { return static_cast<int>(millimetres * mm); };

    painter.setFont(Toolkit::ProportionalGothic(18, true));
    painter.drawText(QRect(0, 0, w, at(11)), Qt::AlignLeft | Qt::AlignVCenter,
                     report.child + QStringLiteral("さん　のせいせき"));
    painter.setFont(Toolkit::ProportionalGothic(10));
    painter.drawText(
        QRect(0, at(12), w, at(6)), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("期間　%1 〜 %2").arg(DayText(report.range.from), DayText(report.range.to)));
    painter.drawText(QRect(0, at(12), w, at(6)), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("印刷日　%1").arg(DayText(report.printed)));

    // The chart and the marks' meaning keep the lower part of the page; the table takes what
    // is above it.
    const int kept = at(8) + (report.chartTitle.isEmpty() ? 0 : at(95));
    const std::array<double, 5> columns{0.0, 0.52, 0.64, 0.78, 1.0};
    const QStringList header{QStringLiteral("タイトル"), QStringLiteral("回数"),
                             QStringLiteral("平均"), QStringLiteral("さいご")};
    const int rowH = at(7);
    int y = at(21);
    const auto drawRow = [&](const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c) {
            const int x = static_cast<int>(columns[static_cast<std::size_t>(c)] * w);
            const int right = static_cast<int>(columns[static_cast<std::size_t>(c) + 1] * w);
            const Qt::Alignment align = c == 1 || c == 2 ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(QRect(x, y, right - x - at(2), rowH), align | Qt::AlignVCenter,
                             cells[c]);
        }
        y += rowH;
    };
    painter.setFont(Toolkit::ProportionalGothic(10, true));
    drawRow(header);
    painter.drawLine(0, y, w, y);
    painter.setFont(Toolkit::ProportionalGothic(10));
    const int fitting = std::max(0, (h - kept - y) / rowH - 1);
    const std::vector<Module1::TitleFigures> none;
    const std::vector<Module1::TitleFigures>& figures =
        report.titles.cells.empty() ? none : report.titles.cells.front();
    const int total = static_cast<int>(figures.size());
    const int shown = total <= fitting + 1 ? total : fitting;
    for (int i = 0; i < shown; ++i) {
        const Module1::TitleFigures& f = figures[static_cast<std::size_t>(i)];
        // The mark says what the screen's colour says, on a page printed in black.
        const QString mark =
            BandMark(Module1::BandOf(f, report.titles.scored[static_cast<std::size_t>(i)]));
        const QString mean = f.withValue > 0 ? mark + u' ' + Module1::MeanTextOf(f) : QString();
        // A square's best time beside its latest result: the mean's column is narrow.
        const QString latest =
            f.best >= 0 ? f.latestResult + QStringLiteral("　ベスト ") + Module1::BestTextOf(f)
                        : f.latestResult;
        drawRow({f.title, QString::number(f.drills), mean, latest});
    }
    if (shown < total) {
        drawRow({QStringLiteral("ほかに %1 タイトル").arg(total - shown)});
    }
    if (total == 0) {
        drawRow({QStringLiteral("この期間のきろくはありません")});
    }
    painter.setFont(Toolkit::ProportionalGothic(9));
    painter.drawText(QRect(0, y + at(1), w, at(6)), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("平均のしるし　◎ 80点以上　○ 60〜79点　△ 60点未満"
                                    "（かい・しょうは しるしなし）"));
    y += at(12);
    if (!report.chartTitle.isEmpty()) {
        painter.setFont(Toolkit::ProportionalGothic(11, true));
        painter.drawText(QRect(0, y, w, at(8)), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("グラフ　") + report.chartTitle);
        DrawChart(painter, QRect(0, y + at(9), w, at(84)), report);
    }
    return painter.end();
}

} // namespace Teacher
