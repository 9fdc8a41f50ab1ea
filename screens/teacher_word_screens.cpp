#include "screens/teacher_word_screens.h"

#include "settings/settings_state.h"
#include "settings/teacher_word.h"
#include "toolkit/geometry.h"
#include "toolkit/heading.h"
#include "toolkit/message_box.h"
#include "toolkit/save_refused.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace Screens {

namespace {

constexpr int kGateWider = 900; // twips

QLineEdit* MakeWordBox(QWidget* parent, const QString& name, const QString& told) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(Module1::kLongestTeacherWord);
    box->setFont(Toolkit::ProportionalGothic(12));
    box->setAccessibleName(told);
    // An input method would show the word as it is composed.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

Toolkit::CommandButton* NewButton(QWidget* parent, const QString& caption, const QString& name) {
    auto* button = new Toolkit::CommandButton(parent, caption, name);
    button->setFont(Toolkit::ProportionalGothic(12));
    return button;
}

// The words a teacher reads wherever the file is named.
QString KeptAt(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Shows text with the path for %1 kept whole: the line breaks before the path (or before the
// bracket it stands in) rather than inside it, unless the path is wider than a line. A screen
// reader hears the text as it stands.
void ShowWithPath(QLabel* label, const QString& text, const QString& path) {
    const QString plain = text.arg(path);
    label->setAccessibleName(plain);
    if (label->fontMetrics().horizontalAdvance(path) > label->width()) {
        label->setText(plain);
        return;
    }
    constexpr QChar kJoiner(0x2060);    // no break on either side
    constexpr QChar kBreakHere(0x200B); // a break may come after it
    QString whole;
    for (const QChar c : path) {
        if (!whole.isEmpty()) {
            whole += kJoiner;
        }
        whole += c;
    }
    QString shown = text;
    const qsizetype at = shown.indexOf(QStringLiteral("%1"));
    shown.insert(at > 0 && shown.at(at - 1) == QChar(u'（') ? at - 1 : at, kBreakHere);
    label->setText(shown.arg(whole));
}

} // namespace

void OpenSettings() {
    const bool guarded = Module1::TeacherWord(Module1::AppDir).set;
    Toolkit::Hide(Toolkit::kStartScreen);
    Toolkit::Show(guarded ? Toolkit::kTeacherWordGate : Toolkit::kSettingsMenu);
}

TeacherWordGate::TeacherWordGate() : Toolkit::Screen(Toolkit::kTeacherWordGate) {
    setWindowTitle(QStringLiteral("あいことば"));
    // Wide enough for the note on one line, with room to spare where a smaller screen draws
    // everything smaller.
    SetClientSizeTwips(6600 + kGateWider, 3660);
    Toolkit::AddTeacherHeading(this, QStringLiteral("あいことば"),
                               QRect(240, 120, 6120 + kGateWider, 540));
    const QString ask = QStringLiteral("先生の あいことばを いれてください。");
    auto* asked =
        Toolkit::NewLabel(this, QStringLiteral("Label2"), ask, Toolkit::ProportionalGothic(12),
                          Qt::black, {.twips = QRect(360, 840, 5880 + kGateWider, 420)});
    word_ = MakeWordBox(this, QStringLiteral("Text1"), QStringLiteral("先生の あいことば"));
    asked->setBuddy(word_);
    Toolkit::Place(word_, 360, 1320, 4200, 480);
    told_ = Toolkit::NewLabel(this, QStringLiteral("Label3"), {}, Toolkit::ProportionalGothic(12),
                              Toolkit::Bgr(Toolkit::kRed),
                              {.twips = QRect(360, 1920, 5880 + kGateWider, 420)});
    Toolkit::NewLabel(
        this, QStringLiteral("Label4"),
        QStringLiteral("わすれたときは、せつめいしょ（man sansu）の「あいことば」を見てください。"),
        Toolkit::ProportionalGothic(10), Qt::black,
        {.twips = QRect(360, 2400, 5880 + kGateWider, 420), .wordWrap = true});
    enter_ = NewButton(this, QStringLiteral("はいる"), QStringLiteral("Command1"));
    back_ = NewButton(this, QStringLiteral("もどる"), QStringLiteral("Command2"));
    Toolkit::Place(enter_, 2520 + kGateWider, 2940, 1800, 540);
    Toolkit::Place(back_, 4440 + kGateWider, 2940, 1800, 540);
    enter_->setDefault(true);
    connect(enter_, &QPushButton::clicked, this, &TeacherWordGate::EnterClick);
    connect(word_, &QLineEdit::returnPressed, this, &TeacherWordGate::EnterClick);
    connect(back_, &QPushButton::clicked, this, &TeacherWordGate::BackClick);
    // Esc is もどる, here and on あいことば設定: nothing opens, nothing is kept.
    BackOnEscape(back_);
}

void TeacherWordGate::FormActivate() {
    word_->setFocus();
}

void TeacherWordGate::EnterClick() {
    const QString word = word_->text();
    word_->clear();
    if (!Module1::TeacherWordOpens(Module1::AppDir, word)) {
        told_->setText(QStringLiteral("あいことばが ちがいます。"));
        word_->setFocus();
        return;
    }
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kSettingsMenu);
}

void TeacherWordGate::BackClick() {
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kStartScreen);
}

