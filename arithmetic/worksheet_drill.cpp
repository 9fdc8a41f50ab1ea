/*
 * Runs a drill sheet whose place and look come from one layout table, so a single class serves two
 * screens. The constructor builds the widgets once; after that they are only rearranged, refilled
 * and shown or hidden. Loading goes from the chosen set through round_, which holds the problems,
 * to LoadSheet, which fills the rows and restarts progress_ and timer_. From then on Enter drives
 * the sheet: the key handler judges the current problem, keeps and marks the answer, and MoveOn
 * either focuses the next box or ends the round. A round of missed problems goes back through
 * LoadSheet without a new FormLoad.
 */
#include "arithmetic/worksheet_drill.h"
#include "arithmetic/arithmetic_screens.h"
#include "toolkit/screen_names.h"

#include "arithmetic/drill_common.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/widgets.h"

namespace Arithmetic {

namespace {

constexpr int kBackButtonPoints = 12;

// Serves both the read-only operands and the answers; locked decides whether Tab stops here as
// well as whether the text can be typed over.
Toolkit::TextBox* MakeBox(QWidget* parent, const QString& name, Toolkit::BgrColor color, bool frame,
                          bool locked, const QString& accessibleName) {
    Toolkit::TextBox* box = NewNumberBox(parent, name, Toolkit::FixedGothic(12), color, locked);
    box->setFrame(frame);
    box->setAccessibleName(accessibleName);
    Toolkit::SetBackColor(box, Toolkit::Bgr(Toolkit::kWhite));
    if (locked) {
        // The operands are only read: clicking may focus them, Tab walks the answers.
        box->setFocusPolicy(Qt::ClickFocus);
    }
    return box;
}

} // namespace

// layout_ is kept as a reference, so the table must outlive the screen, and its screen pointer
// must not be null. BuildControls has to come before ArrangeControls, which hands title_, score_
// and the buttons to Arrange without a null check.
WorksheetDrill::WorksheetDrill(const WorksheetLayout& layout)
    : Toolkit::Screen(*layout.screen), layout_(layout) {
    setWindowTitle(QStringLiteral("プリント型出題画面"));
    SetClientSizeTwips(layout_.clientWidth, layout_.clientHeight);
    SetBackgroundBgr(layout_.look.background);
    BuildControls();
    // Arranged ahead at the scale the screen is likely opened at; FormLoad checks it.
    ArrangeControls(DrillScalePercent());
}

void WorksheetDrill::BuildControls() {
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        BuildRow(k);
    }
    BuildSingles();
    // Linking pairs needs both widgets to exist, hence the separate loop after all rows are built.
    // With ten rows it makes nine links, 0 to 1 up to 8 to 9; the last answer then leads on to the
    // two buttons.
    for (std::size_t k = 0; k + 1 < kSheetRows; ++k) {
        setTabOrder(answers_[k], answers_[k + 1]);
    }
    setTabOrder(answers_[kSheetRows - 1], back_);
    setTabOrder(back_, again_);
}

// Created in stacking order: the cell square at the bottom, the mark over the number.
void WorksheetDrill::BuildRow(std::size_t k) {
    const WorksheetLook& look = layout_.look;
    const int i = static_cast<int>(k);
    // A layout without cell squares leaves this pointer null, so code that uses cells_ has to
    // allow for that.
    if (layout_.Row(RowControl::Cell).Present()) {
        cells_[k] = new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle,
                                          Toolkit::IndexedName("Shape3", i));
        cells_[k]->SetFill(Toolkit::Bgr(look.cellColor));
        cells_[k]->SetBorder(Qt::transparent, 0);
    }
    problemNumbers_[k] = Toolkit::NewLabel(
        this, Toolkit::IndexedName("Label_num", i), {}, Toolkit::ProportionalGothic(12),
        Toolkit::Bgr(look.numberColor), {.alignment = Qt::AlignCenter});
    marks_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_chk", i), {}, Toolkit::FixedGothic(12),
                          Toolkit::Bgr(Toolkit::kRed), {.alignment = Qt::AlignCenter});
    SetResultRole(marks_[k], ProblemPart(i, QStringLiteral("まる・ばつ")));
    marks_[k]->setAccessibleDescription(QStringLiteral("しるし"));
    // The mark covers the problem number, so clicks must pass through it to whatever lies beneath.
    marks_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFont tallyFont =
        look.tallyFixedBold ? Toolkit::FixedGothic(12, true) : Toolkit::ProportionalGothic(12);
    misses_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_batu", i), {}, tallyFont,
                          Toolkit::Bgr(Toolkit::kRed), {.alignment = Qt::AlignLeft | Qt::AlignTop});
    Toolkit::KeepTextInSight(misses_[k], Toolkit::Fit::WrapAnywhere);
    SetResultRole(misses_[k], ProblemPart(i, QStringLiteral("まちがえた かず")));
    misses_[k]->setAccessibleDescription(QStringLiteral("まちがえた かず"));
    misses_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);

    operandsA_[k] =
        MakeBox(this, Toolkit::IndexedName("Text_a", i), look.operandAColor, look.operandBorder,
                true, ProblemPart(i, QString::fromUtf8(layout_.operandAName)));
    signs_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_cal", i), {}, Toolkit::FixedGothic(12),
                          Toolkit::Bgr(look.signColor), {.alignment = Qt::AlignCenter});
    operandsB_[k] =
        MakeBox(this, Toolkit::IndexedName("Text_b", i), look.operandBColor, look.operandBorder,
                true, ProblemPart(i, QString::fromUtf8(layout_.operandBName)));
    equalsSigns_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_equ", i), {}, Toolkit::FixedGothic(12),
                          Toolkit::Bgr(look.signColor), {.alignment = Qt::AlignCenter});
    answers_[k] = MakeBox(this, Toolkit::IndexedName("Text_ans", i), look.answerColor, true, false,
                          ProblemPart(i, QStringLiteral("こたえ")));
    // One handler serves all rows and is not told which box sent the key. It takes the key by
    // value, so it cannot change or swallow what the box receives.
    answers_[k]->onKeyPress = [this](int& keyAscii) { AnswerKeyPress(keyAscii); };
}

