#pragma once
// けいさん表: the basic facts a child (or the whole class, or the machine without a class list)
// knows, from the answer records: one grid per kind, a cell per pair of numbers coloured and
// marked known, slow, missed or not tried, its tries, share right and median time on hover and
// for a screen reader; the date range as in せいせき, the teacher's time for "known", printed
// or saved as a PDF. It reads the answer records off the GUI thread within a budget, follows
// them while open, and never writes them.

#include "drill/fact_grid.h"
#include "records/answer_reader.h"
#include "settings/class_list.h"
#include "toolkit/screen.h"

#include <map>
#include <memory>

class QComboBox;
class QDateEdit;
class QFileSystemWatcher;
class QLabel;
class QLayout;
class QPagedPaintDevice;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace Teacher {

// Whose answers: a child's attendance number, or one of these.
inline constexpr int kWholeClass = -1;
inline constexpr int kNobodyChosen = 0; // the machine's answers, given without a class list

// Fills box with whose facts can be shown: the whole class and each child with a class list, and
// the answers given while nobody was chosen (the machine's only ones without a list); keeps the
// choice where it is still offered.
void FillWhoChoices(QComboBox* box, const std::vector<Module1::ClassMember>& members);

// The teacher's time for "known", in seconds: kept while the program runs.
int& KnownSecondsSetting();

class FactGridView : public Toolkit::Screen {
    Q_OBJECT
public:
    FactGridView();
    // Stops and waits for a reading before anything it reports to goes.
    ~FactGridView() override;
    void FormLoad() override;

    // Shows the grids of a child (number), kWholeClass or kNobodyChosen.
    void ShowFor(int who);
    int Who() const;
    // Reads every answer record again; the view does so by itself when one changes.
    void Reload();
    bool Reading() const { return reading_ != nullptr; }

    const std::vector<Module1::FactGrid>& Grids() const { return grids_; }
    // The grids shown on paper or in a PDF, one page per kind with answers.
    bool PaintGrids(QPagedPaintDevice& device);

private:
    void BuildControls();
    void FillWho();
    void TakeReading();
    void FillGrids();
    void FillTable(std::size_t index);
    void UpdateStatus();
    void WatchRecords();
    Module1::DateRange Range() const;
    // The records of whoever is chosen.
    std::vector<const Module1::AnswerRecord*> Chosen() const;
    QString WhoText() const;
    void Print();
    void SavePdf();

    std::vector<Module1::ClassMember> members_;
    QStringList folders_;
    std::map<int, Module1::AnswerRecord> records_; // by attendance number, 0 for the machine
    std::unique_ptr<Module1::AnswerReading> reading_;
    bool readAgain_ = false;
    std::vector<Module1::FactGrid> grids_;
    Module1::DateRange recordDates_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* reloadSoon_ = nullptr;

    QComboBox* who_ = nullptr;          // Combo_who
    QDateEdit* from_ = nullptr;         // Date_from
    QDateEdit* to_ = nullptr;           // Date_to
    QSpinBox* seconds_ = nullptr;       // Spin_seconds
    QTabWidget* kinds_ = nullptr;       // Tab_kinds
    std::vector<QTableWidget*> tables_; // Table_fact(code), one per kind
    std::vector<QLabel*> axes_;         // Label_axes(code)
    QLabel* status_ = nullptr;          // Label_status
    QLabel* heading_ = nullptr;         // Label1
    QLayout* filters_ = nullptr;        // だれ, the dates and the time for "known"
};

} // namespace Teacher
