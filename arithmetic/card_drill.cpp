#include "arithmetic/card_drill.h"
#include "arithmetic/arithmetic_screens.h"

#include "arithmetic/drill_common.h"
#include "drill/grade_record.h"
#include "drill/sheet.h"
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
            shape3_.push_back(square);
        }
    }
    shape1_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    shape1_->SetFill(Toolkit::Bgr(Toolkit::kWhite));
    shape1_->SetBorder(Qt::black, kShapeBorderPx);
    shape2_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Ellipse, QStringLiteral("Shape2"));
    shape2_->SetFill(Toolkit::Bgr(kBadgeFill));
    shape2_->SetBorder(Qt::black, kShapeBorderPx);
}

void CardDrill::BuildProblemControls() {
    const CardColours& c = layout_.colours;
    for (int i = 0; i < kMembers; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const bool card = i == kCard;
        // The list is in the fixed-pitch face, the card in the proportional one.
        const QFont list = Face(!card);
        const QFont marks = Face(!card && (!c.proportionalMarks || i == c.fixedEquException));
        labelNum_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_num", i), {},
                                         Face(false), Toolkit::Bgr(card ? Toolkit::kBlue : 0),
                                         {.alignment = Qt::AlignCenter, .passClicks = true});
        textA_[u] = NewNumberBox(this, Toolkit::IndexedName("Text_a", i), list, c.operandA, !card);
        textA_[u]->setAccessibleName(ProblemName(i, QStringLiteral("ひとつめの かず")));
        labelCal_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_cal", i), {},
                                         Face(!card && !c.proportionalMarks), Toolkit::Bgr(c.marks),
                                         {.alignment = Qt::AlignCenter, .passClicks = true});
        textB_[u] =
            NewNumberBox(this, Toolkit::IndexedName("Text_b", i), list, card ? 0 : c.listB, !card);
        textB_[u]->setAccessibleName(ProblemName(i, QStringLiteral("ふたつめの かず")));
        labelEqu_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_equ", i), {}, marks,
                                         Toolkit::Bgr(c.marks),
                                         {.alignment = Qt::AlignCenter, .passClicks = true});
        textAns_[u] = NewNumberBox(this, Toolkit::IndexedName("Text_ans", i), list,
                                   card ? 0 : c.listAns, !card);
        textAns_[u]->setAccessibleName(card ? QStringLiteral("こたえ")
                                            : ProblemName(i, QStringLiteral("こたえ")));
        connect(textAns_[u], &QLineEdit::textChanged, this, &CardDrill::MirrorAnswer);
        // Enter in any answer box judges the current problem; keys are never changed.
        textAns_[u]->onKeyPress = [this](int& keyAscii) {
            if (keyAscii == Toolkit::kKeyAsciiEnter) {
                CheckAnswer();
            }
        };
        if (card) {
            OnWhite(labelNum_[u]);
            OnWhite(labelCal_[u]);
            OnWhite(labelEqu_[u]);
            continue;
        }
        labelChk_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label_chk", i), {}, Face(true),
                                         Toolkit::Bgr(Toolkit::kRed),
                                         {.alignment = Qt::AlignCenter, .passClicks = true});
        SetResultRole(labelChk_[u], ProblemName(i, QStringLiteral("まる・ばつ")));
        labelChk_[u]->setAccessibleDescription(QStringLiteral("あっていれば ○、まちがいは ×"));
        labelBatu_[u] =
            Toolkit::NewLabel(this, Toolkit::IndexedName("Label_batu", i), {}, Face(false),
                              Toolkit::Bgr(Toolkit::kRed),
                              {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .passClicks = true});
        KeepTextInSight(labelBatu_[u], Fit::WrapAnywhere);
        SetResultRole(labelBatu_[u], ProblemName(i, QStringLiteral("まちがえた かず")));
        labelBatu_[u]->setAccessibleDescription(QStringLiteral("まちがえた ぶんだけ ×"));
    }
}

