#include "arithmetic/worksheet_drill.h"

#include "arithmetic/drill_common.h"
#include "drill/grade_record.h"
#include "drill/sheet.h"
#include "screens/geometry.h"
#include "screens/widgets.h"
#include "settings/settings_state.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace Arithmetic {

namespace {

constexpr std::uint32_t kRed = 0x000000FF;
constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr int kBackButtonPoints = 12;

const QString kRightMark = QStringLiteral("○");
const QChar kWrongMark = u'×';

// Labels that keep their whole text in sight inside their design box: the tally wraps between
// any two marks, and a score wider than its box (a big "100") is drawn narrower.
class FittingLabel : public QLabel {
public:
    enum class Fit { WrapAnywhere, Narrow };
    FittingLabel(QWidget* parent, Fit fit) : QLabel(parent), fit_(fit) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        QRectF box(contentsRect());
        QTextOption option(alignment());
        if (fit_ == Fit::WrapAnywhere) {
            option.setWrapMode(QTextOption::WrapAnywhere);
        } else {
            option.setWrapMode(QTextOption::NoWrap);
            const double natural = QFontMetricsF(font()).horizontalAdvance(text());
            if (natural > box.width() && natural > 0) {
                const double centre = box.center().x();
                painter.translate(centre, 0);
                painter.scale(box.width() / natural, 1);
                painter.translate(-centre, 0);
                box = QRectF(centre - natural / 2, box.top(), natural, box.height());
            }
        }
        painter.drawText(box, text(), option);
    }

private:
    Fit fit_;
};

QString Indexed(const char* base, std::size_t k) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(k);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QFont& font, std::uint32_t color,
                  Qt::Alignment align, QLabel* label = nullptr) {
    if (label == nullptr) {
        label = new QLabel(parent);
    }
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(align);
    Toolkit::SetForeColor(label, Toolkit::Bgr(color));
    Toolkit::SetTransparent(label);
    return label;
}

Toolkit::TextBox* MakeBox(QWidget* parent, const QString& name, std::uint32_t color, bool frame,
                          bool locked, const QString& accessibleName) {
    auto* box = new Toolkit::TextBox(parent, name);
    box->setFont(Toolkit::FixedGothic(12));
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(frame);
    box->setTextMargins(0, 0, 0, 0);
    box->setAccessibleName(accessibleName);
    Toolkit::SetForeColor(box, Toolkit::Bgr(color));
    Toolkit::SetBackColor(box, Toolkit::Bgr(kWhite));
    if (locked) {
        box->SetLocked(true);
        // The operands are only read: clicking may focus them, Tab walks the answers.
        box->setFocusPolicy(Qt::ClickFocus);
    }
    return box;
}

void PlaceBox(QWidget* widget, const DesignBox& b, int percent) {
    Toolkit::Place(widget, b.left, b.top, b.width, b.height, percent);
    if (b.points > 0) {
        Toolkit::SetPointSize(widget, b.points, percent);
    }
}

} // namespace

WorksheetDrill::WorksheetDrill(const WorksheetLayout& layout)
    : Toolkit::Screen(QString::fromUtf8(layout.screenName)), layout_(layout) {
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
    if (layout_.Row(RowControl::Cell).Present()) {
        shape3_[k] =
            new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle, Indexed("Shape3", k));
        shape3_[k]->SetFill(Toolkit::Bgr(look.cellColor));
        shape3_[k]->SetBorder(Qt::transparent, 0);
    }
    labelNum_[k] = MakeLabel(this, Indexed("Label_num", k), Toolkit::ProportionalGothic(12),
                             look.numberColor, Qt::AlignCenter);
    labelChk_[k] =
        MakeLabel(this, Indexed("Label_chk", k), Toolkit::FixedGothic(12), kRed, Qt::AlignCenter);
    labelChk_[k]->setAccessibleDescription(QStringLiteral("しるし"));
    labelChk_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFont tallyFont =
        look.tallyFixedBold ? Toolkit::FixedGothic(12, true) : Toolkit::ProportionalGothic(12);
    labelBatu_[k] =
        MakeLabel(this, Indexed("Label_batu", k), tallyFont, kRed, Qt::AlignLeft | Qt::AlignTop,
                  new FittingLabel(this, FittingLabel::Fit::WrapAnywhere));
    labelBatu_[k]->setAccessibleDescription(QStringLiteral("まちがえた かず"));
    labelBatu_[k]->setAttribute(Qt::WA_TransparentForMouseEvents);

    textA_[k] = MakeBox(this, Indexed("Text_a", k), look.operandAColor, look.operandBorder, true,
                        QString::fromUtf8(layout_.operandAName));
    labelCal_[k] = MakeLabel(this, Indexed("Label_cal", k), Toolkit::FixedGothic(12),
                             look.signColor, Qt::AlignCenter);
    textB_[k] = MakeBox(this, Indexed("Text_b", k), look.operandBColor, look.operandBorder, true,
                        QString::fromUtf8(layout_.operandBName));
    labelEqu_[k] = MakeLabel(this, Indexed("Label_equ", k), Toolkit::FixedGothic(12),
                             look.signColor, Qt::AlignCenter);
    textAns_[k] = MakeBox(this, Indexed("Text_ans", k), look.answerColor, true, false,
                          QStringLiteral("こたえ"));
    textAns_[k]->onKeyPress = [this](int& keyAscii) { AnswerKeyPress(keyAscii); };
}

