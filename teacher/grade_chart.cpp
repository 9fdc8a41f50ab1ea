#include "teacher/grade_chart.h"

#include "records/grade_csv.h"
#include "records/grade_figures.h"
#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "teacher/combo_accessible.h"
#include "teacher/desk_controls.h"
#include "teacher/flow_layout.h"
#include "teacher/grade_report.h"
#include "teacher/grade_table.h"
#include "teacher/teacher_output.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimeZone>
#include <QTimer>
#include <QValueAxis>
#include <QXYSeries>
#include <array>
#include <cmath>
#include <memory>

namespace Teacher {

namespace {

const QString kRecordName = QStringLiteral("seiseki.txt");
const QString kAllTitles = QStringLiteral("（すべて）");
constexpr int kDesignWidth = 14400; // twips
constexpr int kDesignHeight = 10200;
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// How long an opening waits for its reading before it shows the screen without the lines.
constexpr int kFirstLookMs = 100;

// One series per kind of result: scores, counts and the how-many tally.
struct SeriesKind {
    const char* name;
    Module1::LineKind kind;
    bool losses;
};
constexpr SeriesKind kSeries[] = {
    {"てん", Module1::LineKind::Score, false},     {"かい", Module1::LineKind::Count, false},
    {"しょう", Module1::LineKind::Text, false},    {"ぱい", Module1::LineKind::Text, true},
    {"びょう", Module1::LineKind::Squares, false},
};

QStringList FigureCells(const Module1::TitleFigures& f) {
    QString mean = Module1::MeanTextOf(f);
    if (f.best >= 0) {
        mean += QStringLiteral("（ベスト %1）").arg(Module1::BestTextOf(f));
    }
    QString drills = QString::number(f.drills);
    if (f.opened > 0) {
        drills += QStringLiteral("（ひらいただけ %1回）").arg(f.opened);
    }
    return {f.title, drills, mean, f.latestResult};
}

// A tick count whose ticks fall on whole days over a span of `days`, at most `most` (and eight).
int DayTicks(qint64 days, int most) {
    const qint64 kMostTicks = std::clamp<qint64>(most, 2, 8);
    if (days < kMostTicks) {
        return static_cast<int>(days + 1);
    }
    for (qint64 ticks = kMostTicks; ticks >= std::min<qint64>(4, kMostTicks); --ticks) {
        if (days % (ticks - 1) == 0) {
            return static_cast<int>(ticks);
        }
    }
    return static_cast<int>(kMostTicks);
}

// Qt Charts gives each tick's label an equal share of its axis, less its padding of 4 pixels on
// either side, and shows 「...」 for a label that does not fit that share: the ticks a length
// can carry labels of that size.
int TicksThatFit(double length, double label) {
    constexpr double kPadding = 4.0;
    return std::max(2, static_cast<int>(length / (label + 2 * kPadding + 2)));
}

// The tick interval the values asked for, kept on the value axis; and the mark of a chart
// that fits its axes whenever it is laid out.
const char* const kPreferredStep = "sansuStep";
const char* const kFitsAxes = "sansuFitsAxes";

// The points a line without markers draws: of the points that fall in one of a few thousand
// columns across the chart (no wider than a pixel of the widest chart), or share one x (a
// crowded day's last slot), the first, the lowest, the highest and the last draw the same line
// as all of them; the chart keeps far fewer points (and their outline) for years of a class.
constexpr double kDrawnColumns = 4096;
QList<QPointF> DrawnPoints(const QList<QPointF>& points) {
    QList<QPointF> drawn;
    if (points.isEmpty()) {
        return drawn;
    }
    const double left = points.front().x();
    const double width = (points.back().x() - left) / kDrawnColumns;
    const auto column = [left, width](double x) {
        return width > 0 ? std::floor((x - left) / width) : 0.0;
    };
    for (qsizetype at = 0; at < points.size();) {
        qsizetype end = at + 1;
        qsizetype low = at;
        qsizetype high = at;
        const double here = column(points[at].x());
        for (; end < points.size() &&
               (points[end].x() == points[at].x() || column(points[end].x()) == here);
             ++end) {
            low = points[end].y() < points[low].y() ? end : low;
            high = points[end].y() > points[high].y() ? end : high;
        }
        qsizetype kept = -1;
        for (const qsizetype keep : {at, std::min(low, high), std::max(low, high), end - 1}) {
            if (keep != kept) {
                drawn.append(points[keep]);
                kept = keep;
            }
        }
        at = end;
    }
    return drawn;
}

// Midnight of each day in local time, as the axis shows it. The system's zone is read once for
// a chart: asking the C library for local time checks the zone's file at every call.
class DayStarts {
public:
    qint64 Of(QDate day) {
        if (day != day_) {
            day_ = day;
            start_ = QDateTime(day, QTime(0, 0), zone_).toMSecsSinceEpoch();
        }
        return start_;
    }

private:
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    QDate day_;
    qint64 start_ = 0;
};

// What the screen last made of a record's lines, kept while the desk is loaded: the reader
// hands out the same lines while the record does not change, so opening again on them makes
// the titles, the date range and the chosen title's drills no more.
struct Derived {
    std::weak_ptr<const Module1::GradeLines> lines;
    QStringList titles;
    QDate first;
    QDate last;
    QString title; // the filter whose accepted lines follow, and its dates
    QDate from;
    QDate to;
    std::vector<std::uint32_t> accepted;
};

Derived& LastDerived() {
    static Derived derived;
    return derived;
}

// An expired memory never equals the lines, even where new lines took the old ones' place.
bool SameLines(const std::shared_ptr<const Module1::GradeLines>& lines) {
    return LastDerived().lines.lock() == lines;
}

// Smooth lines while there are few points; a dense line is drawn as fast as it can be, as
// antialiasing it costs most of an opening and shows no difference at that density.
constexpr qsizetype kSmoothPoints = 2000;

} // namespace

bool FewPoints(const QChart& chart) {
    qsizetype points = 0;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* xy = qobject_cast<QXYSeries*>(series)) {
            points += xy->count();
        }
    }
    return points <= kSmoothPoints;
}