void CardDrill::BuildSingles() {
    label1_ = Toolkit::NewLabel(
        this, QStringLiteral("Label1"), {}, Face(false), Toolkit::Bgr(Toolkit::kBlue),
        {.alignment = Qt::AlignLeft | Qt::AlignVCenter, .passClicks = true});
    labelTokuten_ = Toolkit::NewLabel(this, QStringLiteral("Label_tokuten"), {}, Face(false),
                                      Toolkit::Bgr(Toolkit::kRed),
                                      {.alignment = Qt::AlignCenter, .passClicks = true});
    KeepTextInSight(labelTokuten_, Fit::Narrow);
    SetResultRole(labelTokuten_, QStringLiteral("とくてん"));
    labelTokuten_->setAccessibleDescription(QStringLiteral("まんてんは 100 てん"));
    labelTen_ = Toolkit::NewLabel(this, QStringLiteral("Label_ten"), {}, Face(false),
                                  Toolkit::Bgr(Toolkit::kBlue),
                                  {.alignment = Qt::AlignCenter, .passClicks = true});
    labelTen_->setAccessibleDescription(QStringLiteral("とくてんの たんい"));
    command1_ =
        new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command1"));
    command1_->SetFaceColor(Toolkit::Bgr(layout_.colours.command1));
    if (layout_.colours.starOnCommand1) {
        command1_->SetButtonPicture(Toolkit::GetPicture(Toolkit::PictureId::Star));
    }
    connect(command1_, &QPushButton::clicked, this, &CardDrill::GoBack);
    constexpr Toolkit::PictureId animals[] = {Toolkit::PictureId::Crab, Toolkit::PictureId::Fish,
                                              Toolkit::PictureId::Crocodile,
                                              Toolkit::PictureId::Penguin};
    for (std::size_t k = 0; k < images_.size(); ++k) {
        images_[k] = new Toolkit::ImageBox(this, QStringLiteral("Image%1").arg(k + 1));
        images_[k]->SetPicture(Toolkit::GetPicture(animals[k]));
    }
}

void CardDrill::FormLoad() {
    percent_ = DrillScalePercent();
    ArrangeControls();
    LoadSheet();
}

void CardDrill::FormActivate() {
    textAns_[kCard]->setFocus();
}

void CardDrill::ArrangeControls() {
    for (int i = 0; i < Module1::DrillProgress::kProblems; ++i) {
        ArrangeList(i);
    }
    const CardSingles& s = layout_.single;
    const int p = percent_;
    Arrange(label1_, s.label1, p);
    Arrange(labelTokuten_, s.tokuten, p);
    Arrange(labelTen_, s.ten, p);
    Arrange(labelNum_[kCard], s.num, p);
    Arrange(textA_[kCard], s.a, p);
    Arrange(labelCal_[kCard], s.cal, p);
    Arrange(textB_[kCard], s.b, p);
    Arrange(labelEqu_[kCard], s.equ, p);
    Arrange(textAns_[kCard], s.ans, p);
    Arrange(shape1_, s.shape1, p);
    Arrange(shape2_, s.shape2, p);
    Arrange(command1_, s.command1, p);
    const DesignBox* imageBoxes[] = {&s.image1, &s.image2, &s.image3, &s.image4};
    for (std::size_t k = 0; k < images_.size(); ++k) {
        Arrange(images_[k], *imageBoxes[k], p);
    }
    FitCommand1();
}

// The star shares the small button with its caption: the caption keeps its room, the star
// takes what is left.
void CardDrill::FitCommand1() {
    command1_->setFont(Toolkit::ProportionalGothic(percent_ == 100 ? 10 : 8, true));
    const int textWidth = command1_->fontMetrics().horizontalAdvance(command1_->text());
    const int side = std::min(command1_->height() / 2, command1_->width() - textWidth - 14);
    command1_->setIconSize(QSize(side, side));
}

