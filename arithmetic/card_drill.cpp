#include "arithmetic/card_drill.h"

#include "arithmetic/drill_common.h"
#include "drill/grade_record.h"
#include "drill/sheet.h"
#include "screens/geometry.h"
#include "screens/pictures.h"
#include "screens/widgets.h"
#include "settings/settings_state.h"

#include <algorithm>

namespace Arithmetic {

namespace {

constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBadgeFill = 0x00C0E0FF;
constexpr std::uint32_t kCellFill = 0x00CCFFDD;
constexpr int kShapeBorderPx = 3;
const QString kRightMark = QStringLiteral("○");
const QString kWrongMark = QStringLiteral("×");

enum class Face { Proportional, Fixed };

QString Indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QString ProblemName(int i, const QString& what) {
    return i == CardDrill::kCard ? QStringLiteral("カードの ") + what
                                 : QStringLiteral("もんだい %1 の ").arg(i + 1) + what;
}

QLabel* NewLabel(QWidget* parent, const QString& name, std::uint32_t colour,
                 Qt::Alignment alignment = Qt::AlignCenter) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Toolkit::SetTransparent(label);
    Toolkit::SetForeColor(label, Toolkit::Bgr(colour));
    return label;
}

Toolkit::TextBox* NewBox(QWidget* parent, const QString& name, bool locked, std::uint32_t colour) {
    auto* box = new Toolkit::TextBox(parent, name);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
    box->SetLocked(locked);
    Toolkit::SetForeColor(box, Toolkit::Bgr(colour));
    return box;
}

void OnWhite(QWidget* widget) {
    Toolkit::SetBackColor(widget, Toolkit::Bgr(kWhite));
}

// Places a control and sets its face at the design values scaled by percent.
void Arrange(QWidget* widget, const CardBox& box, CardStep offset, int percent, Face face) {
    Toolkit::Place(widget, offset.dx + box.left, offset.dy + box.top, box.width, box.height,
                   percent);
    if (box.points > 0) {
        const double points = Module1::PercentOf(box.points, static_cast<std::int16_t>(percent));
        widget->setFont(face == Face::Fixed ? Toolkit::FixedGothic(points)
                                            : Toolkit::ProportionalGothic(points));
    }
}

void Arrange(QWidget* widget, const CardBox& box, int percent, Face face = Face::Proportional) {
    Arrange(widget, box, {0, 0}, percent, face);
}

} // namespace

CardDrill::CardDrill(const CardLayout& layout)
    : Toolkit::Screen(QString::fromUtf8(layout.screenName)), layout_(layout) {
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
                                                 Indexed("Shape3", i));
            square->SetFill(Toolkit::Bgr(kCellFill));
            square->SetBorder(Qt::transparent, 0);
            shape3_.push_back(square);
        }
    }
    shape1_ =
        new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, QStringLiteral("Shape1"));
    shape1_->SetFill(Toolkit::Bgr(kWhite));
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
        labelNum_[u] = NewLabel(this, Indexed("Label_num", i), card ? kBlue : 0);
        textA_[u] = NewBox(this, Indexed("Text_a", i), !card, c.operandA);
        textA_[u]->setAccessibleName(ProblemName(i, QStringLiteral("ひとつめの かず")));
        labelCal_[u] = NewLabel(this, Indexed("Label_cal", i), c.marks);
        textB_[u] = NewBox(this, Indexed("Text_b", i), !card, card ? 0 : c.listB);
        textB_[u]->setAccessibleName(ProblemName(i, QStringLiteral("ふたつめの かず")));
        labelEqu_[u] = NewLabel(this, Indexed("Label_equ", i), c.marks);
        textAns_[u] = NewBox(this, Indexed("Text_ans", i), !card, card ? 0 : c.listAns);
        textAns_[u]->setAccessibleName(card ? QStringLiteral("こたえ")
                                            : ProblemName(i, QStringLiteral("こたえ")));
        connect(textAns_[u], &QLineEdit::textChanged, this, &CardDrill::MirrorAnswer);
        // Enter in any answer box judges the current problem; keys are never changed.
        textAns_[u]->onKeyPress = [this](int& keyAscii) {
            if (keyAscii == 13) {
                CheckAnswer();
            }
        };
        if (card) {
            OnWhite(labelNum_[u]);
            OnWhite(labelCal_[u]);
            OnWhite(labelEqu_[u]);
            continue;
        }
        labelChk_[u] = NewLabel(this, Indexed("Label_chk", i), kRed);
        labelChk_[u]->setAccessibleName(ProblemName(i, QStringLiteral("まる・ばつ")));
        labelChk_[u]->setAccessibleDescription(QStringLiteral("あっていれば ○、まちがいは ×"));
        labelBatu_[u] =
            NewLabel(this, Indexed("Label_batu", i), kRed, Qt::AlignLeft | Qt::AlignVCenter);
        labelBatu_[u]->setAccessibleName(ProblemName(i, QStringLiteral("まちがえた かず")));
        labelBatu_[u]->setAccessibleDescription(QStringLiteral("まちがえた ぶんだけ ×"));
    }
}

