/*
 * Builds the screen on which the problem sets of one arithmetic kind are edited, and checks them
 * before saving or leaving. An ArithmeticFamily supplies the kind and the texts that differ; the
 * ProblemSetEditor base supplies the records, and this class adds the boxes, the help column and
 * the swap tick. LoadExtras and StoreExtras carry the tick between check box and record. CheckSets
 * works on the records' texts: first the order of the ranges, then a trial generation, for which
 * the numbers go into the shared SetParams.
 */
#include "editors/arithmetic_editor.h"

#include "drill/numbers.h"
#include "drill/problem_sets.h"
#include "drill/sheet.h"
#include "editors/editor_records.h"
#include "toolkit/geometry.h"

#include <QPainter>

namespace Editors {

namespace {

constexpr int kWidth = 15000;
constexpr int kHeight = 9600;
constexpr int kFirstRowTop = 840;
constexpr int kRowStep = 1680;
// The set frames end at 120 + 8760 = 8880, so the help starts 240 to their right and ends at
// 14760, 240 short of the full width.
constexpr int kHelpLeft = 9120;
constexpr int kHelpWidth = 5640;

// One number box per column, left to right: Xmin, Xmax, Ymin, Ymax, XYmin, XYmax.
struct Column {
    int box;
    int left;
    QStringView head;
};
// The box numbers run 2, 1, 4, 3, 6, 5 because the screen shows each minimum first while the
// record stores each maximum first.
constexpr std::array<Column, 6> kColumns{{{2, 360, u"Ｘmin"},
                                          {1, 1560, u"Xmax"},
                                          {4, 2880, u"Ymin"},
                                          {3, 4080, u"Ymax"},
                                          {6, 5400, u"XYmin"},
                                          {5, 6600, u"XYmax"}}};
// The row closes up without gaps: the Xmin box ends at 360 + 900 = 1260, where the first tilde
// starts, and that tilde, 300 wide, ends at 1560, where Xmax starts. A new width therefore means
// moving the lefts of boxes, tildes and signs together.
constexpr int kNumberWidth = 900;
constexpr std::array<int, 3> kTildeLefts{1260, 3780, 6300};
constexpr int kOperatorLeft = 2460;
constexpr int kEqualsLeft = 4980;
constexpr int kSwapLeft = 7560;

// Label array indices of one set.
enum : int {
    // The six heads take 2 to 7 and the three tildes 8 to 10, so another column or tilde shifts
    // the numbers after it.
    kLabelNumber = 0,
    kLabelTitle = 1,
    kLabelFirstHead = 2, // the six heads in column order
    kLabelFirstTilde = 8,
    kLabelOperator = 11,
    kLabelEquals = 12,
    kLabelSwap = 13,
};

// A missing swap flag is written as "0", which every screen reads as not swapping.
constexpr std::array<EntryDefault, 8> kDefaults{{{u"タイトル", {}},
                                                 {u"Xmax", {}},
                                                 {u"Ｘmin", {}},
                                                 {u"Ymax", {}},
                                                 {u"Ymin", {}},
                                                 {u"XYmax", {}},
                                                 {u"XYmin", {}},
                                                 {u"X←→Ｙ", u"0"}}};

EditorLayout LayoutOf(const ArithmeticFamily& family) {
    return {QSize(kWidth, kHeight),
            family.heading,
            QRect(240, 120, 8400, 600),
            family.saveButton,
            family.returnCaption,
            QRect(9480, 8640, 2400, 600),
            QRect(12240, 8640, 2400, 600),
            kHelpLeft,
            kHelpLeft + kHelpWidth,
            10.5,
            6};
}

// The two strokes joining X to its parts Y and XY.
class SplitLines : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        const QPointF top(width() / 2.0, 0);
        painter.drawLine(top, QPointF(width() * 0.2, height()));
        painter.drawLine(top, QPointF(width() * 0.8, height()));
    }
};

} // namespace

// The base class is built before family_ is set, so its arguments read the parameter. The kind is
// dereferenced there, so a family must come with one.
ArithmeticEditor::ArithmeticEditor(const ArithmeticFamily& family)
    : ProblemSetEditor(
          family.kind->editorName.toString(),
          Records{family.kind->sections, family.kind->fileName.toString(), kDefaults, u"問題", 7},
          LayoutOf(family)),
      family_(family) {
    setWindowTitle(family.caption.toString());
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        BuildSet(s);
    }
    BuildHelp();
    BuildShell();
}

void ArithmeticEditor::BuildSet(int set) {
    const int top = kFirstRowTop + (set - 1) * kRowStep;
    AddSetFrame(set, QRect(120, top, 8760, 1560));
    AddSetNumber(set, kLabelNumber, QRect(240, top + 120, 420, 420), 14);
    const QFont small = Font(10.5);
    const QFont mark = Font(14, true);
    AddSetLabel(set, kLabelTitle, u"タイトル", QRect(720, top + 180, 960, 300), small);
    AddSetBox(set, 0, QStringLiteral("タイトル"), QRect(1680, top + 120, 6960, 420), 12);

    const int headTop = top + 630;
    const int boxTop = top + 900;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const Column& column = kColumns[c];
        AddSetLabel(set, kLabelFirstHead + static_cast<int>(c), column.head,
                    QRect(column.left, headTop, kNumberWidth, 270), small);
        AddSetBox(set, column.box, column.head.toString(),
                  QRect(column.left, boxTop, kNumberWidth, 420), 12);
    }
    for (std::size_t t = 0; t < kTildeLefts.size(); ++t) {
        AddSetLabel(set, kLabelFirstTilde + static_cast<int>(t), u"～",
                    QRect(kTildeLefts[t], boxTop, 300, 420), small);
    }
    AddSetLabel(set, kLabelOperator, family_.operatorLabel, QRect(kOperatorLeft, boxTop, 420, 420),
                mark);
    AddSetLabel(set, kLabelEquals, u"＝", QRect(kEqualsLeft, boxTop, 420, 420), mark);
    // Kinds that never swap get neither label nor check box; LoadExtras and StoreExtras do nothing
    // when there is no box.
    if (family_.kind->swaps) {
        AddSetLabel(set, kLabelSwap, u"X←→Ｙ", QRect(kSwapLeft, headTop, 1200, 270), small);
        auto* check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("Check%1").arg(set));
        check->setAccessibleName(QStringLiteral("もんだい%1 の X←→Ｙ").arg(set));
        Place(check, QRect(kSwapLeft + 480, boxTop, 420, 420));
        swap_[static_cast<std::size_t>(set - 1)] = check;
    }
}

