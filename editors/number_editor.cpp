#include "editors/number_editor.h"

#include "drill/numbers.h"
#include "editors/editor_records.h"
#include "screens/geometry.h"
#include "settings/settings_state.h"

#include <QLabel>
#include <array>

namespace Editors {

namespace {

constexpr int kFirstRowTop = 840;
constexpr int kRowStep = 1500;
constexpr std::array<QStringView, kSetCount> kSetNumbers{u"１", u"2", u"3", u"4", u"5"};
constexpr std::array<QStringView, 3> kFallbackKeys{u"タイトル", u"Ｘmin", u"Xmax"};

struct HelpText {
    QStringView text;
    std::uint32_t colour;
};
constexpr std::array<HelpText, 5> kHelp{{
    {u"問題の設定の仕方", 0x00FF0000},
    {u"タイトル ： 問題タイトルを記入してください", 0x00000000},
    {u"かずの範囲　：　Ｘｍｉｎ以上　Ｘmax以下のランダムな値", 0x00000000},
    {u"注） 0 < Xmin <= Xmax <= 10 の範囲で設定してください。", 0x000000FF},
    {u" 　 ［設定の保存］で確認ができます。", 0x000000FF},
}};

// A whole number exactly as the drills read it: nearest integer equal to the leading number.
bool IsWhole(const QString& text) {
    const std::optional<std::int16_t> value = Module1::ToInt16(text);
    return value && static_cast<double>(*value) == Module1::LeadingNumber(text);
}

QLabel* AddLabel(QWidget* parent, int set, int index, QStringView text, int left, int top,
                 int width, int height) {
    auto* label = new QLabel(text.toString(), parent);
    label->setObjectName(ArrayName(QStringLiteral("Label%1").arg(set), index));
    label->setFont(Toolkit::ProportionalGothic(12));
    label->setAlignment(Qt::AlignCenter);
    Toolkit::Place(label, left, top, width, height);
    return label;
}

} // namespace

NumberEditor::NumberEditor()
    : ProblemSetEditor(kNumberEditor, Records{&Module1::KazuSections, QStringLiteral("kazu.ini"),
                                              kFallbackKeys, u"かず", 3}) {
    setWindowTitle(QStringLiteral("かず問題設定画面"));
    SetCentred(false);
    SetClientSizeTwips(12975, 8700);
    auto* heading = new QLabel(QStringLiteral("かず　問題設定画面"), this);
    heading->setObjectName(QStringLiteral("Label7"));
    heading->setFont(Toolkit::ProportionalGothic(18, true));
    Toolkit::Place(heading, 240, 120, 7200, 600);
    for (int s = 1; s <= kSetCount; ++s) {
        BuildSet(s);
    }
    BuildHelp();
    saveButton_ =
        new Toolkit::CommandButton(this, QStringLiteral("設定の保存"), QStringLiteral("Command3"));
    returnButton_ = new Toolkit::CommandButton(this, QStringLiteral("保存してもどる"),
                                               QStringLiteral("Command2"));
    for (Toolkit::CommandButton* b : {saveButton_, returnButton_}) {
        b->setFont(Toolkit::ProportionalGothic(12));
    }
    Toolkit::Place(saveButton_, 7920, 7680, 2280, 600);
    Toolkit::Place(returnButton_, 10440, 7680, 2280, 600);
    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(false); });
    connect(returnButton_, &QPushButton::clicked, this, [this] { Save(true); });
}

void NumberEditor::BuildSet(int set) {
    const int top = kFirstRowTop + (set - 1) * kRowStep;
    auto* frame = new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::Rectangle,
                                        ArrayName(u"Shape1", set - 1));
    frame->SetBorder(Toolkit::Bgr(0x00808080), 1);
    Toolkit::Place(frame, 120, top, 7320, 1420);
    AddLabel(this, set, 6, kSetNumbers[static_cast<std::size_t>(set - 1)], 240, top + 120, 420, 480)
        ->setFont(Toolkit::ProportionalGothic(15.75, true));
    AddLabel(this, set, 5, u"タイトル", 720, top + 180, 960, 360);
    Toolkit::TextBox* title = MakeTitleBox(this, set);
    Toolkit::Place(title, 1680, top + 90, 5520, 480);
    AddBox(set, 0, title);
    AddLabel(this, set, 7, u"Ｘmin", 1680, top + 630, 1100, 270);
    AddLabel(this, set, 8, u"Xmax", 3240, top + 630, 1100, 270);
    AddLabel(this, set, 0, u"～", 2820, top + 900, 360, 480);
    Toolkit::TextBox* xMin = MakeNumberBox(this, set, 1, QStringLiteral("Ｘmin"));
    Toolkit::TextBox* xMax = MakeNumberBox(this, set, 2, QStringLiteral("Xmax"));
    Toolkit::Place(xMin, 1680, top + 900, 1100, 480);
    Toolkit::Place(xMax, 3240, top + 900, 1100, 480);
    AddBox(set, 1, xMin);
    AddBox(set, 2, xMax);
    for (Toolkit::TextBox* box : {title, xMin, xMax}) {
        box->setFont(Toolkit::ProportionalGothic(15.75));
    }
}

void NumberEditor::BuildHelp() {
    const int widthPx = Toolkit::Px(4920);
    int topPx = Toolkit::Px(kFirstRowTop);
    for (std::size_t i = 0; i < kHelp.size(); ++i) {
        auto* label = new QLabel(kHelp[i].text.toString(), this);
        label->setObjectName(ArrayName(u"Label6", static_cast<int>(i)));
        label->setFont(Toolkit::ProportionalGothic(11));
        label->setWordWrap(true);
        Toolkit::SetForeColor(label, Toolkit::Bgr(kHelp[i].colour));
        label->setGeometry(Toolkit::Px(7800), topPx, widthPx, label->heightForWidth(widthPx));
        topPx = label->geometry().bottom() + 1 + 8;
    }
}

bool NumberEditor::RangeUsable(const QString& minText, const QString& maxText) {
    const double xMin = Module1::LeadingNumber(minText);
    const double xMax = Module1::LeadingNumber(maxText);
    if (xMin <= 0 || xMin > xMax || xMax > 10) {
        return false;
    }
    // The drills read each bound as the nearest whole number; "0.4" or "5abc" would not be what
    // the check just passed.
    return IsWhole(minText) && IsWhole(maxText);
}

bool NumberEditor::CheckSets(bool) {
    for (int s = 1; s <= kSetCount; ++s) {
        const QStringList& v = Record(s).values;
        if (!RangeUsable(v[1], v[2])) {
            ShowSetError(QStringLiteral("問題設定エラーです。設定を確認してください"), s);
            return false;
        }
    }
    return true;
}

} // namespace Editors
