#include "teacher/class_view.h"

#include "records/grade_figures.h"
#include "records/grade_kinds.h"
#include "records/grade_record.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/class_folders.h"
#include "teacher/class_report.h"
#include "teacher/combo_accessible.h"
#include "teacher/desk_controls.h"
#include "teacher/grade_chart.h"
#include "teacher/teacher_output.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace Teacher {

namespace {

constexpr int kDesignWidth = 14400; // twips
// How long an opening waits for its reading before it shows the grid empty, and how often a
// long reading shows what it has so far.
constexpr int kFirstLookMs = 100;
constexpr qint64 kPartShownMs = 300;
// The records not read that the status line's tooltip names; the line counts them all.
constexpr qsizetype kNamedFiles = 20;
constexpr int kDesignHeight = 10200;

struct BandLook {
    Module1::MeanBand band;
    Toolkit::BgrColor colour;
    const char* meaning;
};
constexpr BandLook kBands[] = {
    {Module1::MeanBand::Good, Toolkit::kPaleGreen, "80点以上"},
    {Module1::MeanBand::Fair, Toolkit::kPaleYellow, "60〜79点"},
    {Module1::MeanBand::Low, Toolkit::kRose, "60点未満"},
};

// Why a record that is there was not read; empty for one that was, or is not there.
QString RefusalText(Module1::RecordState state) {
    switch (state) {
    case Module1::RecordState::TooLarge:
        return QStringLiteral("大きすぎる");
    case Module1::RecordState::NotRegular:
        return QStringLiteral("ふつうのファイルではない");
    case Module1::RecordState::Unreadable:
        return QStringLiteral("よめない");
    default:
        return {};
    }
}

const BandLook* LookOf(Module1::MeanBand band) {
    for (const BandLook& look : kBands) {
        if (look.band == band) {
            return &look;
        }
    }
    return nullptr;
}

} // namespace

ClassView::ClassView() : Toolkit::Screen(Toolkit::kClassView) {
    setWindowTitle(QStringLiteral("クラス画面"));
    SetClientSizeTwips(kDesignWidth, kDesignHeight, Border::Sizable);
    titleKinds_ = Module1::KindsOfSettingsTitles();
    BuildControls();
}

ClassView::~ClassView() {
    reading_.reset();
}

