#pragma once
// The machinery every problem-set editor shares: five sets of text boxes filled from the first
// five records of its kind, and the save that stores the typed texts in memory, checks them,
// writes the five sections and reports the outcome.

#include "screens/settings_menu.h"
#include "screens/toolkit.h"
#include "screens/widgets.h"
#include "settings/ini_file.h"

#include <QStringView>
#include <array>
#include <span>
#include <vector>

namespace Editors {

inline constexpr int kSetCount = 5;

class ProblemSetEditor : public Toolkit::Screen {
    Q_OBJECT
public:
    struct Records {
        Module1::SectionArray* sections;
        QString fileName;
        // One key per entry the editor needs, used only when the file lacks that entry.
        std::span<const QStringView> fallbackKeys;
        QStringView sectionStem;
        int boxCount; // boxes per set: entries 0 .. boxCount - 1
    };

    ProblemSetEditor(const QString& name, const Records& records);

    // The box of a set (1..5) and index; for tests and the derived screens.
    Toolkit::TextBox* Box(int set, int index) const;

    void FormLoad() override;

    // Both save buttons: copy, check, write, report. Returns true when all five were written.
    bool Save(bool returning);

protected:
    // Called by the derived constructor for every box it lays out.
    void AddBox(int set, int index, Toolkit::TextBox* box);

    // Entries the text boxes do not show (the swap flag).
    virtual void StoreExtras(int /*set*/, Module1::IniSection& /*record*/) {}
    virtual void LoadExtras(int /*set*/, const Module1::IniSection* /*record*/) {}
    // The checks between copy and write; each shows its own error box and returns false.
    virtual bool CheckSets(bool returning) = 0;

    Module1::IniSection& Record(int set);
    const Module1::IniSection* LoadedRecord(int set) const;

private:
    bool CheckStorable();

    Records records_;
    std::array<std::vector<Toolkit::TextBox*>, kSetCount> boxes_;
};

// A number box: narrow, right-aligned, with an accessible name.
Toolkit::TextBox* MakeNumberBox(QWidget* parent, int set, int index, const QString& what);
// The wide title box of a set.
Toolkit::TextBox* MakeTitleBox(QWidget* parent, int set);

// objectName of element index of a control array, "Text1(0)".
QString ArrayName(QStringView control, int index);

} // namespace Editors
