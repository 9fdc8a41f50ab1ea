#include "arithmetic/worksheet_drill.h"
#include "arithmetic/arithmetic_screens.h"
#include "toolkit/screen_names.h"

#include "arithmetic/drill_common.h"
#include "drill/grade_record.h"
#include "drill/sheet.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/widgets.h"

namespace Arithmetic {

namespace {

constexpr int kBackButtonPoints = 12;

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

WorksheetDrill::WorksheetDrill(const WorksheetLayout& layout)
    : Toolkit::Screen(*layout.screen), layout_(layout) {
    setWindowTitle(QStringLiteral("プリント型出題画面"));
    SetClientSizeTwips(layout_.clientWidth, layout_.clientHeight);
    SetBackgroundBgr(layout_.look.background);
    BuildControls();
}

void WorksheetDrill::BuildControls() {
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        BuildRow(k);
    }
    BuildSingles();
    for (std::size_t k = 0; k + 1 < kSheetRows; ++k) {
        setTabOrder(textAns_[k], textAns_[k + 1]);
    }
    setTabOrder(textAns_[kSheetRows - 1], command1_);
}

// Created in stacking order: the cell square at the bottom, the mark over the number.
void WorksheetDrill::BuildRow(std::size_t k) {
    const WorksheetLook& look = layout_.look;
    const int i = static_cast<int>(k);
    if (layout_.Row(RowControl::Cell).Present()) {
        shape3_[k] = new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle,
                                           Toolkit::IndexedName("Shape3", i));
        shape3_[k]->SetFill(Toolkit::Bgr(look.cellColor));
        shape3_[k]->SetBorder(Qt::transparent, 0);
    }
    labelNum_[k] = Toolkit::NewLabel(
        this, Toolkit::IndexedName("Label_num", i), {}, Toolkit::ProportionalGothic(12),
        Toolkit::Bgr(look.numberColor), {.alignment = Qt::AlignCenter});
    labelChk_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_chk", i), {}, Toolkit::FixedGothic(12),
                          Toolkit::Bgr(Toolkit::kRed), {.alignment = Qt::AlignCenter});
    SetResultRole(labelChk_[k], ProblemPart(i, QStringLiteral("まる・ばつ")));
    labelChk_[k]->setAccessibleDescription(QStringLiteral("しるし"));
    labelChk_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFont tallyFont =
        look.tallyFixedBold ? Toolkit::FixedGothic(12, true) : Toolkit::ProportionalGothic(12);
    labelBatu_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_batu", i), {}, tallyFont,
                          Toolkit::Bgr(Toolkit::kRed), {.alignment = Qt::AlignLeft | Qt::AlignTop});
    KeepTextInSight(labelBatu_[k], Fit::WrapAnywhere);
    SetResultRole(labelBatu_[k], ProblemPart(i, QStringLiteral("まちがえた かず")));
    labelBatu_[k]->setAccessibleDescription(QStringLiteral("まちがえた かず"));
    labelBatu_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);

    textA_[k] =
        MakeBox(this, Toolkit::IndexedName("Text_a", i), look.operandAColor, look.operandBorder,
                true, ProblemPart(i, QString::fromUtf8(layout_.operandAName)));
    labelCal_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_cal", i), {}, Toolkit::FixedGothic(12),
                          Toolkit::Bgr(look.signColor), {.alignment = Qt::AlignCenter});
    textB_[k] =
        MakeBox(this, Toolkit::IndexedName("Text_b", i), look.operandBColor, look.operandBorder,
                true, ProblemPart(i, QString::fromUtf8(layout_.operandBName)));
    labelEqu_[k] =
        Toolkit::NewLabel(this, Toolkit::IndexedName("Label_equ", i), {}, Toolkit::FixedGothic(12),
                          Toolkit::Bgr(look.signColor), {.alignment = Qt::AlignCenter});
    textAns_[k] = MakeBox(this, Toolkit::IndexedName("Text_ans", i), look.answerColor, true, false,
                          ProblemPart(i, QStringLiteral("こたえ")));
    textAns_[k]->onKeyPress = [this](int& keyAscii) { AnswerKeyPress(keyAscii); };
}