void ClassView::BuildControls() {
    setFont(Toolkit::ProportionalGothic(10));
    auto* heading = Toolkit::NewLabel(this, QStringLiteral("Label1"), QStringLiteral("クラス"),
                                      Toolkit::ProportionalGothic(16, true));
    status_ = Toolkit::NewLabel(this, QStringLiteral("Label_status"), {},
                                Toolkit::ProportionalGothic(10));
    status_->setWordWrap(true);

    columns_ = new QComboBox(this);
    columns_->setObjectName(QStringLiteral("Combo_columns"));
    NameByCaption(columns_, QStringLiteral("列"));
    columns_->addItems({QStringLiteral("タイトルごと"), QStringLiteral("しゅるいごと")});
    connect(columns_, &QComboBox::currentIndexChanged, this, &ClassView::FillGrid);
    const DateRange range = NewDateRange(this);
    from_ = range.from;
    to_ = range.to;
    for (QDateEdit* edit : {from_, to_}) {
        connect(edit, &QDateEdit::dateChanged, this, &ClassView::FillGrid);
    }

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("Table_class"));
    table_->setAccessibleName(QStringLiteral("クラスの表"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table; the arrows move inside it.
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(2 * table_->fontMetrics().height() + 8);
    table_->horizontalHeader()->setDefaultSectionSize(132);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { ShowCell(row, column); });

    // The colours and the marks that say the same, for the screen and for a black print.
    auto* legend = new QHBoxLayout;
    int index = 0;
    for (const BandLook& look : kBands) {
        auto* swatch =
            Toolkit::NewLabel(this, Toolkit::IndexedName("Label_legend", index++),
                              BandMark(look.band) + u' ' + QString::fromUtf8(look.meaning),
                              Toolkit::ProportionalGothic(10));
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, Toolkit::Bgr(look.colour));
        palette.setColor(QPalette::WindowText, Qt::black);
        swatch->setPalette(palette);
        swatch->setContentsMargins(6, 2, 6, 2);
        legend->addWidget(swatch);
    }
    legend->addWidget(
        Toolkit::NewLabel(this, QStringLiteral("Label_legend_note"),
                          QStringLiteral("しるしと色は平均点（かい・しょうの列は色なし）"
                                         "　セル：平均／回数・さいご"),
                          Toolkit::ProportionalGothic(10)));
    legend->addStretch(1);

    cell_ = Toolkit::NewLabel(this, QStringLiteral("Label_cell"), {},
                              Toolkit::ProportionalGothic(10, true));
    chartView_ = new QChartView(new QChart, this);
    chartView_->setObjectName(QStringLiteral("Chart"));
    chartView_->setAccessibleName(QStringLiteral("えらんだセルのグラフ"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(240, 160);
    auto* chartPane = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(cell_);
    chartLayout->addWidget(chartView_, 1);

    auto* folders = DeskButton(this, QStringLiteral("フォルダ(&O)"), "Command_folders",
                               QStringLiteral("ほかのデータフォルダ"), 11);
    auto* print = DeskButton(this, QStringLiteral("印刷(&P)"), "Command_print",
                             QStringLiteral("えらんだ子のレポートを印刷"), 11);
    auto* pdf = DeskButton(this, QStringLiteral("PDF(&D)"), "Command_pdf",
                           QStringLiteral("えらんだ子のレポートをPDFにほぞん"), 11);
    auto* csv = DeskButton(this, QStringLiteral("CSV(&C)"), "Command_csv",
                           QStringLiteral("表をCSVにほぞん"), 11);
    auto* back = DeskButton(this, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 11);
    connect(folders, &QPushButton::clicked, this, &ClassView::EditFolders);
    connect(print, &QPushButton::clicked, this, &ClassView::Print);
    connect(pdf, &QPushButton::clicked, this, &ClassView::SavePdf);
    connect(csv, &QPushButton::clicked, this, &ClassView::SaveCsv);
    connect(back, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
    });

    auto* filters = new QHBoxLayout;
    filters->addWidget(Caption(this, QStringLiteral("列(&L)"), columns_));
    filters->addWidget(columns_);
    filters->addSpacing(16);
    AddDateRange(filters, this, {from_, to_});
    filters->addStretch(1);

    split_ = new QSplitter(Qt::Vertical, this);
    split_->addWidget(table_);
    split_->addWidget(chartPane);
    split_->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    for (QWidget* b :
         {static_cast<QWidget*>(folders), static_cast<QWidget*>(print), static_cast<QWidget*>(pdf),
          static_cast<QWidget*>(csv), static_cast<QWidget*>(back)}) {
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(filters);
    layout->addLayout(legend);
    layout->addWidget(split_, 1);
    layout->addLayout(buttons);
    setTabOrder(columns_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, table_);
}

void ClassView::FormLoad() {
    FitToScreen(this);
    // The grid takes the larger part; a splitter alone would give it only its size hint.
    split_->setSizes({height() * 3 / 5, height() * 2 / 5});
    Reload();
    table_->setFocus();
}

void ClassView::Reload() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    readAgain_ = false;
    folders_ = Module1::AllRecordFolders(Module1::AppDir);
    missingFolders_.clear();
    for (const QString& folder : folders_) {
        if (!QFileInfo(folder).isDir()) {
            missingFolders_ << folder;
        }
    }
    members_ = Module1::LoadClassList(Module1::AppDir);
    files_.clear();
    reading_ = std::make_unique<Module1::RecordReading>(
        QStringLiteral("クラス"), Module1::ClassRecordPaths(members_, folders_),
        Module1::ReadBudget{},
        [this] { QMetaObject::invokeMethod(this, &ClassView::TakeReading, Qt::QueuedConnection); });
    if (reading_->Wait(kFirstLookMs)) {
        // A class read in a moment is shown whole at once, without a passing empty grid.
        TakeReading();
    }
    UpdateStatus();
}

void ClassView::TakeReading() {
    if (!reading_) {
        return;
    }
    std::vector<Module1::FileReading> more = reading_->Take();
    std::move(more.begin(), more.end(), std::back_inserter(files_));
    const bool finished = reading_->Finished();
    const qint64 now = Module1::SteadyMs();
    if (finished) {
        reading_.reset();
    } else if (more.empty() || now - shownAt_ < kPartShownMs) {
        UpdateStatus();
        return;
    }
    shownAt_ = now;
    ShowRecords();
    if (finished) {
        WatchRecords();
        if (readAgain_) {
            Reload();
        }
    }
}

