#pragma once
// メッセージ設定: the title and body of the teacher's message that the start screen shows,
// saved to msg.ini exactly as typed.

#include "editors/edited_file.h"
#include "settings/ini_file.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QPlainTextEdit>

namespace Editors {

class MessageEditor : public Toolkit::Screen {
    Q_OBJECT
public:
    MessageEditor();
    void FormLoad() override;

    QPlainTextEdit* BodyBox() const { return body_; }              // Text1
    Toolkit::TextBox* TitleBox() const { return title_; }          // Text2
    Toolkit::CommandButton* SaveButton() const { return save_; }   // Command1, 設定の保存
    Toolkit::CommandButton* ReturnButton() const { return back_; } // Command2, もどる

    // "設定の保存": true when msg.ini was written.
    bool Save();
    // "もどる": back to the settings menu without saving.
    void GoBack();

    // The editor's own copy of msg.ini's records, which the boxes are stored into.
    const Module1::SectionArray& EditedRecords() const { return file_.Copy(); }

private:
    void BuildTexts();
    void ShowRecord();

    QPlainTextEdit* body_ = nullptr;
    Toolkit::TextBox* title_ = nullptr;
    Toolkit::CommandButton* save_ = nullptr;
    Toolkit::CommandButton* back_ = nullptr;
    EditedFile file_;
};

} // namespace Editors
