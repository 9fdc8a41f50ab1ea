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

    QPlainTextEdit* Text1() const { return body_; }
    Toolkit::TextBox* Text2() const { return title_; }
    Toolkit::CommandButton* Command1() const { return save_; }
    Toolkit::CommandButton* Command2() const { return back_; }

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