void ClassView::ShowRecords() {
    records_ = Module1::MergeClassRecords(members_, files_);
    const Module1::DateRange dates = Module1::DatesOf(records_);
    {
        // An end the teacher left at the records' edge follows the records; one moved stays.
        const bool followFrom = !recordDates_.from.isValid() || from_->date() <= recordDates_.from;
        const bool followTo = !recordDates_.to.isValid() || to_->date() >= recordDates_.to;
        const QSignalBlocker blockFrom(from_);
        const QSignalBlocker blockTo(to_);
        if (dates.from.isValid()) {
            from_->setDateRange(dates.from, dates.to);
            to_->setDateRange(dates.from, dates.to);
            if (followFrom) {
                from_->setDate(dates.from);
            }
            if (followTo) {
                to_->setDate(dates.to);
            }
        }
        from_->setEnabled(dates.from.isValid());
        to_->setEnabled(dates.from.isValid());
        recordDates_ = dates;
    }
    FillGrid();
    UpdateStatus();
}

void ClassView::WatchRecords() {
    if (watcher_ == nullptr) {
        watcher_ = new QFileSystemWatcher(this);
        // A drill's append, a record or list replaced, a child's first record: one reading
        // after the burst.
        reloadSoon_ = new QTimer(this);
        reloadSoon_->setSingleShot(true);
        reloadSoon_->setInterval(200);
        connect(reloadSoon_, &QTimer::timeout, this, &ClassView::Reload);
        connect(watcher_, &QFileSystemWatcher::fileChanged, reloadSoon_,
                qOverload<>(&QTimer::start));
        connect(watcher_, &QFileSystemWatcher::directoryChanged, reloadSoon_,
                qOverload<>(&QTimer::start));
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
    QStringList paths;
    for (const QString& folder : folders_) {
        paths << folder << QDir(folder).filePath(Module1::kChildRecordFolder);
    }
    // The records read; a record left out of the reading is not followed either.
    for (const Module1::FileReading& file : files_) {
        if (file.state == Module1::RecordState::Read) {
            paths << file.path;
        }
    }
    QStringList existing;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            existing << path;
        }
    }
    if (!existing.isEmpty()) {
        watcher_->addPaths(existing);
    }
}

Module1::DateRange ClassView::Range() const {
    if (!from_->isEnabled()) {
        return {};
    }
    return {from_->date(), to_->date()};
}

Module1::ClassColumns ClassView::Columns() const {
    return columns_->currentIndex() == 1 ? Module1::ClassColumns::ByKind
                                         : Module1::ClassColumns::ByTitle;
}

void ClassView::FillGrid() {
    // The chosen cell stays on its child and, where it is still shown, its column.
    const int row = table_->currentRow();
    const QString column = table_->currentColumn() > kNameColumn
                               ? grid_.columns.value(table_->currentColumn() - 1)
                               : QString();
    grid_ = Module1::SummariseClass(records_, Columns(), Range(), titleKinds_);

    const QSignalBlocker block(table_);
    table_->clear();
    table_->setRowCount(static_cast<int>(records_.size()));
    table_->setColumnCount(static_cast<int>(grid_.columns.size()) + 1);
    table_->setHorizontalHeaderLabels(QStringList{QStringLiteral("名前")} + grid_.columns);
    for (int c = 1; c < table_->columnCount(); ++c) {
        // A long title is cut in its narrow column.
        table_->horizontalHeaderItem(c)->setToolTip(grid_.columns[c - 1]);
    }
    for (int r = 0; r < static_cast<int>(records_.size()); ++r) {
        const Module1::ChildRecord& record = records_[static_cast<std::size_t>(r)];
        const QString child = Module1::ChildLabel(record.member);
        auto* name = new QTableWidgetItem(child);
        if (record.files == 0) {
            name->setToolTip(QStringLiteral("きろくのファイルがありません"));
        }
        table_->setItem(r, kNameColumn, name);
        const auto& cells = grid_.cells[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Module1::TitleFigures& f = cells[c];
            auto* item = new QTableWidgetItem;
            if (f.drills == 0) {
                item->setData(Qt::AccessibleTextRole,
                              child + QStringLiteral("、") + f.title + QStringLiteral("、なし"));
                table_->setItem(r, static_cast<int>(c) + 1, item);
                continue;
            }
            const Module1::MeanBand band = Module1::BandOf(f, grid_.scored[c]);
            const QString mean = f.withValue > 0 ? Module1::MeanTextOf(f) : QStringLiteral("—");
            const QString mark = BandMark(band);
            // A square's cell: the mean time above, the best time beside the count.
            const QString best = f.best >= 0 ? Module1::BestTextOf(f) : QString();
            const QString second =
                best.isEmpty() ? QStringLiteral("%1回・%2").arg(f.drills).arg(f.latestResult)
                               : QStringLiteral("%1回・ベスト %2").arg(f.drills).arg(best);
            const QString bestPart =
                best.isEmpty() ? QString() : QStringLiteral("　ベスト ") + best;
            item->setText((mark.isEmpty() ? mean : mark + u' ' + mean) + u'\n' + second);
            item->setToolTip(QStringLiteral("%1\n%2\n回数 %3　平均 %4%5　さいご %6")
                                 .arg(child, f.title)
                                 .arg(f.drills)
                                 .arg(mean, bestPart, f.latestResult));
            item->setData(Qt::AccessibleTextRole,
                          QStringLiteral("%1、%2、%3回、平均 %4%5%6、さいご %7")
                              .arg(child, f.title)
                              .arg(f.drills)
                              .arg(mean,
                                   LookOf(band) != nullptr
                                       ? QStringLiteral("（") +
                                             QString::fromUtf8(LookOf(band)->meaning) +
                                             QStringLiteral("）")
                                       : QString(),
                                   best.isEmpty() ? QString() : QStringLiteral("、ベスト ") + best,
                                   f.latestResult));
            if (const BandLook* look = LookOf(band)) {
                item->setBackground(Toolkit::Bgr(look->colour));
                item->setForeground(Qt::black);
            }
            table_->setItem(r, static_cast<int>(c) + 1, item);
        }
    }
    table_->setColumnWidth(kNameColumn, 180);
    const int newColumn = column.isEmpty() ? -1 : static_cast<int>(grid_.columns.indexOf(column));
    if (row >= 0 && row < table_->rowCount()) {
        table_->setCurrentCell(row, newColumn >= 0 ? newColumn + 1 : kNameColumn);
    } else if (table_->rowCount() > 0) {
        // A first look shows a chart.
        table_->setCurrentCell(0, table_->columnCount() > 1 ? 1 : kNameColumn);
    }
    ShowCell(table_->currentRow(), table_->currentColumn());
}

