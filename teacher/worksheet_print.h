#pragma once
// プリント印刷: the teacher chooses a kind, one of its five sets and how many sheets, previews
// them and prints or saves them as a PDF, answer key included.

#include "drill/print_sheets.h"
#include "settings/class_list.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QSpinBox;

namespace Teacher {

class WorksheetPrint : public Toolkit::Screen {
    Q_OBJECT
public:
    WorksheetPrint();
    void FormLoad() override;

    // The sheets of the current choice, or nullopt after the refusal was shown.
    std::optional<Module1::PrintJob> Compose();

    // The choice of もんだい after the five sets: the chosen child's (or class's) hardest facts.
    static constexpr int kHardestFacts = 0;

private:
    void FillSets();
    void FillForms();
    // The hundred-square chosen, or nullptr for the twenty problems.
    const Module1::SquareSize* ChosenSquare() const;
    void ShowWho();
    std::optional<Module1::PrintJob> ComposeHardest(std::int16_t kind);
    std::optional<Module1::PrintJob> Finish(Module1::Composed composed);
    bool HardestChosen() const;
    void UpdatePages();
    void Preview();
    void SavePdf();

    QComboBox* kind_ = nullptr; // Combo_kind
    QComboBox* set_ = nullptr;  // Combo_set
    QComboBox* form_ = nullptr; // Combo_form: the twenty problems, or a hundred-square's size
    QComboBox* who_ = nullptr;  // Combo_who: whose hardest facts
    QFormLayout* fields_ = nullptr;
    std::vector<Module1::ClassMember> members_;
    QSpinBox* sheets_ = nullptr; // Spin_sheets
    QSpinBox* number_ = nullptr; // Spin_number: 0 makes a new number
    QLabel* pages_ = nullptr;    // Label_pages
    QLabel* heading_ = nullptr;  // Label1
    bool clamped_ = false;       // more sheets than the limit were asked for
    int made_ = 0;               // the number of the sheets made last
};

} // namespace Teacher
