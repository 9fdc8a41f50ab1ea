#include "arithmetic/card_drill.h"
#include "arithmetic/arithmetic_screens.h"

#include "arithmetic/drill_common.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

#include <algorithm>

namespace Arithmetic {

namespace {

constexpr Toolkit::BgrColor kBadgeFill = Toolkit::kPaleOrange;
constexpr Toolkit::BgrColor kCellFill = Toolkit::kPaleLime;
constexpr int kShapeBorderPx = 3;

QString ProblemName(int i, const QString& what) {
    return i == CardDrill::kCard ? QStringLiteral("カードの ") + what : ProblemPart(i, what);
}

QFont Face(bool fixed) {
    // The size is set by the layout.
    return fixed ? Toolkit::FixedGothic(12) : Toolkit::ProportionalGothic(12);
}

void OnWhite(QWidget* widget) {
    Toolkit::SetBackColor(widget, Toolkit::Bgr(Toolkit::kWhite));
}

} // namespace

CardDrill::CardDrill(const CardLayout& layout) : Toolkit::Screen(*layout.screen), layout_(layout) {
    setWindowTitle(kCardCaption);
    SetBackgroundBgr(kCardBackgroundBgr);
    SetClientSizeTwips(layout.clientWidth, layout.clientHeight);
    BuildControls();
    // Arranged ahead at the scale the screen is likely opened at; FormLoad checks it.
    percent_ = DrillScalePercent();
    ArrangeControls();
}

void CardDrill::BuildControls() {
    BuildShapes();
    BuildProblemControls();
    BuildSingles();
}

// Shapes first, so that they lie behind every other control.
void CardDrill::BuildShapes() {
    if (layout_.cell.shape3.width > 0) {
        for (int i = 0; i < Module1::DrillProgress::kProblems; ++i) {
            auto* square = new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle,
                                                 Toolkit::IndexedName("Shape3", i));
            square->SetFill(Toolkit::Bgr(kCellFill));
            square->SetBorder(Qt::transparent, 0);
            cells_.push_back(square);
        }
    }
    card_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    card_->SetFill(Toolkit::Bgr(Toolkit::kWhite));
    card_->SetBorder(Qt::black, kShapeBorderPx);
    badge_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Ellipse, QStringLiteral("Shape2"));
    badge_->SetFill(Toolkit::Bgr(kBadgeFill));
    badge_->SetBorder(Qt::black, kShapeBorderPx);
}

void CardDrill::BuildProblemControls() {
    const CardColours& c = layout_.colours;
    for (int i = 0; i < kMembers; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const bool card = i == kCard;
        // The list is in the fixed-pitch face, the card in the proportional one.
        const QFont list = Face(!card);
        const QFont marks = Face(!card && (!c.proportionalMarks || i == c.fixedEquException));
        problemNumbers_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_num", i), {},
                                               Face(false), Toolkit::Bgr(card ? Toolkit::kBlue : 0),
                                               {.alignment = Qt::AlignCenter, .passClicks = true});
        operandsA_[u] =
            NewNumberBox(this, Toolkit::IndexedName("Text_a", i), list, c.operandA, !card);
        operandsA_[u]->setAccessibleName(ProblemName(i, QString::fromUtf8(layout_.operandAName)));
        signs_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_cal", i), {},
                                      Face(!card && !c.proportionalMarks), Toolkit::Bgr(c.marks),
                                      {.alignment = Qt::AlignCenter, .passClicks = true});
        operandsB_[u] =
            NewNumberBox(this, Toolkit::IndexedName("Text_b", i), list, card ? 0 : c.listB, !card);
        operandsB_[u]->setAccessibleName(ProblemName(i, QString::fromUtf8(layout_.operandBName)));
        equalsSigns_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_equ", i), {}, marks,
                                            Toolkit::Bgr(c.marks),
                                            {.alignment = Qt::AlignCenter, .passClicks = true});
        answers_[u] = NewNumberBox(this, Toolkit::IndexedName("Text_ans", i), list,
                                   card ? 0 : c.listAns, !card);
        answers_[u]->setAccessibleName(card ? QStringLiteral("こたえ")
                                            : ProblemName(i, QStringLiteral("こたえ")));
        connect(answers_[u], &QLineEdit::textChanged, this, &CardDrill::MirrorAnswer);
        // Enter in any answer box judges the current problem; keys are never changed.
        answers_[u]->onKeyPress = [this](int& keyAscii) {
            if (keyAscii == Toolkit::kKeyAsciiEnter) {
                CheckAnswer();
            }
        };
        if (card) {
            OnWhite(problemNumbers_[u]);
            OnWhite(signs_[u]);
            OnWhite(equalsSigns_[u]);
            continue;
        }
        marks_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_chk", i), {}, Face(true),
                                      Toolkit::Bgr(Toolkit::kRed),
                                      {.alignment = Qt::AlignCenter, .passClicks = true});
        SetResultRole(marks_[u], ProblemName(i, QStringLiteral("まる・ばつ")));
        marks_[u]->setAccessibleDescription(QStringLiteral("あっていれば ○、まちがいは ×"));
        misses_[u] =
            Toolkit::NewLabel(this, Toolkit::IndexedName("Label_batu", i), {}, Face(false),
                              Toolkit::Bgr(Toolkit::kRed),
                              {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .passClicks = true});
        Toolkit::KeepTextInSight(misses_[u], Toolkit::Fit::WrapAnywhere);
        SetResultRole(misses_[u], ProblemName(i, QStringLiteral("まちがえた かず")));
        misses_[u]->setAccessibleDescription(QStringLiteral("まちがえた ぶんだけ ×"));
    }
}

