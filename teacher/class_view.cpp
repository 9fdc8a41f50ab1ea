#include "teacher/class_view.h"

#include "records/grade_figures.h"
#include "records/grade_kinds.h"
#include "records/grade_record.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/class_folders.h"
#include "teacher/class_grid.h"
#include "teacher/class_report.h"
#include "teacher/combo_accessible.h"
#include "teacher/desk_controls.h"
#include "teacher/fact_grid_view.h"
#include "teacher/flow_layout.h"
#include "teacher/grade_chart.h"
#include "teacher/line_move.h"
#include "teacher/teacher_output.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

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

// The rows of the grid that stay in view however small the screen: the window scrolls first.
constexpr int kRowsAlwaysShown = 5;
// A head takes at most this many lines; a longer title widens its column.
constexpr int kHeadLines = 3;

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

// The title in lines of at most width pixels, nothing of it left out: whole words (the parts
// between its spaces) where they fit, a word longer than a line broken where the text allows.
QString BrokenHead(const QString& title, const QFont& font, int width, int* lines) {
    const QFontMetrics metrics(font);
    const auto fits = [&](const QString& line) {
        QString shown = line;
        while (!shown.isEmpty() && shown.back().isSpace()) {
            shown.chop(1);
        }
        return metrics.horizontalAdvance(shown) <= width;
    };
    QStringList words;
    for (qsizetype at = 0; at < title.size();) {
        qsizetype end = at;
        while (end < title.size() && !title.at(end).isSpace()) {
            ++end;
        }
        while (end < title.size() && title.at(end).isSpace()) {
            ++end;
        }
        words << title.mid(at, end - at);
        at = end;
    }
    QStringList parts;
    QString line;
    for (const QString& word : words) {
        if (fits(line + word)) {
            line += word;
            continue;
        }
        if (!line.isEmpty()) {
            parts << line;
            line.clear();
        }
        if (fits(word)) {
            line = word;
            continue;
        }
        QTextLayout layout(word, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(width);
            parts << word.mid(piece.textStart(), piece.textLength());
        }
        layout.endLayout();
        line = parts.takeLast();
    }
    if (!line.isEmpty()) {
        parts << line;
    }
    *lines = static_cast<int>(parts.size());
    return parts.join(u'\n');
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
    QWidget* page = NewDeskPage(this);
    heading_ = NewDeskHeading(page, QStringLiteral("クラス"));
    status_ = NewDeskStatus(page, QStringLiteral("Label_status"));

    columns_ = new QComboBox(page);
    columns_->setObjectName(QStringLiteral("Combo_columns"));
    NameByCaption(columns_, QStringLiteral("列"));
    columns_->addItems({QStringLiteral("タイトルごと"), QStringLiteral("しゅるいごと")});
    connect(columns_, &QComboBox::currentIndexChanged, this, &ClassView::FillGrid);
    const DateRange range = NewDateRange(page);
    from_ = range.from;
    to_ = range.to;
    for (QDateEdit* edit : {from_, to_}) {
        connect(edit, &QDateEdit::dateChanged, this, &ClassView::FillGrid);
    }

    model_ = new ClassGridModel(this);
    table_ = new ClassGridView(page);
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
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->horizontalHeader()->setSectionsClickable(true);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->setModel(model_);
    for (QHeaderView* head :
         {table_->horizontalHeader(), table_->NameColumn()->horizontalHeader()}) {
        head->setSectionsClickable(true);
        connect(head, &QHeaderView::sectionClicked, this, [this](int column) {
            model_->SortBy(column);
            table_->horizontalHeader()->setSortIndicator(model_->SortColumn(), model_->SortOrder());
            table_->NameColumn()->horizontalHeader()->setSortIndicator(model_->SortColumn(),
                                                                       model_->SortOrder());
        });
    }
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowCell(current.row(), current.column()); });
    auto* sort = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    connect(sort, &QShortcut::activated, this, &ClassView::SortByChosenColumn);

    cell_ = Toolkit::NewLabel(page, QStringLiteral("Label_cell"), {},
                              Toolkit::ProportionalGothic(10, true));
    chartView_ = new QChartView(new QChart, page);
    chartView_->setObjectName(QStringLiteral("Chart"));
    chartView_->setAccessibleName(QStringLiteral("えらんだセルのグラフ"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(240, 130);
    auto* chartPane = new QWidget(page);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(cell_);
    chartLayout->addWidget(chartView_, 1);

    // The colours and the marks that say the same, for the screen and for a black print.
    auto* legend = new FlowLayout;
    int index = 0;
    for (const Module1::MeanBand band : Module1::kBands) {
        legend->addWidget(NewLegendSwatch(
            page, index++, Module1::BandMark(band) + u' ' + Module1::BandMeaning(band),
            BandColour(band)));
    }
    // Shown where the chart folded for want of room: the rows first. The shorter notes first, so
    // that a narrow window wraps them in fewer lines.
    chartBox_ = NewChartBox(this, page, chartPane);
    legend->addWidget(chartBox_);
    const QStringList notes{
        QStringLiteral("セル：平均／回数・さいご"),
        QStringLiteral("見出しをクリック（Alt+S）で ならべかえ"),
        QStringLiteral("しるしと色は平均点、しょうの列は正答率（かいの列は色なし）")};
    index = 0;
    for (const QString& note : notes) {
        legend->addWidget(Toolkit::NewLabel(page,
                                            Toolkit::IndexedName("Label_legend_note", index++),
                                            note, Toolkit::ProportionalGothic(10)));
    }

    wholeClass_ = new QCheckBox(QStringLiteral("クラス全員(&W)"), page);
    wholeClass_->setObjectName(QStringLiteral("Check_class"));
    wholeClass_->setAccessibleName(QStringLiteral("印刷とPDFをクラス全員のレポートにする"));
    auto* folders = DeskButton(page, QStringLiteral("フォルダ(&O)"), "Command_folders",
                               QStringLiteral("ほかのデータフォルダ"), 11);
    auto* print = DeskButton(page, QStringLiteral("印刷(&P)"), "Command_print",
                             QStringLiteral("レポートを印刷"), 11);
    auto* pdf = DeskButton(page, QStringLiteral("PDF(&D)"), "Command_pdf",
                           QStringLiteral("レポートをPDFにほぞん"), 11);
    auto* csv = DeskButton(page, QStringLiteral("CSV(&C)"), "Command_csv",
                           QStringLiteral("表をCSVにほぞん"), 11);
    auto* facts = DeskButton(page, QStringLiteral("けいさん表(&K)"), "Command_facts",
                             QStringLiteral("えらんだ子のけいさん表"), 11);
    auto* move = DeskButton(page, QStringLiteral("うつす(&M)"), "Command_move",
                            QStringLiteral("えらんだ子の まちがった行を ほかの子へ うつす"), 11);
    auto* back = DeskButton(page, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 11);
    connect(folders, &QPushButton::clicked, this, &ClassView::EditFolders);
    connect(move, &QPushButton::clicked, this, &ClassView::MoveLines);
    connect(facts, &QPushButton::clicked, this, &ClassView::OpenFactGrid);
    connect(print, &QPushButton::clicked, this, &ClassView::Print);
    connect(pdf, &QPushButton::clicked, this, &ClassView::SavePdf);
    connect(csv, &QPushButton::clicked, this, &ClassView::SaveCsv);
    connect(back, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
    });
    BackOnEscape(back);

    auto* filters = new FlowLayout(12);
    filters_ = filters;
    filters->addWidget(
        SideBySide(page, {Caption(page, QStringLiteral("列(&L)"), columns_), columns_}));
    auto* dates = SideBySide(page, {});
    AddDateRange(static_cast<QHBoxLayout*>(dates->layout()), page, {from_, to_});
    filters->addWidget(dates);

    split_ = new QSplitter(Qt::Vertical, page);
    split_->addWidget(table_);
    split_->addWidget(chartPane);
    split_->setChildrenCollapsible(false);
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 2);

    auto* buttons = new FlowLayout;
    for (QWidget* b : {static_cast<QWidget*>(wholeClass_), static_cast<QWidget*>(print),
                       static_cast<QWidget*>(pdf), static_cast<QWidget*>(csv),
                       static_cast<QWidget*>(facts), static_cast<QWidget*>(move),
                       static_cast<QWidget*>(folders), static_cast<QWidget*>(back)}) {
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(heading_);
    layout->addLayout(filters);
    layout->addLayout(legend);
    layout->addWidget(split_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    setTabOrder(columns_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, chartBox_);
    setTabOrder(chartBox_, table_);
    setTabOrder(table_, wholeClass_);
}

void ClassView::FitToRoom() {
    if (FitDeskToRoom(this, heading_, filters_, status_) == DeskRoom::Lowest) {
        // Rows closer together; Tab goes as the eye does, the filters after the grid.
        table_->verticalHeader()->setDefaultSectionSize(2 * table_->fontMetrics().height() + 2);
        setTabOrder(chartBox_, table_);
        setTabOrder(table_, columns_);
        setTabOrder(columns_, from_);
        setTabOrder(from_, to_);
        setTabOrder(to_, wholeClass_);
    }
    KeepRows(table_, kRowsAlwaysShown, 2);
}

void ClassView::FormLoad() {
    FitToRoom();
    FitToScreen(this);
    Reload();
    // Measured on the grid as first read, its heads and status line filled.
    FitChartToRoom(chartBox_);
    // The grid takes the larger part; a splitter alone would give it only its size hint.
    const int free = split_->height() > 0 ? split_->height() : height() / 2;
    split_->setSizes({free * 3 / 5, free * 2 / 5});
    table_->setFocus();
}

void ClassView::Reload() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    readAgain_ = false;
    const Module1::RecordFolderList list = Module1::TakeRecordFolderList(Module1::AppDir);
    folders_ = QStringList{Module1::AppDir} + list.folders;
    listPath_ = list.file.path;
    if (list.moved) {
        // Told as long as the view is open: it happens once.
        listMoved_ = true;
    }
    listUntrusted_ = list.untrustedLeft;
    freshCopies_ = Toolkit::FreshCopyLine(Module1::AppDir);
    missingFolders_.clear();
    // Each folder's own list and names say whose records it holds, before any is read.
    std::vector<Module1::FolderFacts> facts;
    for (const QString& folder : folders_) {
        facts.push_back(Module1::ReadFolderFacts(folder));
        if (!facts.back().found) {
            missingFolders_ << folder;
        }
    }
    const Module1::ClassListRead classList = Module1::ReadClassList(Module1::AppDir);
    members_ = classList.members;
    listRefused_ = classList.refusedLines;
    sources_ = Module1::ClassRecordSources(members_, facts);
    files_.clear();
    reading_ = std::make_unique<Module1::RecordReading>(
        QStringLiteral("クラス"), sources_.paths, Module1::ReadBudget{},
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
    records_ = Module1::MergeClassRecords(members_, files_, sources_.childOf, &repeated_);
    const Module1::DateRange dates = Module1::DatesOf(records_);
    FollowRecordDates({from_, to_}, dates, recordDates_);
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
        // A folder's own list says whose its records are.
        paths << folder << QDir(folder).filePath(Module1::kChildRecordFolder)
              << QDir(folder).filePath(Module1::kClassListFile);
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

ClassView::Place ClassView::CurrentPlace() const {
    Place place;
    const QModelIndex current = table_->currentIndex();
    if (current.isValid()) {
        place.child =
            records_.empty() ? 0 : records_.at(model_->ChildAt(current.row())).member.number;
        place.column = model_->ColumnTitle(current.column());
    }
    place.down = table_->verticalScrollBar()->value();
    const int leftmost = table_->FirstColumnInView();
    place.leftmost = model_->ColumnTitle(leftmost);
    place.into = table_->NameColumn()->width() - table_->columnViewportPosition(leftmost);
    return place;
}

void ClassView::GoTo(const Place& place) {
    int row = -1;
    for (std::size_t c = 0; c < records_.size(); ++c) {
        if (place.child != 0 && records_[c].member.number == place.child) {
            row = model_->RowOf(c);
        }
    }
    const int column = model_->ColumnOf(place.column);
    if (row >= 0) {
        table_->setCurrentIndex(model_->index(row, column >= 0 ? column : kNameColumn));
    } else if (model_->rowCount() > 0) {
        // A first look shows a chart.
        table_->setCurrentIndex(model_->index(0, model_->columnCount() > 1 ? 1 : kNameColumn));
    }
    // The rows and the columns in view stay as they were, whatever the choice scrolled.
    table_->verticalScrollBar()->setValue(place.down);
    const int leftmost = model_->ColumnOf(place.leftmost);
    if (leftmost > kNameColumn) {
        table_->horizontalScrollBar()->setValue(table_->columnViewportPosition(leftmost) +
                                                table_->horizontalScrollBar()->value() -
                                                table_->NameColumn()->width() + place.into);
    }
}

void ClassView::FillGrid() {
    // The chosen cell stays on its child and, where it is still shown, its column; the rows
    // and columns in view stay in view.
    const Place place = CurrentPlace();
    grid_ = Module1::SummariseClass(records_, Columns(), Range(), titleKinds_);
    {
        const QSignalBlocker block(table_->selectionModel());
        model_->SetGrid(records_, grid_);
        FitColumns();
        // Five rows under the heads as they now are.
        KeepRows(table_, kRowsAlwaysShown, 1);
        table_->horizontalHeader()->setSortIndicator(model_->SortColumn(), model_->SortOrder());
        table_->NameColumn()->horizontalHeader()->setSortIndicator(model_->SortColumn(),
                                                                   model_->SortOrder());
        GoTo(place);
    }
    ShowCell(table_->currentIndex().row(), table_->currentIndex().column());
}

void ClassView::FitColumns() {
    const QFontMetrics cells(table_->font());
    const QFontMetrics heads(table_->horizontalHeader()->font());
    const int padding = 2 * table_->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
    // Measuring every cell's text costs more than the rest of a reading: the longest lines of a
    // column (in characters, and the two before them) stand for all of them.
    const auto widest = [&cells](const QStringList& texts) {
        std::array<QString, 3> longest;
        for (const QString& text : texts) {
            for (const QString& line : text.split(u'\n')) {
                auto shorter = std::min_element(
                    longest.begin(), longest.end(),
                    [](const QString& a, const QString& b) { return a.size() < b.size(); });
                if (line.size() > shorter->size() &&
                    std::find(longest.begin(), longest.end(), line) == longest.end()) {
                    *shorter = line;
                }
            }
        }
        int width = 0;
        for (const QString& line : longest) {
            width = std::max(width, cells.horizontalAdvance(line));
        }
        return width;
    };
    QStringList labels;
    for (int row = 0; row < model_->rowCount(); ++row) {
        labels << model_->index(row, kNameColumn).data().toString();
    }
    table_->setColumnWidth(
        kNameColumn,
        std::max(heads.horizontalAdvance(QStringLiteral("名前")), widest(labels)) + padding);
    // Wide enough for every cell's lines and for the title in at most three lines.
    QStringList broken;
    const int least = cells.horizontalAdvance(QStringLiteral("◎ 100.0")) + padding;
    for (int c = 0; c < static_cast<int>(grid_.columns.size()); ++c) {
        QStringList texts;
        for (const auto& row : grid_.cells) {
            texts << CellText(row[static_cast<std::size_t>(c)]);
        }
        int width = std::max(least, widest(texts) + padding);
        // Two lines where a little more width gives them, three at the most.
        const QString& title = grid_.columns[c];
        const QFont font = table_->horizontalHeader()->font();
        int lines = 0;
        QString head = BrokenHead(title, font, width - padding, &lines);
        for (int wider = width; lines > 2 && wider < width * 3 / 2;) {
            wider += heads.averageCharWidth() * 2;
            int fewer = 0;
            const QString tried = BrokenHead(title, font, wider - padding, &fewer);
            if (fewer <= 2) {
                width = wider;
                head = tried;
                lines = fewer;
            }
        }
        while (lines > kHeadLines) {
            width += heads.averageCharWidth() * 2;
            head = BrokenHead(title, font, width - padding, &lines);
        }
        broken << head;
        table_->setColumnWidth(c + 1, width);
    }
    model_->SetHeads(broken);
}

void ClassView::SortByChosenColumn() {
    const QModelIndex current = table_->currentIndex();
    const int column = current.isValid() ? current.column() : kNameColumn;
    table_->horizontalHeader()->sectionClicked(column);
}

void ClassView::ShowCell(int row, int column) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(2, 2, 2, 2));
    const bool cell = row >= 0 && row < model_->rowCount() && column > kNameColumn &&
                      column < model_->columnCount();
    QString told;
    if (cell) {
        const Module1::ChildRecord& record = records_[model_->ChildAt(row)];
        const QString title = model_->ColumnTitle(column);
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
    QStringList missing;
    for (const QString& folder : missingFolders_) {
        missing << QDir(folder).dirName();
    }
    if (!missing.isEmpty()) {
        text += QStringLiteral("　見つからないフォルダ：") + missing.join(QStringLiteral("、"));
    }
    // Records a further folder holds of another child under a number, or of no child of this
    // list, are left out: counted here, with the folder, told child by child in the tooltip.
    QStringList otherChild;
    QStringList unlisted;
    QStringList aboutFolders;
    for (const Module1::FolderNote& note : sources_.notes) {
        const QString name = QDir(note.folder).dirName();
        QStringList about;
        if (!note.otherChild.isEmpty()) {
            otherChild << QStringLiteral("%1 %2").arg(name).arg(note.otherChild.size());
            QStringList numbers;
            for (const int n : note.otherChild) {
                numbers << QString::number(n);
            }
            about << QStringLiteral("名簿で ちがう子の番号（よまなかった）：") +
                         numbers.join(QStringLiteral("、"));
        }
        if (!note.unlisted.isEmpty()) {
            unlisted << QStringLiteral("%1 %2").arg(name).arg(note.unlisted.size());
            QStringList numbers;
            for (const int n : note.unlisted) {
                numbers << QString::number(n);
            }
            about << QStringLiteral("この名簿にない番号（よまなかった）：") +
                         numbers.join(QStringLiteral("、"));
        }
        if (note.missing) {
            about << QStringLiteral("見つかりません");
        }
        if (!about.isEmpty()) {
            aboutFolders << QDir::toNativeSeparators(note.folder) + QStringLiteral("\n　") +
                                about.join(QStringLiteral("\n　"));
        }
    }
    if (!otherChild.isEmpty()) {
        text += QStringLiteral("　名前のちがう番号：") + otherChild.join(QStringLiteral("、"));
    }
    if (!unlisted.isEmpty()) {
        text += QStringLiteral("　名簿にない番号：") + unlisted.join(QStringLiteral("、"));
    }
    if (repeated_ > 0) {
        text += QStringLiteral("　かさなる行 %1（一回に かぞえました）").arg(repeated_);
    }
    if (listRefused_ > 0) {
        text += QStringLiteral("　名簿のよめない行 %1").arg(listRefused_);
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
        if (!why.isEmpty() && i < sources_.childOf.size() &&
            sources_.childOf[i] < members_.size()) {
            refused << QStringLiteral("%1ばん（%2）")
                           .arg(members_[sources_.childOf[i]].number)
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
    if (folders_.size() > 1) {
        // Which folders were read, so that none is there unseen.
        QStringList read{QStringLiteral("このフォルダ")};
        for (qsizetype i = 1; i < folders_.size(); ++i) {
            read << QDir::toNativeSeparators(folders_[i]);
        }
        text += QStringLiteral("\nよんだフォルダ：") + read.join(QStringLiteral("、"));
    }
    if (listMoved_) {
        text += QStringLiteral("\nこのフォルダの %1 にあったフォルダのリストを、先生だけが"
                               "書きかえられる %2 に移しました。")
                    .arg(Module1::kRecordFoldersFile, QDir::toNativeSeparators(listPath_));
    }
    if (listUntrusted_) {
        text += QStringLiteral("\nこのフォルダの %1 は、クラスのだれでも書きかえられるため、"
                               "読んでいません。")
                    .arg(Module1::kRecordFoldersFile);
    }
    const QString children = Toolkit::ChildrenFolderLine(Module1::AppDir);
    if (!children.isEmpty()) {
        text += u'\n' + children;
    }
    if (!freshCopies_.isEmpty()) {
        text += u'\n' + freshCopies_;
    }
    status_->setText(text);
    QString tip = folders_.join(u'\n');
    if (!listPath_.isEmpty()) {
        tip += QStringLiteral("\n\nフォルダのリスト：") + QDir::toNativeSeparators(listPath_);
    }
    if (!aboutFolders.isEmpty()) {
        tip += QStringLiteral("\n\n") + aboutFolders.join(u'\n');
    }
    if (repeated_ > 0) {
        tip += QStringLiteral("\n\nかさなる行：ふたつの きろくが はじめから おなじ行を もつとき"
                              "（コピーや バックアップ）、その行は 一回に かぞえます。");
    }
    if (!refusedFiles.isEmpty()) {
        tip += QStringLiteral("\n\nよめないきろく：\n") + refusedFiles.join(u'\n');
    }
    if (!leftOut.isEmpty()) {
        tip += QStringLiteral("\n\nよまなかったきろく：\n") +
               leftOut.mid(0, kNamedFiles).join(u'\n') +
               (leftOut.size() > kNamedFiles ? QStringLiteral("\n…") : QString());
    }
    status_->setToolTip(tip);
    // A screen reader hears the detail the eye finds on hovering.
    status_->setAccessibleDescription(tip);
}

int ClassView::ChosenChild() const {
    const int row = table_->currentIndex().row();
    return row >= 0 && row < model_->rowCount() ? static_cast<int>(model_->ChildAt(row)) : -1;
}

// The chosen child's facts; the class's when nobody is chosen.
void ClassView::OpenFactGrid() {
    const int child = ChosenChild();
    const int who =
        child < 0 ? kWholeClass : records_[static_cast<std::size_t>(child)].member.number;
    if (auto* grid = qobject_cast<FactGridView*>(Toolkit::Show(Toolkit::kFactGrid))) {
        grid->ShowFor(who);
    }
}

ChildReport ClassView::ReportOf(std::size_t child) const {
    const Module1::ChildRecord& record = records_[child];
    ChildReport report;
    report.child = Module1::ChildLabel(record.member);
    report.range = Range();
    report.printed = Module1::Today();
    report.titles = Module1::SummariseClass(std::span(&record, 1), Module1::ClassColumns::ByTitle,
                                            report.range, titleKinds_);
    // The chart of the chosen cell's column; else of the title the child drilled last.
    const QString column = model_->ColumnTitle(table_->currentIndex().column());
    if (!column.isEmpty()) {
        report.chartTitle = column;
        report.chartLines =
            Module1::CellLines(record, report.chartTitle, Columns(), report.range, titleKinds_);
    }
    if (report.chartLines.empty()) {
        report.chartTitle.clear();
        for (auto it = record.lines.rbegin(); it != record.lines.rend(); ++it) {
            if (it->Kind() != Module1::LineKind::GenerationError && !Module1::OnlyOpened(*it) &&
                report.range.Contains(it->Date())) {
                report.chartTitle = it->Title();
                report.chartLines = Module1::CellLines(
                    record, it->Title(), Module1::ClassColumns::ByTitle, report.range, titleKinds_);
                break;
            }
        }
    }
    return report;
}

bool ClassView::PaintChildReport(QPagedPaintDevice& device) {
    const int child = ChosenChild();
    if (child < 0) {
        return false;
    }
    return PaintChildReports(device, {ReportOf(static_cast<std::size_t>(child))});
}

bool ClassView::PaintClassReport(QPagedPaintDevice& device) {
    std::vector<ChildReport> reports;
    for (const std::size_t child : model_->ShownOrder()) {
        reports.push_back(ReportOf(child));
    }
    return !reports.empty() && PaintChildReports(device, reports);
}

QString ClassView::CsvOfGrid() const {
    return Module1::ClassCsvText(grid_, records_, Range(), model_->ShownOrder());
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

void ClassView::MoveLines() {
    const int child = ChosenChild();
    if (child < 0) {
        Toolkit::MsgBox(QStringLiteral("行を うつす子を、表でえらんでください。"),
                        Toolkit::MsgStyle::OkOnly, QStringLiteral("クラス"));
        return;
    }
    auto* dialog = new LineMove(this, records_[static_cast<std::size_t>(child)].member, members_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &ClassView::Reload);
    dialog->open();
}

void ClassView::Print() {
    if (wholeClass_->isChecked()) {
        const int pages = static_cast<int>(model_->ShownOrder().size());
        if (pages == 0) {
            ChildChosen(-1);
            return;
        }
        if (!MayPrintPages(pages)) {
            return;
        }
        OpenPrintPreview(this, QStringLiteral("クラス　レポート"),
                         [this](QPrinter* printer) { PaintClassReport(*printer); });
        return;
    }
    if (!ChildChosen(ChosenChild())) {
        return;
    }
    OpenPrintPreview(this, QStringLiteral("クラス　レポート"),
                     [this](QPrinter* printer) { PaintChildReport(*printer); });
}

void ClassView::SavePdf() {
    if (wholeClass_->isChecked()) {
        if (!ChildChosen(model_->ShownOrder().empty() ? -1 : 0)) {
            return;
        }
        SaveAs(this, QStringLiteral("seiseki-kurasu.pdf"), QStringLiteral("PDF (*.pdf)"), [this] {
            return PdfInMemory(QStringLiteral("せいせき"), [this](QPagedPaintDevice& device) {
                return PaintClassReport(device);
            });
        });
        return;
    }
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
