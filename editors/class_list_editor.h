#pragma once
// 名簿設定: the class list, one line per child (attendance number and name), in up to three
// columns of fifteen. Lines are added, renamed, moved, removed and pasted from a list here,
// checked on saving and written to meibo.ini whole.

#include "editors/edited_file.h"
#include "settings/class_list.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <array>
#include <vector>

namespace Editors {

class ClassListEditor : public Toolkit::Screen {
    Q_OBJECT
public:
    ClassListEditor();
    void FormLoad() override;

    int LineCount() const { return count_; }
    // The boxes of line (1-based): Text1 the number, Text2 the name.
    Toolkit::TextBox* NumberBox(int line) const;
    Toolkit::TextBox* NameBox(int line) const;
    // The line the buttons act on (1-based), 0 for none.
    int CurrentLine() const { return current_ + 1; }

    void AddLine();
    void MoveLine(int by);
    void RemoveLine();
    // はりつけ: the clipboard's list after the lines or in their place; refused whole, each bad
    // line named, before anything changes.
    void PasteList();
    // Both save buttons: check, write, report. true when the list was written.
    bool Save(bool returning);
    // 保存しないでもどる: asks first only when the lines differ from the list as it was read or
    // last saved.
    void LeaveWithoutSaving();
    bool HasChanges() const;
    void KeepChildrenOfPastedNames(std::vector<Module1::ClassListEntry>& entries) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLines();
    void BuildButtons();
    void BuildForgetting();
    void ShowEntries(const std::vector<Module1::ClassListEntry>& entries);
    std::vector<Module1::ClassListEntry> Entries() const;
    void SetCurrent(int slot);
    void FollowFocus();
    void FocusLine(int slot, bool name);
    void EnterPressed(int slot, bool name);
    void Leave();

    std::array<Toolkit::TextBox*, Module1::kMaxClassSize> numbers_{};
    std::array<Toolkit::TextBox*, Module1::kMaxClassSize> names_{};
    std::array<QLabel*, Module1::kMaxClassSize> lineLabels_{};
    // The child of the list as read that each line is (number 0 for a new child).
    std::array<Module1::ClassMember, Module1::kMaxClassSize> origins_{};
    Toolkit::ShapeBox* currentMark_ = nullptr;
    Toolkit::CommandButton* addButton_ = nullptr;
    Toolkit::TextBox* forgetBox_ = nullptr; // Text3: minutes before the chosen child is forgotten
    int count_ = 0;
    int current_ = -1;
    // The lines as shown when the list was read or last saved.
    std::vector<Module1::ClassListEntry> unchanged_;
    QString unchangedMinutes_;
    // meibo.ini as read on opening: only this editor needs it whole.
    Module1::SectionArray read_;
    EditedFile file_{&read_, Module1::kClassListFile};
};

} // namespace Editors
