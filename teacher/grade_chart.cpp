#include "teacher/grade_chart.h"

#include "settings/settings_state.h"
#include "teacher/desk_controls.h"
#include "teacher/grade_table.h"
#include "teacher/teacher_output.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileSystemWatcher>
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
#include <QValueAxis>

namespace Teacher {

namespace {

const QString kRecordName = QStringLiteral("seiseki.txt");
const QString kAllTitles = QStringLiteral("（すべて）");
constexpr int kDesignWidth = 14400; // twips
constexpr int kDesignHeight = 10200;
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// One series per kind of result: scores, counts and the how-many tally.
struct SeriesKind {
    const char* name;
    Grades::LineKind kind;
    bool losses;
};
constexpr SeriesKind kSeries[] = {
    {"てん", Grades::LineKind::Score, false},
    {"かい", Grades::LineKind::Count, false},
    {"しょう", Grades::LineKind::Text, false},
    {"ぱい", Grades::LineKind::Text, true},
};

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A tick count whose ticks fall on whole days over a span of `days`, at most eight.
int DayTicks(qint64 days) {
    constexpr qint64 kMostTicks = 8;
    if (days < kMostTicks) {
        return static_cast<int>(days + 1);
    }
    for (qint64 ticks = kMostTicks; ticks >= 4; --ticks) {
        if (days % (ticks - 1) == 0) {
            return static_cast<int>(ticks);
        }
    }
    return static_cast<int>(kMostTicks);
}

} // namespace

GradeChart::GradeChart()
    : Toolkit::Screen(Toolkit::kGradeChart), reader_(Module1::AppDir + kRecordName) {
    setWindowTitle(QStringLiteral("せいせき画面"));
    SetClientSizeTwips(kDesignWidth, kDesignHeight, Border::Sizable);
    BuildControls();
}

void GradeChart::BuildControls() {
    table_ = new GradeTable(reader_.Lines().lines, this);
    filter_ = new GradeFilter(table_);
    setFont(Toolkit::ProportionalGothic(10));

    auto* heading = Toolkit::NewLabel(this, QStringLiteral("Label1"), QStringLiteral("せいせき"),
                                      Toolkit::ProportionalGothic(16, true));
    status_ =
        Toolkit::NewLabel(this, QStringLiteral("Label_file"), {}, Toolkit::ProportionalGothic(10));
    status_->setAccessibleName(QStringLiteral("せいせきファイル"));
    status_->setWordWrap(true);

    title_ = new QComboBox(this);
    title_->setObjectName(QStringLiteral("Combo_title"));
    title_->setAccessibleName(QStringLiteral("タイトル"));
    title_->setMinimumContentsLength(12);
    title_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    from_ = new QDateEdit(this);
    from_->setObjectName(QStringLiteral("Date_from"));
    from_->setAccessibleName(QStringLiteral("いつから"));
    to_ = new QDateEdit(this);
    to_->setObjectName(QStringLiteral("Date_to"));
    to_->setAccessibleName(QStringLiteral("いつまで"));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        connect(edit, &QDateEdit::dateChanged, this, &GradeChart::ApplyFilter);
    }
    connect(title_, &QComboBox::currentIndexChanged, this, &GradeChart::ApplyFilter);

    chart_ = new QChart;
    // Small screens leave the chart little room: the legend goes to the side, the margins go,
    // and the title is the one the title box shows.
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("Chart"));
    chartView_->setAccessibleName(QStringLiteral("せいせきのグラフ"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(240, 200);

    drills_ = new QTableView(this);
    drills_->setObjectName(QStringLiteral("Table_drills"));
    drills_->setAccessibleName(QStringLiteral("ドリルの一覧"));
    drills_->setModel(filter_);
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

    figures_ = new QTableWidget(0, 4, this);
    figures_->setObjectName(QStringLiteral("Table_titles"));
    figures_->setAccessibleName(QStringLiteral("タイトルごとのまとめ"));
    figures_->setHorizontalHeaderLabels({QStringLiteral("タイトル"), QStringLiteral("回数"),
                                         QStringLiteral("平均"), QStringLiteral("さいご")});
    figures_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figures_->verticalHeader()->hide();
    figures_->setWordWrap(false);
    figures_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    figures_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);

    auto* print = DeskButton(this, QStringLiteral("印刷(&P)"), "Command_print",
                             QStringLiteral("グラフと表を印刷"), 11);
    auto* pdf = DeskButton(this, QStringLiteral("PDF(&D)"), "Command_pdf",
                           QStringLiteral("グラフと表をPDFにほぞん"), 11);
    auto* csv = DeskButton(this, QStringLiteral("CSV(&C)"), "Command_csv",
                           QStringLiteral("表をCSVにほぞん"), 11);
    auto* back = DeskButton(this, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 11);
    connect(print, &QPushButton::clicked, this, &GradeChart::Print);
    connect(pdf, &QPushButton::clicked, this, &GradeChart::SavePdf);
    connect(csv, &QPushButton::clicked, this, &GradeChart::SaveCsv);
    connect(back, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(QStringLiteral("設定メニュー"));
    });

    auto* filters = new QHBoxLayout;
    filters->addWidget(Caption(this, QStringLiteral("タイトル(&T)"), title_));
    filters->addWidget(title_, 1);
    filters->addWidget(Caption(this, QStringLiteral("日付(&F)"), from_));
    filters->addWidget(from_);
    filters->addWidget(new QLabel(QStringLiteral("〜"), this));
    filters->addWidget(to_);

    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(drills_);
    lower->addWidget(figures_);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    upper_ = new QSplitter(Qt::Vertical, this);
    QSplitter* upper = upper_;
    upper->addWidget(chartView_);
    upper->addWidget(lower);
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 2);
    upper->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    for (QWidget* b : {static_cast<QWidget*>(print), static_cast<QWidget*>(pdf),
                       static_cast<QWidget*>(csv), static_cast<QWidget*>(back)}) {
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(filters);
    layout->addWidget(upper, 1);
    layout->addLayout(buttons);
    setTabOrder(title_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, drills_);
}