void CardDrill::BuildSingles() {
    title_ = Toolkit::NewLabel(this, QStringLiteral("Label1"), {}, Face(false),
                               Toolkit::Bgr(Toolkit::kBlue),
                               {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .passClicks = true});
    score_ = Toolkit::NewLabel(this, QStringLiteral("Label_tokuten"), {}, Face(false),
                               Toolkit::Bgr(Toolkit::kRed),
                               {.alignment = Qt::AlignCenter, .passClicks = true});
    Toolkit::KeepTextInSight(score_, Toolkit::Fit::Narrow);
    SetResultRole(score_, QStringLiteral("とくてん"));
    score_->setAccessibleDescription(QStringLiteral("まんてんは 100 てん"));
    scoreUnit_ = Toolkit::NewLabel(this, QStringLiteral("Label_ten"), {}, Face(false),
                                   Toolkit::Bgr(Toolkit::kBlue),
                                   {.alignment = Qt::AlignCenter, .passClicks = true});
    scoreUnit_->setAccessibleDescription(QStringLiteral("とくてんの たんい"));
    back_ = new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command1"));
    back_->SetFaceColor(Toolkit::Bgr(layout_.colours.backFace));
    if (layout_.colours.starOnBack) {
        back_->SetButtonPicture(Toolkit::GetPicture(Toolkit::PictureId::Star));
    }
    connect(back_, &QPushButton::clicked, this, &CardDrill::GoBack);
    again_ = NewAgainButton(this, layout_.colours.backFace);
    connect(again_, &QPushButton::clicked, this, &CardDrill::AskMissedAgain);
    constexpr Toolkit::PictureId animals[] = {Toolkit::PictureId::Crab, Toolkit::PictureId::Fish,
                                              Toolkit::PictureId::Crocodile,
                                              Toolkit::PictureId::Penguin};
    for (std::size_t k = 0; k < images_.size(); ++k) {
        images_[k] = new Toolkit::ImageBox(this, QStringLiteral("Image%1").arg(k + 1));
        images_[k]->SetPicture(Toolkit::GetPicture(animals[k]));
    }
}

void CardDrill::FormLoad() {
    chosen_ = TakeChosenSet();
    round_.StartSheet();
    if (percent_ != DrillScalePercent()) {
        percent_ = DrillScalePercent();
        ArrangeControls();
    }
    LoadSheet();
}

void CardDrill::FormActivate() {
    answers_[kCard]->setFocus();
}

void CardDrill::ArrangeControls() {
    SetLayoutPercent(percent_);
    for (int i = 0; i < Module1::DrillProgress::kProblems; ++i) {
        ArrangeList(i);
    }
    const CardSingles& s = layout_.single;
    const int p = percent_;
    Arrange(title_, s.label1, p);
    Arrange(score_, s.tokuten, p);
    Arrange(scoreUnit_, s.ten, p);
    Arrange(problemNumbers_[kCard], s.num, p);
    Arrange(operandsA_[kCard], s.a, p);
    Arrange(signs_[kCard], s.cal, p);
    Arrange(operandsB_[kCard], s.b, p);
    Arrange(equalsSigns_[kCard], s.equ, p);
    Arrange(answers_[kCard], s.ans, p);
    Arrange(card_, s.shape1, p);
    Arrange(badge_, s.shape2, p);
    Arrange(back_, s.command1, p);
    Arrange(again_, s.again, p);
    const DesignBox* imageBoxes[] = {&s.image1, &s.image2, &s.image3, &s.image4};
    for (std::size_t k = 0; k < images_.size(); ++k) {
        Arrange(images_[k], *imageBoxes[k], p);
    }
    FitBackButton();
}

// The star shares the small button with its caption: the caption keeps its room, the star
// takes what is left.
void CardDrill::FitBackButton() {
    back_->setFont(Toolkit::ProportionalGothic(percent_ == 100 ? 10 : 8, true));
    const int textWidth = back_->fontMetrics().horizontalAdvance(back_->text());
    const int side = std::min(back_->height() / 2, back_->width() - textWidth - 14);
    back_->setIconSize(QSize(side, side));
}