void ArithmeticEditor::BuildHelp() {
    const std::array<HelpLine, 7> lines{{{Help::kTitle, Toolkit::kBlack},
                                         {family_.formulaHelp, Toolkit::kBlack},
                                         {Help::kXRange, Toolkit::kBlack},
                                         {Help::kYRange, Toolkit::kBlack},
                                         {Help::kXYRange, Toolkit::kBlack},
                                         {family_.noteHelp, Toolkit::kRed},
                                         {Help::kCheck, Toolkit::kRed}}};
    int topPx = AddHelpBlock(lines, kFirstRowTop);
    if (!family_.closingHelp.isEmpty()) {
        topPx = AddHelpLine(family_.closingHelp, Toolkit::kBlack, HelpLeftPx(), topPx);
    }
    // The diagram spans 20 to 140 design pixels, so the text at 150 stands clear to its right; the
    // advice at 110 goes below the parts, which end at 68 + 24 = 92.
    if (family_.kind->layout == Module1::KindLayout::Relation) {
        BuildRelationDiagram(topPx + 4);
        AddHelpLine(Help::kRelationAnswerPart, Toolkit::kBlack, HelpLeftPx() + ScaledPx(150),
                    topPx + 4 + ScaledPx(70));
        AddHelpLine(Help::kRelationAdvice, Toolkit::kBlack, HelpLeftPx(),
                    topPx + 4 + ScaledPx(110));
    }
}

void ArithmeticEditor::BuildRelationDiagram(int topPx) {
    // Drawn in pixels of the full-size design, scaled like the rest of the screen.
    const int left = HelpLeftPx() + ScaledPx(20);
    auto at = [this, left, topPx](int x, int y, int w, int h) {
        return QRect(left + ScaledPx(x), topPx + ScaledPx(y), ScaledPx(w), ScaledPx(h));
    };
    auto addPart = [this, &at](QStringView text, int x, int y) {
        QLabel* label = Toolkit::NewLabel(this, QStringLiteral("図_") + text.toString(),
                                          text.toString(), Font(12, true));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(at(x, y, 40, 24));
    };
    addPart(u"X", 40, 0);
    // The strokes start at 10 + 50 = 60, the middle of X (40 to 80), and end at 30 and 90, above Y
    // (0 to 40) and XY (80 to 120).
    auto* lines = new SplitLines(this);
    lines->setGeometry(at(10, 26, 100, 40));
    addPart(u"Y", 0, 68);
    addPart(u"XY", 80, 68);
}

void ArithmeticEditor::LoadExtras(int set, const Module1::IniSection* record) {
    QCheckBox* check = SwapBox(set);
    if (check == nullptr) {
        return;
    }
    // Anything but 1 (also a missing entry or junk in the file) shows as not ticked.
    const bool present = record != nullptr && record->values.size() > Module1::kRowSwap;
    check->setChecked(present && Module1::ToInt16(record->values[Module1::kRowSwap]) == 1);
}

void ArithmeticEditor::StoreExtras(int set, Module1::IniSection& record) {
    // Without a box the record's entry stays as it is. With one, the record must already hold all
    // eight entries, as the list is not extended here.
    if (QCheckBox* check = SwapBox(set)) {
        record.values[Module1::kRowSwap] =
            check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
}

bool ArithmeticEditor::CheckSets(bool returning) {
    // Saving always checks the order of the ranges; returning does so only where the family asks
    // for it. It goes first so that a reversed range is reported as such and not as a
    // contradiction.
    if ((!returning || family_.returnRangeCheck) && !RangeCheck()) {
        return false;
    }
    return GenerationCheck(returning);
}

bool ArithmeticEditor::RangeCheck() {
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        if (!Module1::RangesInOrder(Record(s).values)) {
            ShowSetError(kMinMaxMessage.toString(), s);
            return false;
        }
    }
    return true;
}

bool ArithmeticEditor::GenerationCheck(bool returning) {
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        // Has to come before SetGenerates, which reads the column written here. The checked
        // columns of SetParams hold this editor's numbers afterwards, whatever was loaded there
        // before.
        if (!Module1::StoreSetNumbers(Record(s).values, family_.kind->code, s)) {
            ShowSetError(QStringLiteral("問題設定エラー(数値エラー)です。Xmin～XYmax は "
                                        "-32768～32767 の数で設定してください"),
                         s);
            return false;
        }
        // Ranges can be in order and still contradict each other: for a sum, X and Y from 1 to 5
        // reach 10 at most, so an XY range of 20 to 30 rejects every pair until the cap.
        if (!Module1::SetGenerates(family_.kind->code, s)) {
            ShowSetError((returning ? family_.contradictionOnReturn : family_.contradictionOnSave)
                             .toString(),
                         s);
            return false;
        }
    }
    return true;
}

} // namespace Editors