void WorksheetDrill::BuildSingles() {
    title_ = Toolkit::NewLabel(this, QStringLiteral("Label1"), {}, Toolkit::ProportionalGothic(12),
                               Toolkit::Bgr(Toolkit::kBlue),
                               {.alignment = Qt::AlignLeft | Qt::AlignVCenter});
    score_ = Toolkit::NewLabel(this, QStringLiteral("Label_tokuten"), {},
                               Toolkit::ProportionalGothic(12), Toolkit::Bgr(Toolkit::kRed),
                               {.alignment = Qt::AlignCenter});
    Toolkit::KeepTextInSight(score_, Toolkit::Fit::Narrow);
    SetResultRole(score_, QStringLiteral("とくてん"));
    score_->setAccessibleDescription(QStringLiteral("てんすう"));
    scoreUnit_ =
        Toolkit::NewLabel(this, QStringLiteral("Label_ten"), {}, Toolkit::ProportionalGothic(12),
                          Toolkit::Bgr(layout_.look.tenColor), {.alignment = Qt::AlignCenter});

    back_ = new Toolkit::CommandButton(this, QString::fromUtf8(layout_.backCaption),
                                       QStringLiteral("Command1"));
    back_->setFont(Toolkit::ProportionalGothic(kBackButtonPoints));
    back_->SetFaceColor(Toolkit::Bgr(layout_.look.backFaceColor));
    back_->setAccessibleName(QStringLiteral("もどる"));
    // The round, progress and chosen set are read when the button is clicked, not when it is
    // built, so leaving halfway through a sheet reports the state of that moment.
    connect(back_, &QPushButton::clicked, this,
            [this] { LeaveDrill(this, round_.Logged(progress_), chosen_, round_.AnswersLost()); });
    again_ = NewAgainButton(this, layout_.look.backFaceColor);
    connect(again_, &QPushButton::clicked, this, &WorksheetDrill::AskMissedAgain);

    for (std::size_t i = 0; i < kImages; ++i) {
        // Counts on the image controls following Image1 without a gap in SingleControl, in the
        // same order as layout_.pictures. For i = 1 this is the value after Image1, and the widget
        // is named Image2. ArrangeControls repeats the same mapping.
        const auto control =
            static_cast<SingleControl>(static_cast<std::size_t>(SingleControl::Image1) + i);
        if (layout_.Single(control).Present()) {
            images_[i] = new Toolkit::ImageBox(this, QStringLiteral("Image%1").arg(i + 1));
            images_[i]->SetPicture(Toolkit::GetPicture(layout_.pictures[i]));
        }
    }
}

// Can be run again at another scale: each box is taken from the layout table, not from the
// widget's present geometry, so repeated calls do not add up. The percent is remembered for
// FormLoad to compare.
void WorksheetDrill::ArrangeControls(int percent) {
    arrangedPercent_ = percent;
    SetLayoutPercent(percent);
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        const auto place = [&](QWidget* widget, RowControl control) {
            // Only cells_ can hold null here; BuildRow creates the other row controls
            // unconditionally.
            if (widget != nullptr) {
                Arrange(widget, layout_.RowBox(control, k), percent);
            }
        };
        place(cells_[k], RowControl::Cell);
        place(problemNumbers_[k], RowControl::Num);
        place(marks_[k], RowControl::Chk);
        place(misses_[k], RowControl::Batu);
        place(operandsA_[k], RowControl::A);
        place(signs_[k], RowControl::Cal);
        place(operandsB_[k], RowControl::B);
        place(equalsSigns_[k], RowControl::Equ);
        place(answers_[k], RowControl::Ans);
    }
    Arrange(title_, layout_.Single(SingleControl::Title), percent);
    Arrange(score_, layout_.Single(SingleControl::Score), percent);
    Arrange(scoreUnit_, layout_.Single(SingleControl::Ten), percent);
    Arrange(back_, layout_.Single(SingleControl::Back), percent);
    Arrange(again_, layout_.Single(SingleControl::Again), percent);
    for (std::size_t i = 0; i < kImages; ++i) {
        if (images_[i] != nullptr) {
            const auto control =
                static_cast<SingleControl>(static_cast<std::size_t>(SingleControl::Image1) + i);
            Arrange(images_[i], layout_.Single(control), percent);
        }
    }
}

