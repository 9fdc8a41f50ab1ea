#pragma once
// The machinery every problem-set editor shares: five sets of text boxes filled from the first
// five records of its kind, the heading, the two save buttons and the help block, and the save
// that stores the typed texts in memory, checks them, writes the five sections and reports the
// outcome.

#include "editors/edited_file.h"
#include "editors/editor_records.h"
#include "settings/ini_file.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QRect>
#include <QSize>
#include <QStringView>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Editors {

// One line of an editor's help block.
struct HelpLine {
    QStringView text;
    Toolkit::BgrColor colour;
};

// Where an editor puts its heading, its two buttons and its help block (twips), and the names
// that differ between the screens.
struct EditorLayout {
    QSize designTwips;
    QStringView heading;
    QRect headingTwips;
    QStringView saveName;
    QStringView returnCaption;
    QRect saveTwips;
    QRect returnTwips;
    int helpLeft;
    int helpRight;
    double helpPoints;
    int helpGapPx;
};

class ProblemSetEditor : public Toolkit::Screen {
    Q_OBJECT
public:
    struct Records {
        Module1::SectionArray* sections;
        QString fileName;
        // One key and value per entry the editor needs, used only when the file lacks it.
        std::span<const EntryDefault> defaults;
        QStringView sectionStem;
        int boxCount; // boxes per set: entries 0 .. boxCount - 1
    };

    ProblemSetEditor(const QString& name, const Records& records, const EditorLayout& layout);

    // The box of a set (1..5) and index; for tests and the derived screens.
    Toolkit::TextBox* Box(int set, int index) const;
    Toolkit::CommandButton* SaveButton() const { return saveButton_; }
    Toolkit::CommandButton* ReturnButton() const { return returnButton_; }

    void FormLoad() override;

    // Both save buttons: copy, check, write, report. Returns true when all five were written.
    // After a refusal the return button offers to leave without saving. The drills' records
    // change only when the file was written.
    bool Save(bool returning);

    // The editor's own copy of the file's records, which the boxes are stored into.
    const Module1::SectionArray& EditedRecords() const { return file_.Copy(); }

protected:
    // The heading and the two buttons, after the sets so that Tab reaches the buttons last.
    void BuildShell();

    // A centred label of set's label array ("Label3(11)").
    QLabel* AddSetLabel(int set, int index, QStringView text, const QRect& twips,
                        const QFont& font);
    // The set number ("１", "2" ...) as element index of the set's label array.
    QLabel* AddSetNumber(int set, int index, const QRect& twips, double points);
    // The frame around a set, element set - 1 of Shape1.
    void AddSetFrame(int set, const QRect& twips);
    // The box of a set at index, laid out at twips; the title box when index is 0.
    Toolkit::TextBox* AddSetBox(int set, int index, const QString& what, const QRect& twips,
                                double points);

    // One wrapped help line (Label6 array) from leftPx to the help block's right edge; returns
    // the top of the next line.
    int AddHelpLine(QStringView text, Toolkit::BgrColor colour, int leftPx, int topPx);
    // The heading "問題の設定の仕方" and the lines below it; returns the top below the last.
    int AddHelpBlock(std::span<const HelpLine> lines, int topTwips);
    int HelpLeftPx() const;

    void Place(QWidget* widget, const QRect& twips) const;
    QFont Font(double points, bool bold = false) const;
    int ScaledPx(int px) const;

    // Entries the text boxes do not show (the swap flag).
    virtual void StoreExtras(int /*set*/, Module1::IniSection& /*record*/) {}
    virtual void LoadExtras(int /*set*/, const Module1::IniSection* /*record*/) {}
    // The checks between copy and write; each shows its own error box and returns false.
    virtual bool CheckSets(bool returning) = 0;

    Module1::IniSection& Record(int set);
    const Module1::IniSection* LoadedRecord(int set) const;

private:
    void ShowRecords();
    void StoreBoxes();
    bool CheckStorable();
    bool Refused(bool returning);
    // The teacher types the fix at once: the set's first box has the focus, its text selected.
    void FocusSet(int set);

    Records records_;
    EditedFile file_;
    EditorLayout layout_;
    std::array<std::vector<Toolkit::TextBox*>, Module1::kSetCount> boxes_;
    Toolkit::CommandButton* saveButton_ = nullptr;
    Toolkit::CommandButton* returnButton_ = nullptr;
    int helpIndex_ = 0;
    // The whole screen is drawn at this percentage of its design so that it fits the screen:
    // 100 on the usual screens, less on a small one, where the buttons would be out of reach.
    int percent_ = 100;
};

// The largest percentage up to 100 at which a window of the design size, with its frame, fits
// the screen.
int FittingPercent(QSize designTwips);

} // namespace Editors