void ClassView::ShowCell(int row, int column) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(2, 2, 2, 2));
    const bool cell = row >= 0 && row < static_cast<int>(records_.size()) && column > kNameColumn &&
                      column <= grid_.columns.size();
    QString told;
    if (cell) {
        const Module1::ChildRecord& record = records_[static_cast<std::size_t>(row)];
        const QString title = grid_.columns[column - 1];
        const auto lines = Module1::CellLines(record, title, Columns(), Range(), titleKinds_);
        cell_->setText(QStringLiteral("%1　—　%2（%3回）")
                           .arg(Module1::ChildLabel(record.member), title)
                           .arg(lines.size()));
        if (!lines.empty()) {
            FillResultChart(*chart, lines);
            chartView_->setRenderHint(QPainter::Antialiasing, FewPoints(*chart));
        }
        // A screen reader hears the points in order, as the eye follows the line.
        QStringList results;
        for (const Module1::GradeLine* line : lines) {
            results << line->Date().toString(QStringLiteral("M/d")) + u' ' + line->Result();
        }
        told = cell_->text() + QStringLiteral("：") + results.join(QStringLiteral("、"));
    } else {
        cell_->setText(QStringLiteral("表のセルをえらぶと、その子のそのタイトルのグラフがでます"));
        told = cell_->text();
    }
    chartView_->setAccessibleDescription(told);
    QChart* old = chartView_->chart();
    chartView_->setChart(chart);
    delete old;
}

QChart* ClassView::Chart() const {
    return chartView_->chart();
}