// StartSheet must come before LoadSheet, which reads round_.Problems(). The widgets are placed
// again only if the scale differs from the one used last, for example built at 100 and now opened
// at 80.
void WorksheetDrill::FormLoad() {
    chosen_ = TakeChosenSet();
    round_.StartSheet();
    if (arrangedPercent_ != DrillScalePercent()) {
        ArrangeControls(DrillScalePercent());
    }
    LoadSheet();
}

// Fills the same widgets for a new sheet and for a round of missed problems, so whatever the last
// sheet left has to be reset here. There must be no more problems than kSheetRows, since a
// problem's number is also its row index.
void WorksheetDrill::LoadSheet() {
    LoadSheetTexts({problemNumbers_, signs_, equalsSigns_, marks_, misses_, operandsA_, operandsB_,
                    title_, score_, scoreUnit_, answers_},
                   round_.Problems(), chosen_);
    // Goes through every row, not just those with a problem, so that rows hidden by a short sheet
    // return on the next full one. With three missed problems, rows 0 to 2 are passed as in use
    // and the rest as unused.
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        answers_[k]->clear();
        ShowRow({cells_[k], problemNumbers_[k], marks_[k], misses_[k], operandsA_[k], signs_[k],
                 operandsB_[k], equalsSigns_[k], answers_[k]},
                k < round_.Problems().size());
    }
    again_->hide();
    progress_ = Module1::DrillProgress(static_cast<int>(round_.Problems().size()));
    // The first answer's seconds count from the sheet's appearance.
    timer_.Restart();
}

void WorksheetDrill::FormActivate() {
    answers_[0]->setFocus();
}

// Enter in any answer box judges the box of the current problem; every key, Enter included,
// still reaches the box that received it.
void WorksheetDrill::AnswerKeyPress(int keyAscii) {
    // 13 is the character code of Enter. The finished check also protects the lookup below, which
    // uses the current problem as an array index.
    if (keyAscii != 13 || progress_.IsFinished()) {
        return; // past the last problem there is nothing left to judge
    }
    // The index is saved before Judge, because judging can move progress_ to the next problem
    // while the mark still belongs to this row. If Enter is pressed in row 5 while problem 2 is
    // current, the text of row 2 is judged and row 5 waits its turn.
    const auto k = static_cast<std::size_t>(progress_.CurrentProblem());
    Toolkit::TextBox* box = answers_[k];
    const Module1::Judgement judgement = progress_.Judge(box->text(), round_.Problems()[k].answer);
    // Must run before the switch, which may clear the box whose text is kept here.
    round_.Kept(KeepAnswer(chosen_, round_.Problems()[k], box->text(), judgement, timer_));
    // Only a closed problem moves the focus. An empty answer clears the box, and the remaining
    // case leaves the typed text in place.
    switch (ShowJudgement(judgement, marks_[k], misses_[k])) {
    case AfterEnter::EmptyAnswer:
        box->clear();
        break;
    case AfterEnter::MoveOn:
        MoveOn();
        break;
    case AfterEnter::Nothing:
        break;
    }
}

// Relies on Judge having already advanced progress_, so the current problem is now the next one to
// answer. Once the sheet is finished there is no next box, and the round is closed instead.
void WorksheetDrill::MoveOn() {
    if (!progress_.IsFinished()) {
        answers_[static_cast<std::size_t>(progress_.CurrentProblem())]->setFocus();
        return;
    }
    round_.End(progress_, score_, scoreUnit_, back_, again_);
}

// The missed problems on the same screen, as a sheet of their own that is never logged.
void WorksheetDrill::AskMissedAgain() {
    // When this returns false the finished sheet stays as it is. Otherwise round_ now holds the
    // missed problems; chosen_ is not taken from the menu again, and the focus is set here because
    // this path does not go through FormActivate.
    if (round_.TakeMissed(progress_, chosen_)) {
        LoadSheet();
        answers_[0]->setFocus();
    }
}

void RegisterWorksheetScreens() {
    // The factories run later, when the toolkit wants a screen, and differ only in the table they
    // pass. A screen built ahead may be arranged at an outdated scale, which FormLoad corrects.
    Toolkit::RegisterScreen(Toolkit::kWorksheetScreen,
                            [] { return new WorksheetDrill(kOperatorWorksheet); });
    Toolkit::RegisterScreen(Toolkit::kRelationWorksheetScreen,
                            [] { return new WorksheetDrill(kRelationWorksheet); });
    // A child who finished a sheet most likely starts another.
    Toolkit::BuildAheadAfterUnload(Toolkit::kWorksheetScreen);
    Toolkit::BuildAheadAfterUnload(Toolkit::kRelationWorksheetScreen);
}

} // namespace Arithmetic
