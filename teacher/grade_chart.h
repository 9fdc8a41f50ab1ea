#pragma once
// せいせき: the grade record as the teacher reads it: a chart of one set's results over time,
// every drill in a table filtered by title and date, figures per title, print and CSV. It only
// ever reads seiseki.txt, and follows it while it grows.

#include "records/grade_file_reader.h"
#include "records/record_reading.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileSystemWatcher;
class QLabel;
class QPagedPaintDevice;
class QSplitter;
class QTableView;
class QTableWidget;
class QTimer;

namespace Toolkit {
class CommandButton;
}

namespace Teacher {

class GradeTable;
struct ReportContent;

// One series per kind of result (てん, かい, しょう, ぱい) over the days of the lines, on an
// empty chart; returns a spoken summary of each series.
QStringList FillResultChart(QChart& chart, const std::vector<const Module1::GradeLine*>& lines);
// Whether the chart's lines are few enough to be drawn smooth (antialiased) at no cost that
// shows.
bool FewPoints(const QChart& chart);
// Thins out the axes' ticks to what the chart's size can label, so that every label shows its
// number and none is cut to 「...」; the chart does so by itself whenever it is laid out anew.
void FitAxesToChart(QChart& chart);

class GradeChart : public Toolkit::Screen {
    Q_OBJECT
public:
    GradeChart();
    // Stops a reading still running before anything it reports to is gone.
    ~GradeChart() override;
    void FormLoad() override;

    // Reads what was added to the record, on a thread of its own; the file watcher calls it too.
    void Refresh();
    // A reading runs: the screen shows what it had, and a line saying it reads.
    bool Reading() const { return reading_ != nullptr; }
    // The chart with its figures and the table as shown, on paper or in a PDF.
    bool PaintReport(QPagedPaintDevice& device);
    int ReportPages() const;
    QString CsvOfShown() const;
    // What a screen reader reads for the chart: the title, the points, first, last and mean.
    QString ChartSummary() const { return chartSummary_; }

    const Module1::GradeLines& Lines() const { return *lines_; }
    QChart* Chart() const { return chart_; }

private:
    void BuildControls();
    void FillTitles(const QString& chosen);
    void ApplyFilter();
    void UpdateChart();
    void UpdateFigures();
    void UpdateStatus();
    void Print();
    void SavePdf();
    void SaveCsv();

    ReportContent Report() const;
    void TakeReading();
    void ShowLines(const Module1::FileReading& file);

    QString path_;
    std::shared_ptr<const Module1::GradeLines> lines_; // as last read; never null
    Module1::RecordState state_ = Module1::RecordState::Missing;
    std::unique_ptr<Module1::RecordReading> reading_;
    bool readAgain_ = false; // the record changed while it was read
    int generation_ = -1;    // of the lines shown; -1 before the first reading
    GradeTable* table_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;        // reads again once an unfinished last line has settled
    QLabel* heading_ = nullptr;       // Label1
    QLabel* status_ = nullptr;        // Label_file
    QComboBox* title_ = nullptr;      // Combo_title
    QDateEdit* from_ = nullptr;       // Date_from
    QDateEdit* to_ = nullptr;         // Date_to
    QChartView* chartView_ = nullptr; // Chart
    QCheckBox* chartBox_ = nullptr;   // Check_chart: the chart folded where there is no room
    QChart* chart_ = nullptr;
    QTableView* drills_ = nullptr;    // Table_drills
    QTableWidget* figures_ = nullptr; // Table_titles
    QSplitter* upper_ = nullptr;      // the chart above the two tables
    QDate firstDate_;                 // the record's first and last dates that the range's
    QDate lastDate_;                  // ends followed
    QString chartSummary_;
};

} // namespace Teacher