void GradeChart::FormLoad() {
    FitToScreen(this);
    // The chart takes the larger part; a splitter alone would give it only its size hint.
    upper_->setSizes({height() * 2 / 3, height() / 3});
    watcher_ = new QFileSystemWatcher(this);
    // The folder too: a record that is replaced or created anew is seen as well.
    watcher_->addPath(Module1::AppDir);
    if (QFile::exists(reader_.Path())) {
        watcher_->addPath(reader_.Path());
    }
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &GradeChart::Refresh);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &GradeChart::Refresh);
    Refresh();
    // Open on the set drilled last, so the first look shows a chart.
    const auto& lines = reader_.Lines().lines;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->kind != Grades::LineKind::GenerationError) {
            title_->setCurrentIndex(title_->findText(it->title));
            break;
        }
    }
    title_->setFocus();
}

void GradeChart::Refresh() {
    if (watcher_ != nullptr && !watcher_->files().contains(reader_.Path()) &&
        QFile::exists(reader_.Path())) {
        watcher_->addPath(reader_.Path());
    }
    if (!reader_.Read()) {
        UpdateStatus();
        return;
    }
    table_->Grow();
    FillTitles();
    UpdateStatus();
    ApplyFilter();
}

void GradeChart::FillTitles() {
    const QString chosen = title_->currentIndex() > 0 ? title_->currentText() : QString();
    const QSignalBlocker blockTitle(title_);
    title_->clear();
    title_->addItem(kAllTitles);
    title_->addItems(Grades::TitlesOf(reader_.Lines().lines));
    title_->setCurrentIndex(std::max(0, title_->findText(chosen)));

    const auto& lines = reader_.Lines().lines;
    if (lines.empty()) {
        return;
    }
    QDate first = lines.front().date;
    QDate last = first;
    for (const Grades::GradeLine& line : lines) {
        first = std::min(first, line.date);
        last = std::max(last, line.date);
    }
    const QSignalBlocker blockFrom(from_);
    const QSignalBlocker blockTo(to_);
    const bool followEnd = !lastDate_.isValid() || to_->date() >= lastDate_;
    const bool followStart = !lastDate_.isValid();
    from_->setDateRange(first, last);
    to_->setDateRange(first, last);
    if (followStart) {
        from_->setDate(first);
    }
    if (followEnd) {
        to_->setDate(last);
    }
    lastDate_ = last;
}

void GradeChart::ApplyFilter() {
    const QString title = title_->currentIndex() > 0 ? title_->currentText() : QString();
    const bool haveDates = !reader_.Lines().lines.empty();
    filter_->SetFilter(title, haveDates ? from_->date() : QDate(),
                       haveDates ? to_->date() : QDate());
    UpdateChart();
    UpdateFigures();
}

void GradeChart::UpdateChart() {
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    const QString title = filter_->Title();
    if (title.isEmpty()) {
        chart_->setTitle(QStringLiteral("タイトルをえらぶと、グラフがでます"));
        return;
    }
    chart_->setTitle({});
    FillResultChart(*chart_, filter_->ShownLines());
}