void WorksheetDrill::BuildSingles() {
    label1_ = Toolkit::NewLabel(this, QStringLiteral("Label1"), {}, Toolkit::ProportionalGothic(12),
                                Toolkit::Bgr(Toolkit::kBlue),
                                {.alignment = Qt::AlignLeft | Qt::AlignVCenter});
    labelTokuten_ = Toolkit::NewLabel(this, QStringLiteral("Label_tokuten"), {},
                                      Toolkit::ProportionalGothic(12), Toolkit::Bgr(Toolkit::kRed),
                                      {.alignment = Qt::AlignCenter});
    KeepTextInSight(labelTokuten_, Fit::Narrow);
    SetResultRole(labelTokuten_, QStringLiteral("とくてん"));
    labelTokuten_->setAccessibleDescription(QStringLiteral("てんすう"));
    labelTen_ =
        Toolkit::NewLabel(this, QStringLiteral("Label_ten"), {}, Toolkit::ProportionalGothic(12),
                          Toolkit::Bgr(layout_.look.tenColor), {.alignment = Qt::AlignCenter});

    command1_ = new Toolkit::CommandButton(this, QString::fromUtf8(layout_.backCaption),
                                           QStringLiteral("Command1"));
    command1_->setFont(Toolkit::ProportionalGothic(kBackButtonPoints));
    command1_->SetFaceColor(Toolkit::Bgr(layout_.look.backFaceColor));
    command1_->setAccessibleName(QStringLiteral("もどる"));
    connect(command1_, &QPushButton::clicked, this,
            [this] { LeaveDrill(this, progress_.IsFinished()); });

    for (std::size_t i = 0; i < kImages; ++i) {
        const auto control =
            static_cast<SingleControl>(static_cast<std::size_t>(SingleControl::Image1) + i);
        if (layout_.Single(control).Present()) {
            images_[i] = new Toolkit::ImageBox(this, QStringLiteral("Image%1").arg(i + 1));
            images_[i]->SetPicture(Toolkit::GetPicture(layout_.pictures[i]));
        }
    }
}

void WorksheetDrill::ArrangeControls(int percent) {
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        const auto place = [&](QWidget* widget, RowControl control) {
            if (widget != nullptr) {
                Arrange(widget, layout_.RowBox(control, k), percent);
            }
        };
        place(shape3_[k], RowControl::Cell);
        place(labelNum_[k], RowControl::Num);
        place(labelChk_[k], RowControl::Chk);
        place(labelBatu_[k], RowControl::Batu);
        place(textA_[k], RowControl::A);
        place(labelCal_[k], RowControl::Cal);
        place(textB_[k], RowControl::B);
        place(labelEqu_[k], RowControl::Equ);
        place(textAns_[k], RowControl::Ans);
    }
    Arrange(label1_, layout_.Single(SingleControl::Title), percent);
    Arrange(labelTokuten_, layout_.Single(SingleControl::Score), percent);
    Arrange(labelTen_, layout_.Single(SingleControl::Ten), percent);
    Arrange(command1_, layout_.Single(SingleControl::Back), percent);
    for (std::size_t i = 0; i < kImages; ++i) {
        if (images_[i] != nullptr) {
            const auto control =
                static_cast<SingleControl>(static_cast<std::size_t>(SingleControl::Image1) + i);
            Arrange(images_[i], layout_.Single(control), percent);
        }
    }
}

void WorksheetDrill::FormLoad() {
    ArrangeControls(DrillScalePercent());
    LoadSheet();
}

void WorksheetDrill::LoadSheet() {
    LoadSheetTexts({labelNum_, labelCal_, labelEqu_, labelChk_, labelBatu_, textA_, textB_, label1_,
                    labelTokuten_, labelTen_});
    progress_ = Module1::DrillProgress{};
}

void WorksheetDrill::FormActivate() {
    textAns_[0]->setFocus();
}

// Enter in any answer box judges the box of the current problem; every key, Enter included,
// still reaches the box that received it.
void WorksheetDrill::AnswerKeyPress(int keyAscii) {
    if (keyAscii != 13 || progress_.IsFinished()) {
        return; // past the last problem there is nothing left to judge
    }
    const auto k = static_cast<std::size_t>(progress_.CurrentProblem());
    Toolkit::TextBox* box = textAns_[k];
    switch (ShowJudgement(progress_.Judge(box->text(), Module1::Answers[k]), labelChk_[k],
                          labelBatu_[k])) {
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

void WorksheetDrill::MoveOn() {
    if (progress_.IsFinished()) {
        ShowScore(progress_, labelTokuten_, labelTen_, command1_);
    } else {
        textAns_[static_cast<std::size_t>(progress_.CurrentProblem())]->setFocus();
    }
}

void RegisterWorksheetScreens() {
    Toolkit::RegisterScreen(Toolkit::kWorksheetScreen,
                            [] { return new WorksheetDrill(kOperatorWorksheet); });
    Toolkit::RegisterScreen(Toolkit::kRelationWorksheetScreen,
                            [] { return new WorksheetDrill(kRelationWorksheet); });
}

} // namespace Arithmetic
