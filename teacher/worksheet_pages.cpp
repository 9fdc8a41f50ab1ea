#include "teacher/worksheet_pages.h"

#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "teacher/teacher_output.h"
#include "toolkit/geometry.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <span>

namespace Teacher {

namespace {

constexpr double kMarginMm = 12.0;
constexpr double kHeaderMm = 34.0; // title, name and date lines
// A box a six-year-old writes a two-digit number into.
constexpr double kBoxWidthMm = 24.0;
constexpr double kBoxHeightMm = 17.0;
constexpr double kKeyHeadingMm = 12.0;
// A square of a 25 no larger than a box of the twenty problems' sheet.
constexpr double kLargestSquareMm = 24.0;

// Millimetres to device pixels, from the top left of the printable area.
class Page {
public:
    explicit Page(QPainter& painter)
        : painter_(painter), dotsPerMm_(painter.device()->logicalDpiX() / 25.4) {}
    int Px(double mm) const { return static_cast<int>(mm * dotsPerMm_); }
    QRect Rect(double x, double y, double w, double h) const {
        return QRect(Px(x), Px(y), Px(w), Px(h));
    }
    double WidthMm() const { return painter_.device()->width() / dotsPerMm_; }
    double HeightMm() const { return painter_.device()->height() / dotsPerMm_; }
    void Text(const QRect& r, const QString& text, const QFont& font,
              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        painter_.setFont(font);
        painter_.drawText(r, flags, text);
    }
    QPainter& Painter() { return painter_; }

private:
    QPainter& painter_;
    double dotsPerMm_;
};

QString Number(std::int16_t n) {
    return QString::number(n);
}

bool IsRelation(const Module1::PrintJob& job) {
    const Module1::DrillKind* kind = Module1::FindDrillKind(job.kindCode);
    return kind != nullptr && kind->layout == Module1::KindLayout::Relation;
}

// The title and the lines to write on: name and date, and the time a hundred-square took.
void Header(Page& page, const Module1::PrintJob& job, const QString& right) {
    const double w = page.WidthMm();
    const QFont titleFont = Toolkit::ProportionalGothic(20, true);
    const QRect titleRect = page.Rect(0, 0, w * 0.6, 12);
    page.Text(titleRect, FitText(job.title, titleFont, page.Painter().device(), titleRect.width()),
              titleFont);
    page.Text(page.Rect(w * 0.6, 0, w * 0.4, 12), right, Toolkit::ProportionalGothic(11),
              Qt::AlignRight | Qt::AlignVCenter);
    const QFont font = Toolkit::ProportionalGothic(14);
    struct Blank {
        const char* caption;
        double from, to; // shares of the width
    };
    constexpr Blank kTwo[] = {{"なまえ", 0, 0.55}, {"ひづけ", 0.58, 1}};
    constexpr Blank kThree[] = {{"なまえ", 0, 0.42}, {"ひづけ", 0.45, 0.7}, {"じかん", 0.73, 1}};
    QPainter& p = page.Painter();
    const std::span<const Blank> blanks =
        job.squareSize != nullptr ? std::span<const Blank>(kThree) : std::span<const Blank>(kTwo);
    for (const Blank& blank : blanks) {
        page.Text(page.Rect(w * blank.from, 16, 20, 10), QString::fromUtf8(blank.caption), font);
        if (&blank == &blanks.front() && !job.child.isEmpty()) {
            // Sheets made for one child carry the child's name on the name line.
            const QRect name =
                page.Rect(w * blank.from + 22, 16, w * (blank.to - blank.from) - 22, 10);
            page.Text(name, FitText(job.child, font, page.Painter().device(), name.width()), font);
        }
        p.setPen(QPen(Qt::black, page.Px(0.3)));
        p.drawLine(page.Px(w * blank.from + 20), page.Px(26), page.Px(w * blank.to), page.Px(26));
    }
    p.drawLine(0, page.Px(kHeaderMm - 4), page.Px(w), page.Px(kHeaderMm - 4));
}

// A hundred-square in the box: the sign in the corner, the numbers down and across on grey,
// and the squares empty, or holding their answers for the key.
void SquareGrid(Page& page, const Module1::PrintJob& job, const Module1::Square& square,
                const QRectF& boxMm, bool answers) {
    const int side = square.side;
    const double cell =
        std::min({boxMm.width(), boxMm.height(), kLargestSquareMm * (side + 1)}) / (side + 1);
    const double left = boxMm.left() + (boxMm.width() - cell * (side + 1)) / 2;
    const double top = boxMm.top();
    QPainter& p = page.Painter();
    const QFont headFont = Toolkit::FixedGothic(std::clamp(cell * 1.3, 7.0, 24.0), true);
    const QFont answerFont = Toolkit::FixedGothic(std::clamp(cell * 1.1, 6.0, 20.0));
    const auto at = [&](int row, int column) {
        return page.Rect(left + (column + 1) * cell, top + (row + 1) * cell, cell, cell);
    };
    for (int i = -1; i < side; ++i) {
        for (const QRect& head : {at(i, -1), at(-1, i)}) {
            p.fillRect(head, QColor(0xE4, 0xE4, 0xE4));
        }
    }
    p.setPen(QPen(Qt::black, page.Px(0.3)));
    for (int row = -1; row < side; ++row) {
        for (int column = -1; column < side; ++column) {
            p.drawRect(at(row, column));
        }
    }
    // The heads stand apart from the squares by a heavier line.
    p.setPen(QPen(Qt::black, page.Px(0.8)));
    p.drawLine(at(-1, 0).topLeft(), at(side - 1, 0).bottomLeft());
    p.drawLine(at(0, -1).topLeft(), at(0, side - 1).topRight());
    p.drawRect(at(-1, -1).united(at(side - 1, side - 1)));
    // In reading order, so that a text taken from the page reads row by row.
    page.Text(at(-1, -1), job.operatorMark, headFont, Qt::AlignCenter);
    for (int c = 0; c < side; ++c) {
        page.Text(at(-1, c), Number(square.across[static_cast<std::size_t>(c)]), headFont,
                  Qt::AlignCenter);
    }
    for (int row = 0; row < side; ++row) {
        page.Text(at(row, -1), Number(square.down[static_cast<std::size_t>(row)]), headFont,
                  Qt::AlignCenter);
        for (int column = 0; answers && column < side; ++column) {
            page.Text(at(row, column), QString::number(square.Answer(row, column)), answerFont,
                      Qt::AlignCenter);
        }
    }
}

void AnswerBox(Page& page, const QRect& box) {
    page.Painter().setPen(QPen(Qt::black, page.Px(0.5)));
    page.Painter().drawRect(box);
}

// Two columns of ten: "1  12 + 7 =" and a box.
void OperatorProblems(Page& page, const Module1::PrintJob& job,
                      const Module1::PrintedSheet& sheet) {
    const double columnW = page.WidthMm() / 2;
    const double rowH = (page.HeightMm() - kHeaderMm) / 10;
    const QFont numberFont = Toolkit::ProportionalGothic(12);
    const QFont problemFont = Toolkit::FixedGothic(24);
    for (int k = 0; k < Module1::kProblemsPerSheet; ++k) {
        const Module1::Problem& p = sheet[static_cast<std::size_t>(k)];
        const double x = (k / 10) * columnW;
        const double y = kHeaderMm + (k % 10) * rowH;
        page.Text(page.Rect(x, y, 9, rowH), QString::number(k + 1), numberFont,
                  Qt::AlignRight | Qt::AlignVCenter);
        const QString text =
            Number(p.a) + u' ' + job.operatorMark + u' ' + Number(p.b) + u' ' + job.equalsMark;
        // A clear gap before the box, and the box clear of the next column's number.
        const double boxLeft = x + columnW - kBoxWidthMm - 8;
        page.Text(page.Rect(x + 10, y, boxLeft - 4 - (x + 10), rowH), text, problemFont,
                  Qt::AlignRight | Qt::AlignVCenter);
        AnswerBox(page,
                  page.Rect(boxLeft, y + (rowH - kBoxHeightMm) / 2, kBoxWidthMm, kBoxHeightMm));
    }
}

// Four columns of five split diagrams: X on top, "／" down to Y, "＼" down to the box.
void RelationProblems(Page& page, const Module1::PrintJob& job,
                      const Module1::PrintedSheet& sheet) {
    const double cellW = page.WidthMm() / 4;
    const double cellH = (page.HeightMm() - kHeaderMm) / 5;
    const QFont numberFont = Toolkit::ProportionalGothic(12);
    const QFont problemFont = Toolkit::FixedGothic(24);
    const QFont markFont = Toolkit::ProportionalGothic(22);
    const double third = cellW / 3;
    for (int k = 0; k < Module1::kProblemsPerSheet; ++k) {
        const Module1::Problem& p = sheet[static_cast<std::size_t>(k)];
        const double x = (k % 4) * cellW;
        const double y = kHeaderMm + (k / 4) * cellH;
        const Qt::Alignment centre = Qt::AlignCenter;
        page.Text(page.Rect(x, y, 8, 8), QString::number(k + 1), numberFont);
        page.Text(page.Rect(x + third, y + 2, third, 12), Number(p.a), problemFont, centre);
        page.Text(page.Rect(x + third * 0.5, y + 14, third, 12), job.operatorMark, markFont,
                  centre);
        page.Text(page.Rect(x, y + 27, third * 1.4, kBoxHeightMm), Number(p.b), problemFont,
                  centre);
        page.Text(page.Rect(x + third * 1.5, y + 14, third, 12), job.equalsMark, markFont, centre);
        AnswerBox(page, page.Rect(x + cellW - kBoxWidthMm - 3, y + 27, kBoxWidthMm, kBoxHeightMm));
    }
}

// こたえ, the set's title, kind, number and the sheets' number, atop each page of the key.
void KeyHeading(Page& page, const Module1::PrintJob& job) {
    const double w = page.WidthMm();
    const QFont font = Toolkit::ProportionalGothic(14, true);
    const QString size =
        job.squareSize != nullptr ? job.squareSize->name.toString() + u'\u3000' : QString();
    // Sheets of a child's hardest facts come from no set.
    const QString set = job.set > 0 ? QStringLiteral(" %1").arg(job.set) : QString();
    const QString right = QStringLiteral("%1%2　%3ばんごう %4")
                              .arg(Module1::KindName(job.kindCode), set, size)
                              .arg(job.number);
    page.Text(page.Rect(w * 0.6, 0, w * 0.4, 10), right, Toolkit::ProportionalGothic(11),
              Qt::AlignRight | Qt::AlignVCenter);
    const QRect titleRect = page.Rect(0, 0, w * 0.6, 10);
    page.Text(titleRect,
              FitText(QStringLiteral("こたえ　") + job.title +
                          (job.child.isEmpty() ? QString() : QStringLiteral("　") + job.child),
                      font, page.Painter().device(), titleRect.width()),
              font);
}

// The answer key of one sheet: a heading and twenty lines "1)  12 + 7 = 19".
void KeyBlock(Page& page, const Module1::PrintJob& job, int sheetIndex, double top, double height) {
    const Module1::PrintedSheet& sheet = job.sheets[static_cast<std::size_t>(sheetIndex)];
    page.Text(page.Rect(0, top, page.WidthMm(), 9),
              QStringLiteral("こたえ　%1まいめ").arg(sheetIndex + 1),
              Toolkit::ProportionalGothic(13, true));
    const double columnW = page.WidthMm() / 4;
    const double rowH = (height - 12) / 5;
    const QFont font = Toolkit::FixedGothic(11);
    for (int k = 0; k < Module1::kProblemsPerSheet; ++k) {
        const Module1::Problem& p = sheet[static_cast<std::size_t>(k)];
        const QString text = QStringLiteral("%1)  ").arg(k + 1, 2) + Number(p.a) + u' ' +
                             job.operatorMark + u' ' + Number(p.b) + u' ' + job.equalsMark + u' ' +
                             Number(p.answer);
        page.Text(page.Rect((k / 5) * columnW, top + 10 + (k % 5) * rowH, columnW, rowH), text,
                  font);
    }
}

} // namespace

namespace {

// One hundred-square a page, then the key, four squares a page in two rows of two.
bool PaintSquares(QPagedPaintDevice& device, Page& page, const Module1::PrintJob& job) {
    const int sheets = static_cast<int>(job.squares.size());
    const QString kind = Module1::KindName(job.kindCode);
    for (int s = 0; s < sheets; ++s) {
        if (s > 0) {
            device.newPage();
        }
        Header(page, job,
               QStringLiteral("%1　%2　%3まいめ　ばんごう %4")
                   .arg(kind, job.squareSize->name.toString())
                   .arg(s + 1)
                   .arg(job.number));
        SquareGrid(page, job, job.squares[static_cast<std::size_t>(s)],
                   QRectF(0, kHeaderMm, page.WidthMm(), page.HeightMm() - kHeaderMm), false);
    }
    const double blockW = page.WidthMm() / 2;
    const double blockH = (page.HeightMm() - kKeyHeadingMm) / 2;
    for (int s = 0; s < sheets; ++s) {
        if (s % kKeysPerPage == 0) {
            device.newPage();
            KeyHeading(page, job);
        }
        const double x = (s % 2) * blockW;
        const double y = kKeyHeadingMm + ((s % kKeysPerPage) / 2) * blockH;
        page.Text(page.Rect(x, y, blockW, 9), QStringLiteral("こたえ　%1まいめ").arg(s + 1),
                  Toolkit::ProportionalGothic(13, true));
        SquareGrid(page, job, job.squares[static_cast<std::size_t>(s)],
                   QRectF(x + 2, y + 10, blockW - 4, blockH - 14), true);
    }
    return true;
}

} // namespace

bool PaintWorksheets(QPagedPaintDevice& device, const Module1::PrintJob& job) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QPainter painter;
    const bool squares = job.squareSize != nullptr;
    if ((squares ? job.squares.empty() : job.sheets.empty()) || !painter.begin(&device)) {
        return false;
    }
    Page page(painter);
    if (squares) {
        return PaintSquares(device, page, job) && painter.end();
    }
    const int sheets = static_cast<int>(job.sheets.size());
    const QString kind = Module1::KindName(job.kindCode);
    for (int s = 0; s < sheets; ++s) {
        if (s > 0) {
            device.newPage();
        }
        Header(page, job,
               QStringLiteral("%1　%2まいめ　ばんごう %3").arg(kind).arg(s + 1).arg(job.number));
        const Module1::PrintedSheet& sheet = job.sheets[static_cast<std::size_t>(s)];
        if (IsRelation(job)) {
            RelationProblems(page, job, sheet);
        } else {
            OperatorProblems(page, job, sheet);
        }
    }
    // Every page of the key names its set, so that a loose page finds its sheets.
    const double blockH = (page.HeightMm() - kKeyHeadingMm) / kKeysPerPage;
    for (int s = 0; s < sheets; ++s) {
        if (s % kKeysPerPage == 0) {
            device.newPage();
            KeyHeading(page, job);
        }
        KeyBlock(page, job, s, kKeyHeadingMm + (s % kKeysPerPage) * blockH, blockH);
    }
    return painter.end();
}

std::optional<QByteArray> WorksheetsPdf(const Module1::PrintJob& job) {
    return PdfInMemory(job.title,
                       [&job](QPagedPaintDevice& device) { return PaintWorksheets(device, job); });
}

QString FitText(const QString& text, const QFont& font, QPaintDevice* device, int width) {
    return QFontMetrics(font, device).elidedText(text, Qt::ElideRight, width);
}

} // namespace Teacher