GradeChart::GradeChart()
    : Toolkit::Screen(Toolkit::kGradeChart), path_(Module1::AppDir + kRecordName),
      lines_(std::make_shared<Module1::GradeLines>()) {
    setWindowTitle(QStringLiteral("せいせき画面"));
    SetClientSizeTwips(kDesignWidth, kDesignHeight, Border::Sizable);
    BuildControls();
}

GradeChart::~GradeChart() {
    reading_.reset();
}

void GradeChart::BuildControls() {
    table_ = new GradeTable(lines_->lines, this);
    setFont(Toolkit::ProportionalGothic(10));
    QWidget* page = NewDeskPage(this);

    heading_ = NewDeskHeading(page, QStringLiteral("せいせき"));
    // No name of its own: a screen reader reads the text, the line count included.
    status_ = NewDeskStatus(page, QStringLiteral("Label_file"));

    title_ = new QComboBox(page);
    title_->setObjectName(QStringLiteral("Combo_title"));
    NameByCaption(title_, QStringLiteral("タイトル"));
    // As wide as the longest title: the filter row goes on below where the window is narrow.
    title_->setMinimumContentsLength(12);
    title_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const DateRange range = NewDateRange(page);
    from_ = range.from;
    to_ = range.to;
    for (QDateEdit* edit : {from_, to_}) {
        connect(edit, &QDateEdit::dateChanged, this, &GradeChart::ApplyFilter);
    }
    connect(title_, &QComboBox::currentIndexChanged, this, &GradeChart::ApplyFilter);

    chart_ = new QChart;
    // Small screens leave the chart little room: the legend goes to the side, the margins go,
    // and the title is the one the title box shows.
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chartView_ = new QChartView(chart_, page);
    chartView_->setObjectName(QStringLiteral("Chart"));
    chartView_->setAccessibleName(QStringLiteral("せいせきのグラフ"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(240, 140);

    drills_ = new QTableView(page);
    drills_->setObjectName(QStringLiteral("Table_drills"));
    drills_->setAccessibleName(QStringLiteral("ドリルの一覧"));
    drills_->setModel(table_);
    // Tab moves on to the next control; the arrows move inside the table.
    drills_->setTabKeyNavigation(false);
    drills_->setSortingEnabled(true);
    drills_->sortByColumn(GradeTable::kDate, Qt::AscendingOrder);
    drills_->setSelectionBehavior(QAbstractItemView::SelectRows);
    drills_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    drills_->verticalHeader()->hide();
    // Rows of one height: with 100 000 drills the header otherwise walks every row on a change.
    drills_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    drills_->verticalHeader()->setDefaultSectionSize(drills_->fontMetrics().height() + 8);
    drills_->setWordWrap(false);
    QHeaderView* columns = drills_->horizontalHeader();
    columns->setStretchLastSection(true);
    drills_->setColumnWidth(GradeTable::kDate, 96);
    drills_->setColumnWidth(GradeTable::kKind, 72);
    drills_->setColumnWidth(GradeTable::kTitle, 180);

    figures_ = new QTableWidget(0, 4, page);
    figures_->setObjectName(QStringLiteral("Table_titles"));
    figures_->setAccessibleName(QStringLiteral("タイトルごとのまとめ"));
    figures_->setHorizontalHeaderLabels({QStringLiteral("タイトル"), QStringLiteral("回数"),
                                         QStringLiteral("平均"), QStringLiteral("さいご")});
    figures_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figures_->setTabKeyNavigation(false);
    figures_->verticalHeader()->hide();
    figures_->setWordWrap(false);
    figures_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    figures_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);

    auto* print = DeskButton(page, QStringLiteral("印刷(&P)"), "Command_print",
                             QStringLiteral("グラフと表を印刷"), 11);
    auto* pdf = DeskButton(page, QStringLiteral("PDF(&D)"), "Command_pdf",
                           QStringLiteral("グラフと表をPDFにほぞん"), 11);
    auto* csv = DeskButton(page, QStringLiteral("CSV(&C)"), "Command_csv",
                           QStringLiteral("表をCSVにほぞん"), 11);
    auto* facts = DeskButton(page, QStringLiteral("けいさん表(&K)"), "Command_facts",
                             QStringLiteral("けいさん表"), 11);
    auto* back = DeskButton(page, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 11);
    connect(facts, &QPushButton::clicked, this, [] { Toolkit::Show(Toolkit::kFactGrid); });
    connect(print, &QPushButton::clicked, this, &GradeChart::Print);
    connect(pdf, &QPushButton::clicked, this, &GradeChart::SavePdf);
    connect(csv, &QPushButton::clicked, this, &GradeChart::SaveCsv);
    connect(back, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
    });
    BackOnEscape(back);

    chartBox_ = NewChartBox(this, page, chartView_);
    auto* filters = new FlowLayout(12);
    filters->addWidget(
        SideBySide(page, {Caption(page, QStringLiteral("タイトル(&T)"), title_), title_}));
    filters->addWidget(chartBox_);
    auto* dates = SideBySide(page, {});
    AddDateRange(static_cast<QHBoxLayout*>(dates->layout()), page, {from_, to_});
    filters->addWidget(dates);

    auto* lower = new QSplitter(Qt::Horizontal, page);
    lower->addWidget(drills_);
    lower->addWidget(figures_);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    upper_ = new QSplitter(Qt::Vertical, page);
    QSplitter* upper = upper_;
    upper->addWidget(chartView_);
    upper->addWidget(lower);
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);
    upper->setChildrenCollapsible(false);

    auto* buttons = new FlowLayout;
    for (QWidget* b :
         {static_cast<QWidget*>(print), static_cast<QWidget*>(pdf), static_cast<QWidget*>(csv),
          static_cast<QWidget*>(facts), static_cast<QWidget*>(back)}) {
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(heading_);
    layout->addLayout(filters);
    layout->addWidget(upper, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    setTabOrder(title_, chartBox_);
    setTabOrder(chartBox_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, drills_);
}

void GradeChart::FormLoad() {
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(static_cast<int>(Module1::GradeFileReader::kSettleMs) + 100);
    connect(settle_, &QTimer::timeout, this, &GradeChart::Refresh);
    // The title chooses what the chart and the tables show: it stays above them.
    FitDeskToRoom(this, heading_, nullptr, status_);
    // Five drills and two titles in view however small the screen; the page scrolls first.
    KeepRows(drills_, 5, 1);
    KeepRows(figures_, 2, 1);
    FitToScreen(this);
    // The chart takes the larger part; a splitter alone would give it only its size hint.
    const int free = upper_->height() > 0 ? upper_->height() : height() / 2;
    upper_->setSizes({free * 2 / 3, free / 3});
    watcher_ = new QFileSystemWatcher(this);
    // The folder too: a record that is replaced or created anew is seen as well.
    watcher_->addPath(Module1::AppDir);
    if (QFile::exists(path_)) {
        watcher_->addPath(path_);
    }
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &GradeChart::Refresh);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &GradeChart::Refresh);
    Refresh();
    // A record read in a moment is there at the first paint; a larger one fills the screen
    // when it has been read, the screen answering meanwhile.
    if (reading_ && reading_->Wait(kFirstLookMs)) {
        TakeReading();
    }
    UpdateStatus();
    // Measured on the record as first read, its titles and status line filled.
    FitChartToRoom(chartBox_);
    title_->setFocus();
}