TeacherWordSettings::TeacherWordSettings() : Toolkit::Screen(Toolkit::kTeacherWordSettings) {
    setWindowTitle(QStringLiteral("あいことば設定"));
    SetClientSizeTwips(7800, 6300);
    Toolkit::AddTeacherHeading(this, QStringLiteral("あいことば"), QRect(240, 120, 7320, 540));
    state_ = Toolkit::NewLabel(this, QStringLiteral("Label2"), {}, Toolkit::ProportionalGothic(11),
                               Toolkit::Bgr(Toolkit::kBlue),
                               {.twips = QRect(360, 720, 7080, 720), .wordWrap = true});
    word_ = MakeWordBox(this, QStringLiteral("Text1"), QStringLiteral("あたらしい あいことば"));
    again_ = MakeWordBox(this, QStringLiteral("Text2"), QStringLiteral("もういちど"));
    const QStringList captions{QStringLiteral("あたらしい あいことば"),
                               QStringLiteral("もういちど")};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = i == 0 ? word_ : again_;
        const int top = 1560 + 600 * i;
        auto* caption = Toolkit::NewLabel(this, Toolkit::IndexedName("Label5", i), captions[i],
                                          Toolkit::ProportionalGothic(11), Qt::black,
                                          {.twips = QRect(360, top, 2400, 480)});
        caption->setBuddy(box);
        Toolkit::Place(box, 2880, top, 3600, 480);
    }
    told_ = Toolkit::NewLabel(this, QStringLiteral("Label3"), {}, Toolkit::ProportionalGothic(11),
                              Toolkit::Bgr(Toolkit::kRed),
                              {.twips = QRect(360, 2760, 7080, 420), .wordWrap = true});
    set_ = NewButton(this, QStringLiteral("きめる"), QStringLiteral("Command1"));
    clear_ = NewButton(this, QStringLiteral("あいことばをなくす"), QStringLiteral("Command3"));
    back_ = NewButton(this, QStringLiteral("もどる"), QStringLiteral("Command2"));
    Toolkit::Place(set_, 2880, 3240, 1800, 540);
    Toolkit::Place(clear_, 4800, 3240, 2640, 540);
    about_ =
        Toolkit::NewLabel(this, QStringLiteral("Label4"), {}, Toolkit::ProportionalGothic(10),
                          Qt::black, {.twips = QRect(360, 3960, 7080, 1380), .wordWrap = true});
    Toolkit::Place(back_, 5880, 5520, 1560, 540);
    connect(set_, &QPushButton::clicked, this, &TeacherWordSettings::SetClick);
    connect(again_, &QLineEdit::returnPressed, this, &TeacherWordSettings::SetClick);
    connect(word_, &QLineEdit::returnPressed, again_, qOverload<>(&QWidget::setFocus));
    connect(clear_, &QPushButton::clicked, this, &TeacherWordSettings::ClearClick);
    connect(back_, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
    });
    BackOnEscape(back_);
}

