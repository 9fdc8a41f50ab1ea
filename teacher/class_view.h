#pragma once
// クラス: the class at a glance. A row per child of the class list and a column per set title
// (or kind), each cell the child's number of drills, figure and latest result, coloured by the
// figure; rows sorted by a column, the names kept in view; the chosen cell's chart below; the
// grade screen's date filter; CSV of the grid and a report of one child or of every child. It
// reads the children's own records of this data folder and of the further folders the teacher
// added, follows them while they grow (keeping the teacher's place), and never writes them.

#include "records/class_sources.h"
#include "records/class_summary.h"
#include "toolkit/screen.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileSystemWatcher;
class QLabel;
class QLayout;
class QPagedPaintDevice;
class QSplitter;
class QTimer;

namespace Teacher {

class ClassGridModel;
class ClassGridView;
struct ChildReport;

class ClassView : public Toolkit::Screen {
    Q_OBJECT
public:
    // The grid's first column holds the children's names; the columns of the summary follow.
    static constexpr int kNameColumn = 0;

    ClassView();
    // Stops a reading still running before anything it reports to is gone.
    ~ClassView() override;
    void FormLoad() override;

    // Reads the list, the folders and every child's records again, on a thread of its own (what
    // was read before costs only what was added); the view does so by itself when a record, the
    // list or a folder changes. The grid fills as the records arrive.
    void Reload();
    // A reading runs: the status line says how far it is.
    bool Reading() const { return reading_ != nullptr; }
    // The chosen child's report on paper or in a PDF; false when nobody is chosen or the device
    // cannot be painted on.
    bool PaintChildReport(QPagedPaintDevice& device);
    // Every child's report, a page each, in the order the grid shows them.
    bool PaintClassReport(QPagedPaintDevice& device);
    // The grid as shown: its rows in their order.
    QString CsvOfGrid() const;
    // Sorts by the chosen cell's column (Alt+S), as a click on its head does.
    void SortByChosenColumn();

    const std::vector<Module1::ChildRecord>& Records() const { return records_; }
    const Module1::ClassGrid& Grid() const { return grid_; }
    const ClassGridModel* GridModel() const { return model_; }
    QChart* Chart() const;

private:
    // Where the teacher is in the grid: kept over a reading and a new filter.
    struct Place {
        int child = 0; // attendance number, 0 for none
        QString column;
        int down = 0;     // the rows' scroll, in pixels
        QString leftmost; // the first column in view beside the names, and how far into it
        int into = 0;
    };

    void BuildControls();
    // Smaller secondary texts where the screen leaves the desk little room.
    void FitToRoom();
    void FillGrid();
    void FitColumns();
    Place CurrentPlace() const;
    void GoTo(const Place& place);
    void ShowCell(int row, int column);
    void UpdateStatus();
    void WatchRecords();
    void TakeReading();
    void ShowRecords();
    Module1::DateRange Range() const;
    Module1::ClassColumns Columns() const;
    // The chosen child (an index into the records), -1 for none.
    int ChosenChild() const;
    ChildReport ReportOf(std::size_t child) const;
    void EditFolders();
    void MoveLines();
    void OpenFactGrid();
    void Print();
    void SavePdf();
    void SaveCsv();

    std::vector<Module1::ClassMember> members_;
    std::vector<Module1::FileReading> files_; // of the latest reading, as far as it came
    Module1::ClassSources sources_;           // whose each file read is, and what was left out
    int repeated_ = 0;                        // lines two files held, counted once
    std::unique_ptr<Module1::RecordReading> reading_;
    bool readAgain_ = false; // something changed while it was read
    qint64 shownAt_ = 0;     // when the grid last showed a reading in part
    std::vector<Module1::ChildRecord> records_;
    Module1::ClassGrid grid_;
    QHash<QString, QString> titleKinds_;
    QStringList folders_;
    QStringList missingFolders_;
    int listRefused_ = 0;        // lines of the class list left out
    QString listPath_;           // the further folders' list, empty without one
    bool listMoved_ = false;     // an old list of the data folder was moved while the view is open
    bool listUntrusted_ = false; // a list anyone of the group could have written, not read
    QString freshCopies_;        // records given a fresh copy lately, as read at the last reading
    Module1::DateRange recordDates_; // of the records at the last reading
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* reloadSoon_ = nullptr;
    QLabel* heading_ = nullptr;    // Label1
    QLabel* status_ = nullptr;     // Label_status
    QComboBox* columns_ = nullptr; // Combo_columns
    QDateEdit* from_ = nullptr;    // Date_from
    QDateEdit* to_ = nullptr;      // Date_to
    ClassGridModel* model_ = nullptr;
    ClassGridView* table_ = nullptr;  // Table_class
    QLabel* cell_ = nullptr;          // Label_cell: whose chart is shown
    QChartView* chartView_ = nullptr; // Chart
    QSplitter* split_ = nullptr;      // the grid above the chart
    QCheckBox* wholeClass_ = nullptr; // Check_class: 印刷 and PDF make every child's report
    QCheckBox* chartBox_ = nullptr;   // Check_chart: the chart folded where there is no room
    QLayout* filters_ = nullptr;      // 列 and the dates
};

} // namespace Teacher