void GradeChart::Refresh() {
    if (watcher_ != nullptr && !watcher_->files().contains(path_) && QFile::exists(path_)) {
        watcher_->addPath(path_);
    }
    if (reading_) {
        readAgain_ = true;
        return;
    }
    readAgain_ = false;
    Module1::ReadBudget budget;
    budget.bytes = Module1::GradeFileReader::kMaxRecordBytes;
    budget.files = 1;
    reading_ = std::make_unique<Module1::RecordReading>(
        QStringLiteral("せいせき"), QStringList{path_}, budget, [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (reading_ && reading_->Finished()) {
                        TakeReading();
                    }
                },
                Qt::QueuedConnection);
        });
}

void GradeChart::TakeReading() {
    std::vector<Module1::FileReading> files = reading_->Take();
    reading_.reset();
    if (!files.empty()) {
        ShowLines(files.front());
    }
    if (readAgain_) {
        Refresh();
    }
    UpdateStatus();
}

void GradeChart::ShowLines(const Module1::FileReading& file) {
    if (file.pendingLine && settle_ != nullptr && !settle_->isActive()) {
        settle_->start();
    }
    const bool opening = generation_ < 0;
    std::shared_ptr<const Module1::GradeLines> lines =
        file.lines ? file.lines : std::make_shared<Module1::GradeLines>();
    const bool changed = file.state != state_ || lines != lines_;
    state_ = file.state;
    if (!changed) {
        return;
    }
    lines_ = std::move(lines);
    generation_ = file.generation;
    table_->SetLines(lines_->lines);
    QString chosen = title_->currentIndex() > 0 ? title_->currentText() : QString();
    if (opening) {
        // Open on the set drilled last, so the first look shows a chart; the table is filled
        // for that set alone, never for the whole record first. A drill left at once is not
        // drilled.
        const auto& all = lines_->lines;
        const auto last = std::find_if(all.rbegin(), all.rend(), [](const auto& line) {
            return line.Kind() != Module1::LineKind::GenerationError && !Module1::OnlyOpened(line);
        });
        chosen = last != all.rend() ? last->Title() : QString();
    }
    FillTitles(chosen);
    ApplyFilter();
}