void CardDrill::ArrangeList(int i) {
    const auto u = static_cast<std::size_t>(i);
    const CardListCell& cell = layout_.cell;
    const CardStep at = CellOffset(layout_, i);
    const int p = percent_;
    Arrange(labelChk_[u], cell.chk.Moved(at.dx, at.dy), p);
    Arrange(labelNum_[u], cell.num.Moved(at.dx, at.dy), p);
    Arrange(textA_[u], cell.a.Moved(at.dx, at.dy), p);
    Arrange(labelCal_[u], cell.cal.Moved(at.dx, at.dy), p);
    Arrange(textB_[u], cell.b.Moved(at.dx, at.dy), p);
    Arrange(labelEqu_[u], cell.equ.Moved(at.dx, at.dy), p);
    Arrange(textAns_[u], cell.ans.Moved(at.dx, at.dy), p);
    Arrange(labelBatu_[u], cell.batu.Moved(at.dx, at.dy), p);
    if (!shape3_.empty()) {
        Arrange(shape3_[u], cell.shape3.Moved(at.dx, at.dy), p);
    }
    // The mark lies over the problem's number.
    labelChk_[u]->raise();
}

void CardDrill::LoadSheet() {
    constexpr std::size_t n = Module1::DrillProgress::kProblems;
    LoadSheetTexts({std::span(labelNum_).first<n>(), std::span(labelCal_).first<n>(),
                    std::span(labelEqu_).first<n>(), labelChk_, labelBatu_,
                    std::span(textA_).first<n>(), std::span(textB_).first<n>(), label1_,
                    labelTokuten_, labelTen_});
    progress_ = Module1::DrillProgress();
    labelNum_[kCard]->setText(QStringLiteral("1"));
    labelCal_[kCard]->setText(Module1::OperatorMark);
    labelEqu_[kCard]->setText(Module1::EqualsMark);
    textA_[kCard]->setText(textA_[0]->text());
    textB_[kCard]->setText(textB_[0]->text());
    textAns_[kCard]->setText(textAns_[0]->text());
}

// The current problem's list box always shows what stands on the card.
void CardDrill::MirrorAnswer() {
    if (progress_.IsFinished()) {
        return;
    }
    textAns_[static_cast<std::size_t>(progress_.CurrentProblem())]->setText(
        textAns_[kCard]->text());
}

void CardDrill::CheckAnswer() {
    if (progress_.IsFinished()) {
        // Nothing left to judge: the card simply stays empty.
        textAns_[kCard]->clear();
        return;
    }
    const auto k = static_cast<std::size_t>(progress_.CurrentProblem());
    const Module1::Judgement judgement =
        progress_.Judge(textAns_[k]->text(), static_cast<double>(Module1::Answers[k]));
    switch (ShowJudgement(judgement, labelChk_[k], labelBatu_[k])) {
    case AfterEnter::EmptyAnswer:
        textAns_[kCard]->clear();
        textAns_[k]->clear();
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
    labelNum_[kCard]->setText(labelNum_[k]->text());
    textA_[kCard]->setText(textA_[k]->text());
    textB_[kCard]->setText(textB_[k]->text());
    textAns_[kCard]->clear(); // through the mirror, this empties the new problem's list box
}

void CardDrill::Finish() {
    labelNum_[kCard]->clear();
    textA_[kCard]->clear();
    textB_[kCard]->clear();
    textAns_[kCard]->clear();
    ShowScore(progress_, labelTokuten_, labelTen_, command1_);
}

void CardDrill::GoBack() {
    LeaveDrill(this, progress_.IsFinished());
}

void RegisterCardScreens() {
    for (const CardLayout* layout : {&kCardLayout, &kRelationCardLayout}) {
        Toolkit::RegisterScreen(*layout->screen, [layout] { return new CardDrill(*layout); });
    }
}

} // namespace Arithmetic
