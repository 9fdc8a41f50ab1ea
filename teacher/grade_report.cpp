/*
 * Lays a grade report out in millimetres and paints it on a paged device. The same walk runs
 * twice: first without a painter, to learn how many pages there are, then with one, so that each
 * footer can print the total. Both walks must move down the page by the same steps, or the total
 * would not match the pages drawn. The position on the page and the page number live in the
 * walker, and starting a new page resets the one and raises the other.
 */
#include "teacher/grade_report.h"

#include "toolkit/geometry.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace Teacher {

namespace {

constexpr double kMarginMm = 15.0;
constexpr double kHeadingMm = 10.0;
constexpr double kInfoMm = 7.0;
constexpr double kChartMm = 95.0;
constexpr double kRowMm = 6.5;
constexpr double kGapMm = 5.0;
constexpr double kFooterMm = 8.0;

// Walks the report page by page in millimetres; with a painter it also draws what it walks.
class Layout {
public:
    // Without a painter it only counts pages, on the printable area of sizer when given (a
    // printer may make it smaller than A4 inside the margins).
    Layout(const ReportContent& content, QPainter* painter, QPagedPaintDevice* device,
           const QPaintDevice* sizer = nullptr)
        : content_(content), painter_(painter), device_(device) {
        if (painter_ != nullptr) {
            sizer = painter_->device();
        }
        // The scale is kept only when painting. A counting walk takes just the page size in
        // millimetres from sizer.
        if (sizer != nullptr) {
            const double dotsPerMm = sizer->logicalDpiY() / 25.4;
            pageWidthMm_ = sizer->width() / dotsPerMm;
            pageHeightMm_ = sizer->height() / dotsPerMm;
            if (painter_ != nullptr) {
                dotsPerMm_ = dotsPerMm;
            }
        }
        // The footer's strip is kept free below this. On plain A4 the page is 267 mm high inside
        // the margins, so the body ends at 259.
        bodyBottomMm_ = pageHeightMm_ - kFooterMm;
    }

    int Run(int pageCount) {
        pageCount_ = pageCount;
        Text(Rect(0, 0, pageWidthMm_, kHeadingMm), content_.heading,
             Toolkit::ProportionalGothic(16, true));
        Text(Rect(0, kHeadingMm, pageWidthMm_ * 0.6, kInfoMm), content_.range,
             Toolkit::ProportionalGothic(10));
        Text(Rect(pageWidthMm_ * 0.6, kHeadingMm, pageWidthMm_ * 0.4, kInfoMm), content_.printed,
             Toolkit::ProportionalGothic(10), Qt::AlignRight | Qt::AlignVCenter);
        y_ = kHeadingMm + kInfoMm + 2;
        if (content_.chart && painter_ != nullptr) {
            content_.chart(*painter_, Rect(0, y_, pageWidthMm_, kChartMm));
        }
        // The chart's space is added in both walks, though only the painting one draws it. With a
        // chart the first table starts at 19 + 95 + 5 = 119 mm.
        if (content_.chart) {
            y_ += kChartMm + kGapMm;
        }
        for (const ReportTable& table : content_.tables) {
            Table(table);
            y_ += kGapMm;
        }
        Footer();
        return page_;
    }

private:
    QRect Rect(double x, double y, double w, double h) const {
        return QRect(Px(x), Px(y), Px(w), Px(h));
    }
    // Cuts the fraction off: at 300 dpi a row of 6.5 mm is 76.77 dots and becomes 76. y_ itself
    // stays in millimetres, so these losses do not add up down the page.
    int Px(double mm) const { return static_cast<int>(mm * dotsPerMm_); }

    void Text(const QRect& r, const QString& text, const QFont& font,
              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        if (painter_ == nullptr) {
            return;
        }
        painter_->setFont(font);
        // Cut at a whole character with a mark, never through a glyph.
        const QString shown =
            QFontMetrics(font, painter_->device()).elidedText(text, Qt::ElideRight, r.width());
        painter_->drawText(r, flags, shown);
    }

    void Footer() {
        Text(Rect(0, bodyBottomMm_, pageWidthMm_, kFooterMm),
             QStringLiteral("%1 / %2").arg(page_).arg(pageCount_), Toolkit::ProportionalGothic(9),
             Qt::AlignCenter);
    }

    void NewPage() {
        // The foot is drawn first, while the painter is still on the old page and page_ still has
        // its number.
        Footer();
        if (device_ != nullptr) {
            device_->newPage();
        }
        ++page_;
        y_ = 0;
    }

    void Row(const ReportTable& table, const QStringList& cells, bool header) {
        const QFont font = Toolkit::ProportionalGothic(9, header);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const double x = table.columns[c] * pageWidthMm_;
            const double right =
                c + 1 < table.columns.size() ? table.columns[c + 1] * pageWidthMm_ : pageWidthMm_;
            // The 1 mm taken off keeps a full cell from touching the next column. A row with fewer
            // cells than columns leaves the rest blank.
            Text(Rect(x, y_, right - x - 1, kRowMm), cells.value(static_cast<qsizetype>(c)), font);
        }
        if (header && painter_ != nullptr) {
            painter_->setPen(QPen(Qt::black, Px(0.2)));
            painter_->drawLine(0, Px(y_ + kRowMm), Px(pageWidthMm_), Px(y_ + kRowMm));
        }
        y_ += kRowMm;
    }

    // The header, then the rows; a page that a table runs onto starts with its header again.
    void Table(const ReportTable& table) {
        // Asks for room for the header and one row, so that a header is not left alone at the foot
        // of a page. A table without rows still prints its header.
        if (y_ + 2 * kRowMm > bodyBottomMm_) {
            NewPage();
        }
        Row(table, table.headers, true);
        for (int r = 0; r < table.rows; ++r) {
            // From 119 mm down to 259 there is room for 21 rows: the header and 20 drills. A full
            // page after that holds the header and 38.
            if (y_ + kRowMm > bodyBottomMm_) {
                NewPage();
                Row(table, table.headers, true);
            }
            if (painter_ != nullptr) {
                Row(table, table.row(r), false);
            } else {
                // Takes the same height as Row without asking the table for cells that nobody
                // would see.
                y_ += kRowMm;
            }
        }
    }

    // A4 portrait inside the margins until a device tells otherwise.
    double pageWidthMm_ = 210.0 - 2 * kMarginMm;
    double pageHeightMm_ = 297.0 - 2 * kMarginMm;
    double bodyBottomMm_ = 0;
    const ReportContent& content_;
    QPainter* painter_;
    QPagedPaintDevice* device_;
    double dotsPerMm_ = 1.0;
    double y_ = 0;
    int page_ = 1;
    int pageCount_ = 0;
};

} // namespace

int ReportPageCount(const ReportContent& content) {
    return Layout(content, nullptr, nullptr).Run(0);
}

bool PaintReport(QPagedPaintDevice& device, const ReportContent& content) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The device is passed only to be measured. As the paging device is null here, counting does
    // not start pages on it.
    const int pages = Layout(content, nullptr, nullptr, &device).Run(0);
    Layout(content, &painter, &device).Run(pages);
    return painter.end();
}

} // namespace Teacher