void GradeChart::FillTitles(const QString& chosen) {
    const QSignalBlocker blockTitle(title_);
    title_->clear();
    title_->addItem(kAllTitles);
    const auto& lines = lines_->lines;
    Derived& derived = LastDerived();
    if (!SameLines(lines_)) {
        derived = {};
        derived.lines = lines_;
        derived.titles = Module1::TitlesOf(lines);
        if (!lines.empty()) {
            derived.first = lines.front().Date();
            derived.last = derived.first;
            for (const Module1::GradeLine& line : lines) {
                derived.first = std::min(derived.first, line.Date());
                derived.last = std::max(derived.last, line.Date());
            }
        }
    }
    title_->addItems(derived.titles);
    title_->setCurrentIndex(std::max(0, title_->findText(chosen)));

    ShowWhetherDates({from_, to_}, !lines.empty());
    if (lines.empty()) {
        // An emptied record: the next lines set the range afresh.
        firstDate_ = {};
        lastDate_ = {};
        return;
    }
    const QDate first = derived.first;
    const QDate last = derived.last;
    const QSignalBlocker blockFrom(from_);
    const QSignalBlocker blockTo(to_);
    // An end the teacher left at the record's first or last day follows the record, earlier
    // and later dates alike; an end the teacher moved stays.
    const bool followStart = !firstDate_.isValid() || from_->date() <= firstDate_;
    const bool followEnd = !lastDate_.isValid() || to_->date() >= lastDate_;
    const QDate from = from_->date();
    const QDate to = to_->date();
    from_->setDateRange(first, last);
    to_->setDateRange(first, last);
    from_->setDate(followStart ? first : std::clamp(from, first, last));
    to_->setDate(followEnd ? last : std::clamp(to, first, last));
    firstDate_ = first;
    lastDate_ = last;
}