void WorksheetDrill::BuildSingles() {
    label1_ = MakeLabel(this, QStringLiteral("Label1"), Toolkit::ProportionalGothic(12), kBlue,
                        Qt::AlignLeft | Qt::AlignVCenter);
    labelTokuten_ =
        MakeLabel(this, QStringLiteral("Label_tokuten"), Toolkit::ProportionalGothic(12), kRed,
                  Qt::AlignCenter, new FittingLabel(this, FittingLabel::Fit::Narrow));
    labelTokuten_->setAccessibleDescription(QStringLiteral("てんすう"));
    labelTen_ = MakeLabel(this, QStringLiteral("Label_ten"), Toolkit::ProportionalGothic(12),
                          layout_.look.tenColor, Qt::AlignCenter);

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
                PlaceBox(widget, layout_.RowBox(control, k), percent);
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
    PlaceBox(label1_, layout_.Single(SingleControl::Title), percent);
    PlaceBox(labelTokuten_, layout_.Single(SingleControl::Score), percent);
    PlaceBox(labelTen_, layout_.Single(SingleControl::Ten), percent);
    PlaceBox(command1_, layout_.Single(SingleControl::Back), percent);
    for (std::size_t i = 0; i < kImages; ++i) {
        if (images_[i] != nullptr) {
            const auto control =
                static_cast<SingleControl>(static_cast<std::size_t>(SingleControl::Image1) + i);
            PlaceBox(images_[i], layout_.Single(control), percent);
        }
    }
}

void WorksheetDrill::FormLoad() {
    ArrangeControls(DrillScalePercent());
    LoadSheet();
}

void WorksheetDrill::LoadSheet() {
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        labelNum_[k]->setText(QString::number(k + 1));
        textA_[k]->setText(QString::number(Module1::OperandA[k]));
        textB_[k]->setText(QString::number(Module1::OperandB[k]));
        labelCal_[k]->setText(Module1::OperatorMark);
        labelEqu_[k]->setText(Module1::EqualsMark);
    }
    const int set = Module1::CurrentSet;
    label1_->setText(set >= 0 && set < static_cast<int>(Module1::SetTitles.size())
                         ? Module1::SetTitles[static_cast<std::size_t>(set)]
                         : QString());
    for (std::size_t k = 0; k < kSheetRows; ++k) {
        labelChk_[k]->clear();
        labelBatu_[k]->clear();
    }
    labelTokuten_->clear();
    labelTen_->clear();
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
    switch (progress_.Judge(box->text(), Module1::Answers[k])) {
    case Module1::Judgement::NotANumber:
        box->clear();
        break;
    case Module1::Judgement::Right:
        labelChk_[k]->setText(kRightMark);
        MoveOn();
        break;
    case Module1::Judgement::Wrong:
        MarkWrongTry(k);
        box->clear();
        break;
    case Module1::Judgement::GaveUp:
        MarkWrongTry(k); // the last wrong text stays in the box
        MoveOn();
        break;
    case Module1::Judgement::Finished:
        break;
    }
}

void WorksheetDrill::MarkWrongTry(std::size_t k) {
    labelChk_[k]->setText(QString(kWrongMark));
    labelBatu_[k]->setText(QString(progress_.MissCount(static_cast<int>(k)), kWrongMark));
}

void WorksheetDrill::MoveOn() {
    if (progress_.IsFinished()) {
        FinishSheet();
    } else {
        textAns_[static_cast<std::size_t>(progress_.CurrentProblem())]->setFocus();
    }
}

void WorksheetDrill::FinishSheet() {
    Module1::LastScore = progress_.Score();
    labelTokuten_->setText(QString::number(Module1::LastScore));
    labelTen_->setText(QStringLiteral("てん"));
    command1_->setFocus();
}

void RegisterWorksheetScreens() {
    Toolkit::RegisterScreen(kWorksheetScreen,
                            [] { return new WorksheetDrill(kOperatorWorksheet); });
    Toolkit::RegisterScreen(kRelationWorksheetScreen,
                            [] { return new WorksheetDrill(kRelationWorksheet); });
}

} // namespace Arithmetic
