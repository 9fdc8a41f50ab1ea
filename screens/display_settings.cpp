#include "screens/display_settings.h"

#include "settings/program_scale.h"
#include "settings/settings_state.h"
#include "toolkit/geometry.h"
#include "toolkit/heading.h"
#include "toolkit/message_box.h"
#include "toolkit/save_refused.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QButtonGroup>
#include <QDir>
#include <QRadioButton>

namespace Screens {

namespace {

constexpr std::array<QStringView, 4> kChoiceTexts{u"ふつうの大きさ", u"1.25 倍", u"1.5 倍",
                                                  u"2 倍"};
constexpr int kFirstChoiceTop = 1500;
constexpr int kChoiceStep = 450;

} // namespace

DisplaySettings::DisplaySettings() : Toolkit::Screen(Toolkit::kDisplaySettings) {
    setWindowTitle(QStringLiteral("表示の大きさ"));
    SetClientSizeTwips(6600, 4560);
    Toolkit::AddTeacherHeading(this, QStringLiteral("表示の大きさ"), QRect(240, 120, 6120, 540));
    auto* help = Toolkit::NewLabel(
        this, QStringLiteral("Label2"),
        QStringLiteral("目の見えにくい子どものために、プログラム全体を大きく表示します。"
                       "画面に入りきらない画面は、入る大きさまで小さくなります。"),
        Toolkit::ProportionalGothic(11), Qt::black, {.wordWrap = true});
    Toolkit::Place(help, 360, 720, 5880, 720);

    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        auto* choice = new QRadioButton(kChoiceTexts[i].toString(), this);
        choice->setObjectName(Toolkit::IndexedName("Option1", static_cast<int>(i)));
        choice->setFont(Toolkit::ProportionalGothic(12));
        Toolkit::Place(choice, 600, kFirstChoiceTop + kChoiceStep * static_cast<int>(i), 3000, 420);
        group->addButton(choice);
        choices_[i] = choice;
    }
    auto* note = Toolkit::NewLabel(
        this, QStringLiteral("Label3"),
        QStringLiteral("つぎにプログラムを起動したときから、この大きさになります。"),
        Toolkit::ProportionalGothic(11), Toolkit::Bgr(Toolkit::kRed), {.wordWrap = true});
    Toolkit::Place(note, 360, 3360, 5880, 420);

    save_ = new Toolkit::CommandButton(this, QStringLiteral("保存してもどる"),
                                       QStringLiteral("Command1"));
    back_ = new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command2"));
    for (Toolkit::CommandButton* b : {save_, back_}) {
        b->setFont(Toolkit::ProportionalGothic(12));
    }
    Toolkit::Place(save_, 2520, 3840, 2160, 540);
    Toolkit::Place(back_, 4800, 3840, 1560, 540);
    connect(save_, &QPushButton::clicked, this, &DisplaySettings::SaveAndGoBack);
    connect(back_, &QPushButton::clicked, this, &DisplaySettings::GoBack);
    BackOnEscape(back_); // もどる saves nothing
}

void DisplaySettings::FormLoad() {
    const double scale = Module1::ReadProgramScale(Module1::AppDir);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        choices_[i]->setChecked(Module1::kProgramScales[i] == scale);
        // The keyboard starts on the size kept, where the arrows choose another.
        if (choices_[i]->isChecked()) {
            choices_[i]->setFocus();
        }
    }
}

void DisplaySettings::SaveAndGoBack() {
    double scale = 1.0;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i]->isChecked()) {
            scale = Module1::kProgramScales[i];
        }
    }
    const Module1::IniWriteResult result = Module1::WriteProgramScale(Module1::AppDir, scale);
    if (result != Module1::IniWriteResult::Ok) {
        // Nothing is lost: the choice stays on the screen for another try.
        Toolkit::MsgBox(QStringLiteral("設定を保存できませんでした。") +
                            Toolkit::SaveRefusedText(result, Module1::kProgramScaleFile),
                        Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
        return;
    }
    Toolkit::MsgBox(QStringLiteral("設定は保存されました。つぎにプログラムを起動したときから、"
                                   "この大きさになります。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("設定保存"));
    GoBack();
}

void DisplaySettings::GoBack() {
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kSettingsMenu);
}

} // namespace Screens