void GradeChart::ApplyFilter() {
    const QString title = title_->currentIndex() > 0 ? title_->currentText() : QString();
    const bool haveDates = !lines_->lines.empty();
    const QDate from = haveDates ? from_->date() : QDate();
    const QDate to = haveDates ? to_->date() : QDate();
    Derived& derived = LastDerived();
    const bool known = SameLines(lines_) && derived.title == title && derived.from == from &&
                       derived.to == to && !title.isEmpty();
    table_->SetFilter(title, from, to, known ? &derived.accepted : nullptr);
    if (!known && SameLines(lines_)) {
        derived.title = title;
        derived.from = from;
        derived.to = to;
        derived.accepted = table_->Accepted();
    }
    UpdateChart();
    UpdateFigures();
}

void GradeChart::UpdateChart() {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    const QString title = table_->Title();
    if (title.isEmpty()) {
        chart_->setTitle(QStringLiteral("タイトルをえらぶと、グラフがでます"));
        chartSummary_ = chart_->title();
        chartView_->setAccessibleDescription(chartSummary_);
        return;
    }
    chart_->setTitle({});
    // The chart runs along the record's order of days, not the table's sort.
    // A drill left at once is no result: the table lists it, the chart leaves it out.
    std::vector<const Module1::GradeLine*> lines = table_->ShownLines();
    std::erase_if(lines, [](const Module1::GradeLine* line) { return Module1::OnlyOpened(*line); });
    const auto byDay = [](const Module1::GradeLine* a, const Module1::GradeLine* b) {
        return a->Date() != b->Date() ? a->Date() < b->Date() : a < b;
    };
    if (!std::is_sorted(lines.begin(), lines.end(), byDay)) {
        std::stable_sort(lines.begin(), lines.end(), byDay);
    }
    QStringList summary{title};
    summary << FillResultChart(*chart_, lines);
    chartView_->setRenderHint(QPainter::Antialiasing, FewPoints(*chart_));
    chartSummary_ = summary.join(QStringLiteral("　"));
    chartView_->setAccessibleDescription(chartSummary_);
}