void FillResultChart(QChart& chart, const std::vector<const Grades::GradeLine*>& lines) {
    auto* xAxis = new QDateTimeAxis;
    xAxis->setFormat(QStringLiteral("MM/dd"));
    auto* yAxis = new QValueAxis;
    yAxis->setLabelFormat(QStringLiteral("%d"));
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    int top = 0;
    bool hasScores = false;
    qint64 first = 0;
    qint64 last = 0;
    for (const SeriesKind& kind : kSeries) {
        auto* series = new QLineSeries;
        series->setName(QString::fromUtf8(kind.name));
        series->setPointsVisible(true);
        // Drills of one day spread over that day, in the record's order.
        QDate day;
        int sameDay = 0;
        for (const Grades::GradeLine* line : lines) {
            const int value = kind.losses ? line->losses : line->value;
            if (line->kind != kind.kind || value < 0) {
                continue;
            }
            sameDay = line->date == day ? sameDay + 1 : 0;
            day = line->date;
            const qint64 x = line->date.startOfDay().toMSecsSinceEpoch() + sameDay * kDayMs / 8;
            series->append(static_cast<qreal>(x), value);
            top = std::max(top, value);
            first = first == 0 ? x : std::min(first, x);
            last = std::max(last, x);
        }
        if (series->count() == 0) {
            delete series;
            continue;
        }
        hasScores = hasScores || kind.kind == Grades::LineKind::Score;
        chart.addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // Scores read on 0 to 100; counts and tallies on their own scale.
    yAxis->setRange(0, hasScores ? std::max(100, top) : std::max(10, top + 1));
    yAxis->applyNiceNumbers();
    if (first != 0) {
        // Whole days from the day before the first drill to the day after the last, so that
        // the ticks fall on midnights while the span is short.
        const QDate firstDay = QDateTime::fromMSecsSinceEpoch(first).date().addDays(-1);
        const QDate lastDay = QDateTime::fromMSecsSinceEpoch(last).date().addDays(1);
        xAxis->setRange(firstDay.startOfDay(), lastDay.startOfDay());
        xAxis->setTickCount(DayTicks(firstDay.daysTo(lastDay)));
    }
}

void GradeChart::UpdateFigures() {
    std::vector<Grades::GradeLine> shown;
    for (const Grades::GradeLine* line : filter_->ShownLines()) {
        shown.push_back(*line);
    }
    const std::vector<Grades::TitleFigures> figures = Grades::FiguresByTitle(shown);
    figures_->setRowCount(static_cast<int>(figures.size()));
    for (int r = 0; r < static_cast<int>(figures.size()); ++r) {
        const Grades::TitleFigures& f = figures[static_cast<std::size_t>(r)];
        const QStringList cells{f.title, QString::number(f.drills),
                                f.withValue > 0 ? QString::number(f.mean, 'f', 1) : QString(),
                                f.latestResult};
        for (int c = 0; c < cells.size(); ++c) {
            figures_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
}

void GradeChart::UpdateStatus() {
    // The file's name is enough on the screen; the settings menu shows the folder, and the
    // tooltip the whole path.
    status_->setToolTip(reader_.Path());
    const Grades::GradeLines& lines = reader_.Lines();
    if (!reader_.Exists()) {
        status_->setText(kRecordName + QStringLiteral("　がありません"));
        return;
    }
    QString text = kRecordName + QStringLiteral("　%1行").arg(lines.lines.size());
    if (lines.unreadable > 0) {
        text += QStringLiteral("　よめない行 %1").arg(lines.unreadable);
    }
    status_->setText(text);
}

bool GradeChart::PaintReport(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const int w = painter.device()->width();
    const int h = painter.device()->height();
    const double mm = painter.device()->logicalDpiY() / 25.4;
    const auto lines = filter_->ShownLines();
    painter.setFont(Toolkit::ProportionalGothic(16, true));
    const QString heading =
        filter_->Title().isEmpty() ? QStringLiteral("せいせき") : filter_->Title();
    painter.drawText(QRect(0, 0, w, static_cast<int>(10 * mm)), Qt::AlignLeft, heading);
    int y = static_cast<int>(12 * mm);
    if (!filter_->Title().isEmpty()) {
        const QRect chartRect(0, y, w, static_cast<int>(h * 0.4));
        chartView_->render(&painter, chartRect);
        y = chartRect.bottom() + static_cast<int>(5 * mm);
    }
    painter.setFont(Toolkit::ProportionalGothic(10));
    const int rowH = static_cast<int>(6.5 * mm);
    const std::array<double, 4> columns{0.0, 0.18, 0.36, 0.72};
    for (const Grades::GradeLine* line : lines) {
        if (y + rowH > h) {
            device.newPage();
            y = 0;
        }
        const QStringList cells{line->date.toString(QStringLiteral("yyyy/MM/dd")),
                                table_->KindOf(*line), line->title, line->result};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int x = static_cast<int>(columns[c] * w);
            const int right = c + 1 < columns.size() ? static_cast<int>(columns[c + 1] * w) : w;
            painter.drawText(QRect(x, y, right - x, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                             cells[static_cast<int>(c)]);
        }
        y += rowH;
    }
    return painter.end();
}

QString GradeChart::CsvOfShown() const {
    return Grades::CsvText(filter_->ShownLines(),
                           [this](const Grades::GradeLine& line) { return table_->KindOf(line); });
}

void GradeChart::Print() {
    OpenPrintPreview(this, QStringLiteral("せいせき"),
                     [this](QPrinter* printer) { PaintReport(*printer); });
}

void GradeChart::SavePdf() {
    const QString path =
        ChooseSaveFile(this, QStringLiteral("seiseki.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    QPdfWriter writer(path);
    writer.setResolution(300);
    if (!PaintReport(writer)) {
        ReportNotSaved(path);
    }
}

void GradeChart::SaveCsv() {
    const QString path =
        ChooseSaveFile(this, QStringLiteral("seiseki.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    // The byte order mark tells spreadsheets the text is UTF-8.
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + CsvOfShown().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        ReportNotSaved(path);
    }
}

} // namespace Teacher
