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
    FitAxesToChart(*chart);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, QRectF(rect), scene.sceneRect());
}

// The left edge of each column as a share of the width: title, drills, figure, latest result.
constexpr std::array<double, 5> kColumns{0.0, 0.40, 0.49, 0.63, 1.0};
// Text in a cell is wrapped, at a word where there is one and anywhere else.
constexpr int kWrap = Qt::TextWordWrap | Qt::TextWrapAnywhere;

void PaintPage(QPainter& painter, const ChildReport& report) {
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
    const int kept = at(14) + (report.chartTitle.isEmpty() ? 0 : at(95));
    const int rowH = at(7);
    const int gap = at(1);
    int y = at(21);
    const auto cellRect = [&](std::size_t c, int top, int height) {
        const int x = static_cast<int>(kColumns[c] * w);
        const int right = static_cast<int>(kColumns[c + 1] * w);
        return QRect(x, top, right - x - at(2), height);
    };
    // A row is as high as its longest cell wrapped in its column.
    const auto heightOf = [&](const QStringList& cells) {
        int height = rowH;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QRect needed =
                painter.boundingRect(cellRect(static_cast<std::size_t>(c), 0, h), kWrap, cells[c]);
            height = std::max(height, needed.height() + 2 * gap);
        }
        return height;
    };
    const auto drawRow = [&](const QStringList& cells, int height) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const Qt::Alignment align = c == 1 || c == 2 ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(cellRect(static_cast<std::size_t>(c), y, height),
                             static_cast<int>(align | Qt::AlignVCenter) | kWrap, cells[c]);
        }
        y += height;
    };
    const QStringList header{QStringLiteral("タイトル"), QStringLiteral("回数"),
                             QStringLiteral("平均・正答率"), QStringLiteral("さいご")};
    painter.setFont(Toolkit::ProportionalGothic(10, true));
    drawRow(header, heightOf(header));
    painter.drawLine(0, y, w, y);
    painter.setFont(Toolkit::ProportionalGothic(10));
    const std::vector<Module1::TitleFigures> none;
    const std::vector<Module1::TitleFigures>& figures =
        report.titles.cells.empty() ? none : report.titles.cells.front();
    const int bottom = h - kept;
    std::size_t shown = 0;
    for (; shown < figures.size(); ++shown) {
        const Module1::TitleFigures& f = figures[shown];
        // The mark says what the screen's colour says, on a page printed in black.
        const Module1::ShownFigure figure = Module1::FigureOf(f);
        const QString mark = Module1::BandMark(figure.band);
        QString latest = f.latestResult;
        if (f.best >= 0) {
            latest += QStringLiteral("　ベスト ") + Module1::BestTextOf(f);
        }
        const QStringList cells{f.title, QString::number(f.drills),
                                mark.isEmpty() ? figure.text : mark + u' ' + figure.text, latest};
        const int height = heightOf(cells);
        // The last row may take the place of the line that would count what is left out.
        const bool last = shown + 1 == figures.size();
        if (y + height + (last ? 0 : rowH) > bottom) {
            break;
        }
        drawRow(cells, height);
    }
    if (shown < figures.size()) {
        drawRow({QStringLiteral("ほかに %1 タイトル").arg(figures.size() - shown)}, rowH);
    }
    if (figures.empty()) {
        drawRow({QStringLiteral("この期間のきろくはありません")}, rowH);
    }
    painter.setFont(Toolkit::ProportionalGothic(9));
    QString marks = QStringLiteral("しるし");
    for (const Module1::MeanBand band : Module1::kBands) {
        marks += QStringLiteral("　") + Module1::BandMark(band) + u' ' + Module1::BandMeaning(band);
    }
    marks += QStringLiteral("（平均点、しょうは正答率。かい・タイムは しるしなし）");
    painter.drawText(QRect(0, y + at(1), w, at(10)), Qt::AlignLeft | Qt::AlignTop | kWrap, marks);
    y += at(14);
    if (!report.chartTitle.isEmpty()) {
        painter.setFont(Toolkit::ProportionalGothic(11, true));
        painter.drawText(QRect(0, y, w, at(8)), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("グラフ　") + report.chartTitle);
        DrawChart(painter, QRect(0, y + at(9), w, std::min(at(84), h - y - at(9))), report);
    }
}

} // namespace

bool PaintChildReports(QPagedPaintDevice& device, const std::vector<ChildReport>& reports) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        PaintPage(painter, reports[i]);
    }
    return painter.end();
}

} // namespace Teacher