void ClassView::UpdateStatus() {
    int unreadable = 0;
    for (const Module1::ChildRecord& record : records_) {
        unreadable += record.unreadable;
    }
    QString text = QStringLiteral("名簿 %1人　フォルダ %2")
                       .arg(members_.size())
                       .arg(folders_.size() - missingFolders_.size());
    if (!missingFolders_.isEmpty()) {
        text += QStringLiteral("　見つからないフォルダ %1").arg(missingFolders_.size());
    }
    if (unreadable > 0) {
        text += QStringLiteral("　よめない行 %1").arg(unreadable);
    }
    // Records the reading's budget left out are counted, and named in the tooltip; every record
    // that is there and could not be read is named by whose it is and why.
    QStringList leftOut;
    QStringList refused;
    QStringList refusedFiles;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const Module1::FileReading& file = files_[i];
        if (file.state == Module1::RecordState::LeftOut ||
            file.state == Module1::RecordState::Stopped) {
            leftOut << QDir::toNativeSeparators(file.path);
        }
        const QString why = RefusalText(file.state);
        if (!why.isEmpty() && !members_.empty()) {
            // The files come folder by folder, each folder's children in list order.
            refused << QStringLiteral("%1ばん（%2）")
                           .arg(members_[i % members_.size()].number)
                           .arg(why);
            refusedFiles << QDir::toNativeSeparators(file.path) + QStringLiteral("：") + why;
        }
    }
    if (!refused.isEmpty()) {
        text += QStringLiteral("　よめないきろく：") + refused.join(QStringLiteral("、"));
    }
    if (!leftOut.isEmpty()) {
        text += QStringLiteral("　よまなかったきろく %1（よむ量の上限）").arg(leftOut.size());
    }
    if (reading_) {
        text += QStringLiteral("　よみこみ中 %1／%2").arg(reading_->Done()).arg(reading_->Total());
    }
    const QString children = Toolkit::ChildrenFolderLine(Module1::AppDir);
    if (!children.isEmpty()) {
        text += u'\n' + children;
    }
    status_->setText(text);
    QString tip = folders_.join(u'\n');
    if (!refusedFiles.isEmpty()) {
        tip += QStringLiteral("\n\nよめないきろく：\n") + refusedFiles.join(u'\n');
    }
    if (!leftOut.isEmpty()) {
        tip += QStringLiteral("\n\nよまなかったきろく：\n") +
               leftOut.mid(0, kNamedFiles).join(u'\n') +
               (leftOut.size() > kNamedFiles ? QStringLiteral("\n…") : QString());
    }
    status_->setToolTip(tip);
}

int ClassView::ChosenChild() const {
    const int row = table_->currentRow();
    return row >= 0 && row < static_cast<int>(records_.size()) ? row : -1;
}

bool ClassView::PaintChildReport(QPagedPaintDevice& device) {
    const int child = ChosenChild();
    if (child < 0) {
        return false;
    }
    const Module1::ChildRecord& record = records_[static_cast<std::size_t>(child)];
    ChildReport report;
    report.child = Module1::ChildLabel(record.member);
    report.range = Range();
    report.printed = Module1::Today();
    report.titles = Module1::SummariseClass(std::span(&record, 1), Module1::ClassColumns::ByTitle,
                                            report.range, titleKinds_);
    // The chart of the chosen cell; else of the title the child drilled last.
    const int column = table_->currentColumn();
    if (column > kNameColumn && column <= grid_.columns.size()) {
        report.chartTitle = grid_.columns[column - 1];
        report.chartLines =
            Module1::CellLines(record, report.chartTitle, Columns(), report.range, titleKinds_);
    }
    if (report.chartLines.empty()) {
        report.chartTitle.clear();
        for (auto it = record.lines.rbegin(); it != record.lines.rend(); ++it) {
            if (it->Kind() != Module1::LineKind::GenerationError &&
                report.range.Contains(it->Date())) {
                report.chartTitle = it->Title();
                report.chartLines = Module1::CellLines(
                    record, it->Title(), Module1::ClassColumns::ByTitle, report.range, titleKinds_);
                break;
            }
        }
    }
    return Teacher::PaintChildReport(device, report);
}

QString ClassView::CsvOfGrid() const {
    return Module1::ClassCsvText(grid_, records_);
}

void ClassView::EditFolders() {
    auto* dialog = new ClassFolders(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &ClassView::Reload);
    dialog->open();
}

namespace {
bool ChildChosen(int child) {
    if (child >= 0) {
        return true;
    }
    Toolkit::MsgBox(QStringLiteral("レポートにする子を、表でえらんでください。"),
                    Toolkit::MsgStyle::OkOnly, QStringLiteral("クラス"));
    return false;
}
} // namespace

void ClassView::Print() {
    if (!ChildChosen(ChosenChild())) {
        return;
    }
    OpenPrintPreview(this, QStringLiteral("クラス　レポート"),
                     [this](QPrinter* printer) { PaintChildReport(*printer); });
}

void ClassView::SavePdf() {
    const int child = ChosenChild();
    if (!ChildChosen(child)) {
        return;
    }
    const QString suggested =
        QStringLiteral("seiseki-%1.pdf")
            .arg(records_[static_cast<std::size_t>(child)].member.number, 2, 10, QLatin1Char('0'));
    SaveAs(this, suggested, QStringLiteral("PDF (*.pdf)"), [this] {
        return PdfInMemory(QStringLiteral("せいせき"),
                           [this](QPagedPaintDevice& device) { return PaintChildReport(device); });
    });
}

void ClassView::SaveCsv() {
    SaveAs(this, QStringLiteral("kurasu.csv"), QStringLiteral("CSV (*.csv)"),
           [this] { return std::optional(CsvFileBytes(CsvOfGrid())); });
}

} // namespace Teacher