QStringList FillResultChart(QChart& chart, const std::vector<const Module1::GradeLine*>& lines) {
    auto* xAxis = new QDateTimeAxis;
    auto* yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%d"));
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    int top = 0;
    bool hasScores = false;
    qint64 first = 0;
    qint64 last = 0;
    QStringList summary;
    DayStarts starts;
    // Every series in one pass over the lines: a year of a class is many lines.
    struct Building {
        QList<QPointF> points;
        double sum = 0;
        // Drills of one day spread over that day, in the record's order.
        QDate day;
        qint64 dayStart = 0;
        int sameDay = 0;
    };
    std::array<Building, std::size(kSeries)> built;
    for (const Module1::GradeLine* line : lines) {
        const Module1::LineKind lineKind = line->Kind();
        for (std::size_t k = 0; k < built.size(); ++k) {
            const SeriesKind& kind = kSeries[k];
            if (lineKind != kind.kind) {
                continue;
            }
            const int value = kind.losses ? line->Losses() : line->Value();
            if (value < 0) {
                continue;
            }
            Building& b = built[k];
            const QDate date = line->Date();
            b.sameDay = date == b.day ? b.sameDay + 1 : 0;
            if (date != b.day) {
                b.day = date;
                b.dayStart = starts.Of(date);
            }
            const qint64 x = b.dayStart + std::min(b.sameDay, 7) * kDayMs / 8;
            b.points.append(QPointF(static_cast<qreal>(x), value));
            b.sum += value;
            top = std::max(top, value);
            first = first == 0 ? x : std::min(first, x);
            last = std::max(last, x);
        }
    }
    for (std::size_t k = 0; k < built.size(); ++k) {
        const SeriesKind& kind = kSeries[k];
        const QList<QPointF>& points = built[k].points;
        const double sum = built[k].sum;
        if (points.isEmpty()) {
            continue;
        }
        const QString name = QString::fromUtf8(kind.name);
        summary << QStringLiteral("%1：%2こ、はじめ %3、さいご %4、へいきん %5")
                       .arg(name)
                       .arg(points.size())
                       .arg(points.front().y())
                       .arg(points.back().y())
                       .arg(QString::number(sum / static_cast<double>(points.size()), 'f', 1));
        auto* series = new QLineSeries;
        series->setName(name);
        // Markers only while they can be told apart.
        const bool markers = points.size() <= 400;
        series->setPointsVisible(markers);
        // One update instead of one per point.
        series->replace(markers ? points : DrawnPoints(points));
        hasScores = hasScores || kind.kind == Module1::LineKind::Score;
        chart.addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // Scores read on 0 to 100; counts, tallies and seconds on their own scale. The top leaves
    // room for a point's marker at the highest value; the ticks stay on round numbers, a dozen
    // at most.
    const int high = hasScores ? std::max(100, top) : std::max(10, top + 1);
    constexpr struct {
        int upTo;
        int step;
    } kSteps[] = {{10, 1},   {20, 2},     {50, 5},     {100, 10},  {240, 20},
                  {600, 50}, {1200, 100}, {2400, 200}, {6000, 500}};
    int step = 1000;
    for (const auto& s : kSteps) {
        if (high <= s.upTo) {
            step = s.step;
            break;
        }
    }
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(0);
    yAxis->setTickInterval(hasScores && high == 100 ? 20 : step);
    yAxis->setProperty(kPreferredStep, yAxis->tickInterval());
    yAxis->setRange(0, high + step / 2.0 + 0.5);
    if (first != 0) {
        // Whole days from the day before the first drill to the day after the last, so that
        // the ticks fall on midnights while the span is short.
        const QDate firstDay = QDateTime::fromMSecsSinceEpoch(first).date().addDays(-1);
        const QDate lastDay = QDateTime::fromMSecsSinceEpoch(last).date().addDays(1);
        xAxis->setRange(firstDay.startOfDay(), lastDay.startOfDay());
        xAxis->setTickCount(DayTicks(firstDay.daysTo(lastDay), 8));
        // Days of different years are told apart by their year.
        xAxis->setFormat(firstDay.year() != lastDay.year() ? QStringLiteral("yyyy/MM/dd")
                                                           : QStringLiteral("MM/dd"));
    }
    // Whatever size the chart takes, on a small screen, a larger scale or paper.
    if (!chart.property(kFitsAxes).toBool()) {
        chart.setProperty(kFitsAxes, true);
        QObject::connect(&chart, &QChart::plotAreaChanged, &chart,
                         [&chart] { FitAxesToChart(chart); });
    }
    FitAxesToChart(chart);
    return summary;
}

void FitAxesToChart(QChart& chart) {
    const QRectF plot = chart.plotArea();
    if (plot.height() <= 0 || plot.width() <= 0) {
        return;
    }
    for (QAbstractAxis* axis : chart.axes()) {
        if (auto* values = qobject_cast<QValueAxis*>(axis)) {
            // A label's height is its line and half a pixel of margin above and below.
            const int most =
                TicksThatFit(plot.height(), QFontMetricsF(values->labelsFont()).height() + 1);
            const double preferred = values->property(kPreferredStep).toDouble();
            double interval = preferred > 0 ? preferred : values->tickInterval();
            // The next round step whose ticks fit, from the one the values asked for.
            for (const double step : {1.0, 2.0, 5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0,
                                      500.0, 1000.0, 2000.0, 2500.0, 5000.0, 10000.0}) {
                if (step < interval) {
                    continue;
                }
                interval = step;
                if (std::floor(values->max() / step) + 1 <= most) {
                    break;
                }
            }
            if (values->tickInterval() != interval) {
                values->setTickInterval(interval);
            }
        } else if (auto* dates = qobject_cast<QDateTimeAxis*>(axis)) {
            const QString widest = QDate(2026, 12, 28).startOfDay().toString(dates->format());
            const int most = TicksThatFit(
                plot.width(), QFontMetricsF(dates->labelsFont()).horizontalAdvance(widest) + 1);
            const int ticks = DayTicks(dates->min().daysTo(dates->max()), most);
            if (dates->tickCount() != ticks) {
                dates->setTickCount(ticks);
            }
        }
    }
}

// The means cover the shown lines and so follow the title and the dates. Nothing is cleared first:
// setRowCount drops surplus rows and setItem replaces the old item of a cell, and the table
// deletes what it loses.
void GradeChart::UpdateFigures() {
    const std::vector<Module1::TitleFigures> figures =
        Module1::FiguresByTitle(table_->ShownLines());
    figures_->setRowCount(static_cast<int>(figures.size()));
    for (int r = 0; r < static_cast<int>(figures.size()); ++r) {
        const QStringList cells = FigureCells(figures[static_cast<std::size_t>(r)]);
        for (int c = 0; c < cells.size(); ++c) {
            figures_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
}

void GradeChart::UpdateStatus() {
    // The file's name is enough on the screen; the settings menu shows the folder, and the
    // tooltip the whole path.
    status_->setToolTip(path_);
    if (generation_ < 0) {
        status_->setText(kRecordName + QStringLiteral("　よみこみ中…"));
        return;
    }
    const Module1::GradeLines& lines = *lines_;
    switch (state_) {
    case Module1::RecordState::Missing:
        status_->setText(kRecordName + QStringLiteral("　がありません"));
        return;
    case Module1::RecordState::NotRegular:
        status_->setText(kRecordName + QStringLiteral("　はふつうのファイルではありません"));
        return;
    case Module1::RecordState::TooLarge:
    case Module1::RecordState::LeftOut:
        status_->setText(kRecordName + QStringLiteral("　は大きすぎてよめません"));
        return;
    case Module1::RecordState::Unreadable:
        status_->setText(kRecordName + QStringLiteral("　をよめません"));
        return;
    case Module1::RecordState::Read:
    case Module1::RecordState::Stopped:
        break;
    }
    QString text = kRecordName + QStringLiteral("　%1行").arg(lines.lines.size());
    if (lines.unreadable > 0) {
        text += QStringLiteral("　よめない行 %1").arg(lines.unreadable);
    }
    if (state_ == Module1::RecordState::Stopped) {
        text += QStringLiteral("　（とちゅうまで）");
    }
    if (reading_) {
        text += QStringLiteral("　よみこみ中…");
    }
    status_->setText(text);
}

// Collects what the screen shows for both painting and counting pages. The content refers to this
// screen, its model and the record's lines by pointer, so it is meant for use at once: PaintReport
// and ReportPages each build a new one, and none may be kept across a Refresh.
ReportContent GradeChart::Report() const {
    ReportContent content;
    const QString title = table_->Title();
    content.heading = title.isEmpty() ? QStringLiteral("せいせき") : title;
    const std::vector<const Module1::GradeLine*> lines = table_->ShownLines();
    const QString format = QStringLiteral("yyyy/MM/dd");
    // The period is the one in the date boxes, which can be wider than the days of the drills
    // listed.
    content.range = lines.empty()
                        ? QStringLiteral("期間　なし")
                        : QStringLiteral("期間　%1 〜 %2")
                              .arg(from_->date().toString(format), to_->date().toString(format));
    content.printed = QStringLiteral("印刷日　") + Module1::Today().toString(format);
    // Without a title the chart view holds just its prompt, so the report goes without a chart.
    if (!title.isEmpty()) {
        content.chart = [this](QPainter& painter, const QRect& rect) {
            chartView_->render(&painter, rect);
        };
    }
    // The row functions run after this method has returned, so they share ownership of the lists;
    // copying such a function then does not copy the list.
    auto figures =
        std::make_shared<std::vector<Module1::TitleFigures>>(Module1::FiguresByTitle(lines));
    content.tables.push_back(ReportTable{
        {QStringLiteral("タイトル"), QStringLiteral("回数"), QStringLiteral("平均"),
         QStringLiteral("さいご")},
        {0.0, 0.36, 0.44, 0.52},
        static_cast<int>(figures->size()),
        [figures](int r) { return FigureCells((*figures)[static_cast<std::size_t>(r)]); }});
    auto shown = std::make_shared<std::vector<const Module1::GradeLine*>>(lines);
    const GradeTable* table = table_;
    content.tables.push_back(
        ReportTable{{QStringLiteral("日付"), QStringLiteral("種類"), QStringLiteral("タイトル"),
                     QStringLiteral("結果")},
                    {0.0, 0.13, 0.23, 0.5},
                    static_cast<int>(shown->size()),
                    [shown, table, format](int r) {
                        // The kind is worded by the table model, as in the CSV, so paper and file
                        // use the same terms.
                        const Module1::GradeLine& line = *(*shown)[static_cast<std::size_t>(r)];
                        return QStringList{line.Date().toString(format), table->KindOf(line),
                                           line.Title(), line.Result()};
                    }});
    return content;
}

bool GradeChart::PaintReport(QPagedPaintDevice& device) {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // function of the namespace.
    return Teacher::PaintReport(device, Report());
}

// The count needs the content alone and no device, so Print can ask its question before a printer
// comes into play.
int GradeChart::ReportPages() const {
    return ReportPageCount(Report());
}

// Takes the shown lines, so the filter on the screen applies to the file as well.
QString GradeChart::CsvOfShown() const {
    return Module1::CsvText(table_->ShownLines(), [this](const Module1::GradeLine& line) {
        return table_->KindOf(line);
    });
}

void GradeChart::Print() {
    if (!MayPrintPages(ReportPages())) {
        return;
    }
    OpenPrintPreview(this, QStringLiteral("せいせき"),
                     [this](QPrinter* printer) { PaintReport(*printer); });
}

void GradeChart::SavePdf() {
    // The PDF is painted in memory by the same PaintReport as the printout and handed on as bytes,
    // separate from the choice of a file.
    SaveAs(this, QStringLiteral("seiseki.pdf"), QStringLiteral("PDF (*.pdf)"), [this] {
        return PdfInMemory(QStringLiteral("せいせき"),
                           [this](QPagedPaintDevice& device) { return PaintReport(device); });
    });
}

void GradeChart::SaveCsv() {
    // Making the text has no failure to report, unlike painting a PDF, so the optional holds bytes
    // in every case.
    SaveAs(this, QStringLiteral("seiseki.csv"), QStringLiteral("CSV (*.csv)"),
           [this] { return std::optional(CsvFileBytes(CsvOfShown())); });
}

} // namespace Teacher
