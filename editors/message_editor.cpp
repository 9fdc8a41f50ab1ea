#include "editors/message_editor.h"

#include "editors/editor_records.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "settings/title_text.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/heading.h"
#include "toolkit/screen_names.h"

#include <QLabel>
#include <array>

namespace Editors {

namespace {

constexpr std::array<Editors::EntryDefault, 2> kDefaults{{{u"タイトル", {}}, {u"メッセージ", {}}}};
const QString kNotSaved = QStringLiteral("メッセージは保存されませんでした。\r\r");
const QString kTooLong = QStringLiteral("メッセージが長すぎます。短くしてください。");

// The notes beside and below the boxes.
struct Note {
    const char* name;
    QStringView text;
    QRect twips;
    Toolkit::BgrColor colour;
    bool bold;
};
constexpr std::array<Note, 5> kNotes{{
    {.name = "Label2(0)",
     .text = u"← メッセージのタイトル",
     .twips = {4680, 900, 2400, 360},
     .colour = Toolkit::kBlack,
     .bold = false},
    {.name = "Label2(1)",
     .text = u"← メッセージ",
     .twips = {5880, 1740, 2640, 360},
     .colour = Toolkit::kBlack,
     .bold = false},
    {.name = "Label2(2)",
     .text = u"そのままの形でメニュー画面右下に表示されます。",
     .twips = {5880, 2280, 2640, 960},
     .colour = Toolkit::kRed,
     .bold = true},
    {.name = "Label2(3)",
     .text = u"はげましの言葉や、アドバイス、本日の課題など書き込めます。",
     .twips = {5880, 3360, 2640, 960},
     .colour = Toolkit::kRed,
     .bold = true},
    {.name = "Label6(8)",
     .text = u"注） ［設定の保存］をおさないでもどると　　　設定は保存されません。",
     .twips = {240, 4680, 8400, 420},
     .colour = Toolkit::kRed,
     .bold = false},
}};

} // namespace

MessageEditor::MessageEditor()
    : Toolkit::Screen(Toolkit::kMessageEditor),
      file_(&Module1::MsgSections, QStringLiteral("msg.ini")) {
    setWindowTitle(QStringLiteral("メッセージ設定画面"));
    SetClientSizeTwips(8850, 6255);

    Toolkit::AddTeacherHeading(this, QStringLiteral("メッセージの設定"),
                               QRect(240, 120, 5400, 540));

    auto* robot = new Toolkit::ImageBox(this, QStringLiteral("Image3"));
    robot->SetPicture(Toolkit::GetPicture(Toolkit::PictureId::Robot));
    Toolkit::Place(robot, 7440, 60, 1200, 1200);

    Toolkit::NewPanel(this, QStringLiteral("Shape1"), QRect(240, 720, 6960, 720),
                      Toolkit::Bgr(Toolkit::kMist), Toolkit::Bgr(Toolkit::kSlate), 1);
    Toolkit::NewPanel(this, QStringLiteral("Shape2"), QRect(240, 1560, 8400, 3000),
                      Toolkit::Bgr(Toolkit::kMist), Toolkit::Bgr(Toolkit::kSlate), 1);
    BuildTexts();

    for (const Note& note : kNotes) {
        Toolkit::NewLabel(this, QString::fromUtf8(note.name), note.text.toString(),
                          Toolkit::ProportionalGothic(10.5, note.bold), Toolkit::Bgr(note.colour),
                          {.twips = note.twips, .wordWrap = true});
    }

    save_ =
        new Toolkit::CommandButton(this, QStringLiteral("設定の保存"), QStringLiteral("Command1"));
    back_ = new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("Command2"));
    Toolkit::Place(save_, 4080, 5400, 2160, 600);
    Toolkit::Place(back_, 6480, 5400, 2160, 600);
    for (Toolkit::CommandButton* b : {save_, back_}) {
        b->setFont(Toolkit::ProportionalGothic(12));
    }
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(back_, &QPushButton::clicked, this, [this] { GoBack(); });
}

void MessageEditor::BuildTexts() {
    title_ = new Toolkit::TextBox(this, QStringLiteral("Text2"));
    title_->setAccessibleName(QStringLiteral("メッセージのタイトル"));
    title_->setFont(Toolkit::ProportionalGothic(12));
    Toolkit::SetBackColor(title_, Toolkit::Bgr(Toolkit::kPaleYellow));
    Toolkit::SetForeColor(title_, Toolkit::Bgr(Toolkit::kBlue));
    Toolkit::Place(title_, 360, 840, 4200, 480);

    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("Text1"));
    body_->setAccessibleName(QStringLiteral("メッセージ"));
    body_->setFont(Toolkit::FixedGothic(15.75, true));
    body_->setTabChangesFocus(true);
    body_->setPlainText(QStringLiteral("Text1"));
    Toolkit::SetBackColor(body_, Toolkit::Bgr(Toolkit::kPaleGreen));
    Toolkit::SetForeColor(body_, Toolkit::Bgr(Toolkit::kNavy));
    Toolkit::Place(body_, 360, 1680, 5400, 2760);
}

void MessageEditor::FormLoad() {
    // What the file holds now, which another teacher may have changed since the start.
    file_.Open();
    ShowRecord();
}

void MessageEditor::ShowRecord() {
    // A missing record or entry shows as an empty box.
    const Module1::SectionArray& records = file_.Copy();
    const QStringList values = records.empty() ? QStringList() : records[0].values;
    body_->setPlainText(values.value(1));
    title_->setText(values.value(0));
}

bool MessageEditor::Save() {
    Editors::MakeRecordsWhole(file_.Copy(), 1, kDefaults, u"メッセージ");
    Module1::IniSection& record = file_.Copy()[0];
    record.values[1] = body_->toPlainText();
    // The title is one line of text; the box shows what is kept of it.
    record.values[0] = Module1::WithoutControlCharacters(title_->text());
    if (record.values[0] != title_->text()) {
        title_->setText(record.values[0]);
    }
    if (const auto character = Editors::FirstUnstorableCharacter(record)) {
        Editors::ShowError(kNotSaved + Editors::UnstorableCharacterMessage(*character));
        return false;
    }
    if (!Module1::FitsSectionBuffer(record)) {
        Editors::ShowError(kNotSaved + kTooLong);
        return false;
    }
    if (!file_.MayWrite()) {
        // The teacher keeps the other message: it is on screen now, nothing was written.
        ShowRecord();
        return false;
    }
    const QString& fileName = file_.FileName();
    if (const auto failed = Editors::WriteRecords(file_.Copy(), 1, fileName)) {
        Editors::ShowError(kNotSaved + Editors::WriteFailureMessage(*failed, fileName));
        return false;
    }
    file_.Written();
    return true;
}

void MessageEditor::GoBack() {
    // Whatever was typed since the last save stays in the editor's copy, which goes with it.
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kSettingsMenu);
}

} // namespace Editors