void TeacherWordSettings::FormLoad() {
    ShowState();
    word_->setFocus();
}

void TeacherWordSettings::ShowState() {
    const Module1::TeacherWordState word = Module1::TeacherWord(Module1::AppDir);
    const QString kept = word.set
                             ? word.file.path
                             : Module1::TeacherFilePath(Module1::AppDir, Module1::kTeacherWordFile,
                                                        Module1::SavePlace(Module1::AppDir));
    if (!word.set) {
        ShowWithPath(state_,
                     QStringLiteral("いまは あいことばが ありません。設定 は、だれでも ひらけま"
                                    "す。きめると、%1 に しまいます。"),
                     KeptAt(kept));
    } else if (word.changeable) {
        ShowWithPath(state_,
                     QStringLiteral("あいことばが きめてあります（%1）。設定 をひらくとき、"
                                    "きかれます。"),
                     KeptAt(kept));
    } else {
        ShowWithPath(state_,
                     QStringLiteral("このフォルダの持ち主が、クラスのみんなの あいことばを "
                                    "きめています（%1）。持ち主のアカウントでだけ かえられます。"),
                     KeptAt(kept));
    }
    word_->setEnabled(word.changeable);
    again_->setEnabled(word.changeable);
    set_->setEnabled(word.changeable);
    clear_->setEnabled(word.set && word.changeable);
    ShowWithPath(
        about_,
        QStringLiteral("あいことばは、画面の前の子どもが 設定 をひらけないようにするものです。"
                       "クラスのフォルダに書きこめるアカウントをもつ子は、フォルダにしまった "
                       "あいことばのファイルを消すことができ、そのときは あいことばなしに "
                       "もどります。\nわすれたときは、先生のアカウントで %1 を消してください。"
                       "あいことばなしにもどるだけで、設定や成績は なにも消えません。"),
        KeptAt(kept));
}

void TeacherWordSettings::SetClick() {
    const QString word = word_->text();
    const QString again = again_->text();
    switch (Module1::CheckNewTeacherWord(word, again)) {
    case Module1::TeacherWordProblem::None:
        break;
    case Module1::TeacherWordProblem::Empty:
        told_->setText(QStringLiteral("あたらしい あいことばを いれてください。"));
        word_->setFocus();
        return;
    case Module1::TeacherWordProblem::TooLong:
        told_->setText(QStringLiteral("あいことばが 長すぎます（%1 文字まで）。")
                           .arg(Module1::kLongestTeacherWord));
        word_->setFocus();
        return;
    case Module1::TeacherWordProblem::Control:
        told_->setText(QStringLiteral("あいことばに つかえない文字が あります。"));
        word_->setFocus();
        return;
    case Module1::TeacherWordProblem::NotSame:
        told_->setText(
            QStringLiteral("ふたつの あいことばが ちがいます。もういちど いれてください。"));
        again_->clear();
        again_->setFocus();
        return;
    }
    const Module1::IniWriteResult result = Module1::SetTeacherWord(Module1::AppDir, word);
    if (result != Module1::IniWriteResult::Ok) {
        told_->setText(QStringLiteral("あいことばを しまえませんでした。") +
                       Toolkit::SaveRefusedText(result, Module1::kTeacherWordFile));
        return;
    }
    word_->clear();
    again_->clear();
    told_->clear();
    ShowState();
    Toolkit::MsgBox(QStringLiteral("あいことばを きめました。つぎから 設定 をひらくとき、"
                                   "きかれます。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("あいことば"));
}

void TeacherWordSettings::ClearClick() {
    if (Toolkit::MsgBox(QStringLiteral("あいことばを なくしますか？\r設定 は、だれでも ひらける"
                                       "ように なります。"),
                        Toolkit::MsgStyle::InfoYesNo,
                        QStringLiteral("あいことば")) != Toolkit::kMsgYes) {
        return;
    }
    if (!Module1::ClearTeacherWord(Module1::AppDir)) {
        told_->setText(QStringLiteral("あいことばの ファイルを 消せませんでした。"));
        return;
    }
    told_->clear();
    ShowState();
}

} // namespace Screens