void CardDrill::ArrangeList(int i) {
    const auto u = static_cast<std::size_t>(i);
    const CardListCell& cell = layout_.cell;
    const CardStep at = CellOffset(layout_, i);
    const int p = percent_;
    Arrange(marks_[u], cell.chk.Moved(at.dx, at.dy), p);
    Arrange(problemNumbers_[u], cell.num.Moved(at.dx, at.dy), p);
    Arrange(operandsA_[u], cell.a.Moved(at.dx, at.dy), p);
    Arrange(signs_[u], cell.cal.Moved(at.dx, at.dy), p);
    Arrange(operandsB_[u], cell.b.Moved(at.dx, at.dy), p);
    Arrange(equalsSigns_[u], cell.equ.Moved(at.dx, at.dy), p);
    Arrange(answers_[u], cell.ans.Moved(at.dx, at.dy), p);
    Arrange(misses_[u], cell.batu.Moved(at.dx, at.dy), p);
    if (!cells_.empty()) {
        Arrange(cells_[u], cell.shape3.Moved(at.dx, at.dy), p);
    }
    // The mark lies over the problem's number.
    marks_[u]->raise();
}

void CardDrill::LoadSheet() {
    constexpr std::size_t n = Module1::DrillProgress::kProblems;
    LoadSheetTexts({std::span(problemNumbers_).first<n>(), std::span(signs_).first<n>(),
                    std::span(equalsSigns_).first<n>(), marks_, misses_,
                    std::span(operandsA_).first<n>(), std::span(operandsB_).first<n>(), title_,
                    score_, scoreUnit_, std::span(answers_).first<n>()},
                   round_.Problems(), chosen_);
    for (std::size_t k = 0; k < n; ++k) {
        answers_[k]->clear();
        ShowRow({marks_[k], problemNumbers_[k], operandsA_[k], signs_[k], operandsB_[k],
                 equalsSigns_[k], answers_[k], misses_[k], cells_.empty() ? nullptr : cells_[k]},
                k < round_.Problems().size());
    }
    again_->hide();
    progress_ = Module1::DrillProgress(static_cast<int>(round_.Problems().size()));
    problemNumbers_[kCard]->setText(QStringLiteral("1"));
    signs_[kCard]->setText(Module1::OperatorMark);
    equalsSigns_[kCard]->setText(Module1::EqualsMark);
    operandsA_[kCard]->setText(operandsA_[0]->text());
    operandsB_[kCard]->setText(operandsB_[0]->text());
    answers_[kCard]->setText(answers_[0]->text());
    answers_[kCard]->setAccessibleDescription(answers_[0]->accessibleDescription());
    timer_.Restart();
}

// The current problem's list box always shows what stands on the card.
void CardDrill::MirrorAnswer() {
    if (progress_.IsFinished()) {
        return;
    }
    answers_[static_cast<std::size_t>(progress_.CurrentProblem())]->setText(
        answers_[kCard]->text());
}

void CardDrill::CheckAnswer() {
    if (progress_.IsFinished()) {
        // Nothing left to judge: the card simply stays empty.
        answers_[kCard]->clear();
        return;
    }
    const auto k = static_cast<std::size_t>(progress_.CurrentProblem());
    const Module1::Judgement judgement =
        progress_.Judge(answers_[k]->text(), static_cast<double>(round_.Problems()[k].answer));
    round_.Kept(KeepAnswer(chosen_, round_.Problems()[k], answers_[k]->text(), judgement, timer_));
    switch (ShowJudgement(judgement, marks_[k], misses_[k])) {
    case AfterEnter::EmptyAnswer:
        answers_[kCard]->clear();
        answers_[k]->clear();
        break;
    case AfterEnter::MoveOn:
        ShowNextOrFinish();
        break;
    case AfterEnter::Nothing:
        break;
    }
}

void CardDrill::ShowNextOrFinish() {
    if (progress_.IsFinished()) {
        Finish();
        return;
    }
    const auto k = static_cast<std::size_t>(progress_.CurrentProblem());
    problemNumbers_[kCard]->setText(problemNumbers_[k]->text());
    operandsA_[kCard]->setText(operandsA_[k]->text());
    operandsB_[kCard]->setText(operandsB_[k]->text());
    answers_[kCard]->setAccessibleDescription(answers_[k]->accessibleDescription());
    answers_[kCard]->clear(); // through the mirror, this empties the new problem's list box
}

void CardDrill::Finish() {
    problemNumbers_[kCard]->clear();
    operandsA_[kCard]->clear();
    operandsB_[kCard]->clear();
    answers_[kCard]->clear();
    answers_[kCard]->setAccessibleDescription({});
    round_.End(progress_, score_, scoreUnit_, back_, again_);
}

// The missed problems on the same screen, as a drill of their own that is never logged.
void CardDrill::AskMissedAgain() {
    if (round_.TakeMissed(progress_, chosen_)) {
        LoadSheet();
        answers_[kCard]->setFocus();
    }
}

void CardDrill::GoBack() {
    LeaveDrill(this, round_.Logged(progress_), chosen_, round_.AnswersLost());
}

void RegisterCardScreens() {
    for (const CardLayout* layout : {&kCardLayout, &kRelationCardLayout}) {
        Toolkit::RegisterScreen(*layout->screen, [layout] { return new CardDrill(*layout); });
        // A child who finished a drill most likely starts another.
        Toolkit::BuildAheadAfterUnload(*layout->screen);
    }
}

} // namespace Arithmetic