void CardDrill::BuildSingles() {
    label1_ = NewLabel(this, QStringLiteral("Label1"), kBlue, Qt::AlignLeft | Qt::AlignVCenter);
    labelTokuten_ = NewLabel(this, QStringLiteral("Label_tokuten"), kRed);
    labelTokuten_->setAccessibleName(QStringLiteral("とくてん"));
    labelTokuten_->setAccessibleDescription(QStringLiteral("100 てん まんてん"));
    labelTen_ = NewLabel(this, QStringLiteral("Label_ten"), kBlue);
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
    const CardBox* imageBoxes[] = {&s.image1, &s.image2, &s.image3, &s.image4};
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
    const CardColours& c = layout_.colours;
    const CardStep at = CellOffset(layout_, i);
    const int p = percent_;
    const Face marks = c.proportionalMarks ? Face::Proportional : Face::Fixed;
    Arrange(labelChk_[u], cell.chk, at, p, Face::Fixed);
    Arrange(labelNum_[u], cell.num, at, p, Face::Proportional);
    Arrange(textA_[u], cell.a, at, p, Face::Fixed);
    Arrange(labelCal_[u], cell.cal, at, p, marks);
    Arrange(textB_[u], cell.b, at, p, Face::Fixed);
    Arrange(labelEqu_[u], cell.equ, at, p, i == c.fixedEquException ? Face::Fixed : marks);
    Arrange(textAns_[u], cell.ans, at, p, Face::Fixed);
    Arrange(labelBatu_[u], cell.batu, at, p, Face::Proportional);
    if (!shape3_.empty()) {
        Arrange(shape3_[u], cell.shape3, at, p, Face::Proportional);
    }
    // The mark lies over the problem's number.
    labelChk_[u]->raise();
}

void CardDrill::LoadSheet() {
    for (std::size_t i = 0; i < Module1::DrillProgress::kProblems; ++i) {
        labelNum_[i]->setText(QString::number(i + 1));
        textA_[i]->setText(QString::number(Module1::OperandA[i]));
        textB_[i]->setText(QString::number(Module1::OperandB[i]));
        labelCal_[i]->setText(Module1::OperatorMark);
        labelEqu_[i]->setText(Module1::EqualsMark);
        labelChk_[i]->clear();
        labelBatu_[i]->clear();
    }
    label1_->setText(Module1::SetTitles[static_cast<std::size_t>(Module1::CurrentSet)]);
    labelTokuten_->clear();
    labelTen_->clear();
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
    switch (judgement) {
    case Module1::Judgement::NotANumber:
        textAns_[kCard]->clear();
        textAns_[k]->clear();
        break;
    case Module1::Judgement::Right:
        labelChk_[k]->setText(kRightMark);
        ShowNextOrFinish();
        break;
    case Module1::Judgement::Wrong:
    case Module1::Judgement::GaveUp:
        labelChk_[k]->setText(kWrongMark);
        labelBatu_[k]->setText(labelBatu_[k]->text() + kWrongMark);
        if (judgement == Module1::Judgement::GaveUp) {
            ShowNextOrFinish();
        } else {
            textAns_[kCard]->clear();
            textAns_[k]->clear();
        }
        break;
    case Module1::Judgement::Finished:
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
    Module1::LastScore = progress_.Score();
    labelTokuten_->setText(QString::number(Module1::LastScore));
    labelTen_->setText(QStringLiteral("てん"));
    command1_->setFocus();
}

void CardDrill::GoBack() {
    LeaveDrill(this, progress_.IsFinished());
}

void RegisterCardScreens() {
    for (const CardLayout* layout : {&kCardLayout, &kRelationCardLayout}) {
        Toolkit::RegisterScreen(QString::fromUtf8(layout->screenName),
                                [layout] { return new CardDrill(*layout); });
    }
}

} // namespace Arithmetic
