#include "teacher/fact_grid_view.h"

#include "records/answer_record.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/combo_accessible.h"
#include "teacher/desk_controls.h"
#include "teacher/fact_grid_pages.h"
#include "teacher/flow_layout.h"
#include "teacher/teacher_output.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace Teacher {

namespace {

constexpr int kDesignWidth = 12000; // twips
constexpr int kDesignHeight = 10200;
constexpr int kFirstLookMs = 100;
constexpr int kCellPx = 30;

} // namespace

int& KnownSecondsSetting() {
    static int seconds = static_cast<int>(Module1::kDefaultKnownSeconds);
    return seconds;
}

void FillWhoChoices(QComboBox* box, const std::vector<Module1::ClassMember>& members) {
    const int chosen = box->count() > 0 ? box->currentData().toInt()
                                        : (members.empty() ? kNobodyChosen : kWholeClass);
    const QSignalBlocker block(box);
    box->clear();
    if (!members.empty()) {
        box->addItem(QStringLiteral("クラスぜんたい"), kWholeClass);
        for (const Module1::ClassMember& member : members) {
            box->addItem(Module1::ChildLabel(member), member.number);
        }
    }
    box->addItem(members.empty() ? QStringLiteral("このきかい")
                                 : QStringLiteral("なまえを えらばずに"),
                 kNobodyChosen);
    const int index = box->findData(chosen);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

FactGridView::FactGridView() : Toolkit::Screen(Toolkit::kFactGrid) {
    setWindowTitle(QStringLiteral("けいさん表画面"));
    SetClientSizeTwips(kDesignWidth, kDesignHeight, Border::Sizable);
    BuildControls();
}

FactGridView::~FactGridView() {
    reading_.reset();
}

void FactGridView::BuildControls() {
    setFont(Toolkit::ProportionalGothic(10));
    QWidget* page = NewDeskPage(this);
    heading_ = NewDeskHeading(page, QStringLiteral("けいさん表"));
    status_ = NewDeskStatus(page, QStringLiteral("Label_status"));

    who_ = new QComboBox(page);
    who_->setObjectName(QStringLiteral("Combo_who"));
    NameByCaption(who_, QStringLiteral("だれ"));
    connect(who_, &QComboBox::currentIndexChanged, this, &FactGridView::FillGrids);
    const DateRange range = NewDateRange(page);
    from_ = range.from;
    to_ = range.to;
    for (QDateEdit* edit : {from_, to_}) {
        connect(edit, &QDateEdit::dateChanged, this, &FactGridView::FillGrids);
    }
    seconds_ = new QSpinBox(page);
    seconds_->setObjectName(QStringLiteral("Spin_seconds"));
    seconds_->setAccessibleName(QStringLiteral("できる じかん"));
    seconds_->setAccessibleDescription(QStringLiteral("この秒数いないの正解を、できる とします"));
    seconds_->setRange(1, 60);
    seconds_->setSuffix(QStringLiteral(" 秒"));
    seconds_->setValue(KnownSecondsSetting());
    connect(seconds_, &QSpinBox::valueChanged, this, [this](int value) {
        KnownSecondsSetting() = value;
        FillGrids();
    });

    auto* filters = new FlowLayout(12);
    filters_ = filters;
    filters->addWidget(SideBySide(page, {Caption(page, QStringLiteral("だれ(&W)"), who_), who_}));
    auto* dates = SideBySide(page, {});
    AddDateRange(static_cast<QHBoxLayout*>(dates->layout()), page, {from_, to_});
    filters->addWidget(dates);
    filters->addWidget(
        SideBySide(page, {Caption(page, QStringLiteral("できる じかん(&T)"), seconds_), seconds_}));

    // The colours and the marks that say the same, for the screen and for a black print.
    auto* legend = new FlowLayout(6);
    int index = 0;
    for (const Module1::FactState state :
         {Module1::FactState::Known, Module1::FactState::Slow, Module1::FactState::Missed,
          Module1::FactState::Untried}) {
        legend->addWidget(NewLegendSwatch(
            page, index++,
            (state == Module1::FactState::Untried ? QStringLiteral("　") : FactMark(state)) + u' ' +
                FactStateName(state),
            Toolkit::Bgr(FactColour(state))));
    }
    // In two parts, so that a narrow window puts the second on a line of its own.
    const QStringList notes{
        QStringLiteral("さいきんの%1回で：○ ぜんぶ正解、時間いない").arg(Module1::kRecentTries),
        QStringLiteral("△ 時間がかかる　× まちがいあり")};
    index = 0;
    for (const QString& text : notes) {
        auto* note = Toolkit::NewLabel(page, Toolkit::IndexedName("Label_legend_note", index++),
                                       text, Toolkit::ProportionalGothic(10));
        note->setToolTip(QStringLiteral("クラスぜんたいでは、いちばん多くの子の しるしです"
                                        "（同じ数なら わるいほう）"));
        legend->addWidget(note);
    }

    kinds_ = new QTabWidget(page);
    kinds_->setObjectName(QStringLiteral("Tab_kinds"));
    kinds_->setAccessibleName(QStringLiteral("しゅるい"));
    kinds_->tabBar()->setAccessibleName(QStringLiteral("しゅるい"));
    for (const Module1::DrillKind& kind : Module1::kDrillKinds) {
        auto* tab = new QWidget(kinds_);
        auto* tabLayout = new QVBoxLayout(tab);
        auto* axes = Toolkit::NewLabel(tab, Toolkit::IndexedName("Label_axes", kind.code),
                                       AxesText(kind.code), Toolkit::ProportionalGothic(10));
        auto* table = new QTableWidget(tab);
        table->setObjectName(Toolkit::IndexedName("Table_fact", kind.code));
        table->setAccessibleName(kind.name.toString() + QStringLiteral("の けいさん表"));
        table->setAccessibleDescription(axes->text());
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setTabKeyNavigation(false);
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
            header->setSectionResizeMode(QHeaderView::Fixed);
            header->setDefaultSectionSize(kCellPx);
            header->setMinimumSectionSize(kCellPx);
        }
        tabLayout->addWidget(axes);
        tabLayout->addWidget(table, 1);
        kinds_->addTab(tab, kind.name.toString());
        tables_.push_back(table);
        axes_.push_back(axes);
    }

    auto* print = DeskButton(page, QStringLiteral("印刷(&P)"), "Command_print",
                             QStringLiteral("けいさん表を印刷"), 11);
    auto* pdf = DeskButton(page, QStringLiteral("PDF(&D)"), "Command_pdf",
                           QStringLiteral("けいさん表をPDFにほぞん"), 11);
    auto* back = DeskButton(page, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 11);
    connect(print, &QPushButton::clicked, this, &FactGridView::Print);
    connect(pdf, &QPushButton::clicked, this, &FactGridView::SavePdf);
    connect(back, &QPushButton::clicked, this, [this] { Toolkit::Unload(ScreenName()); });
    BackOnEscape(back);
    auto* buttons = new FlowLayout;
    for (QWidget* b :
         {static_cast<QWidget*>(print), static_cast<QWidget*>(pdf), static_cast<QWidget*>(back)}) {
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(heading_);
    layout->addLayout(filters);
    layout->addLayout(legend);
    layout->addWidget(kinds_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    setTabOrder(who_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, seconds_);
    setTabOrder(seconds_, kinds_);
}

void FactGridView::FormLoad() {
    const DeskRoom room = FitDeskToRoom(this, heading_, filters_, status_);
    for (QTableWidget* table : tables_) {
        if (room == DeskRoom::Lowest) {
            // Smaller cells, the marks as large.
            const int cell = table->fontMetrics().height() + 8;
            for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
                header->setMinimumSectionSize(cell);
                header->setDefaultSectionSize(cell);
            }
            table->parentWidget()->layout()->setContentsMargins(2, 2, 2, 2);
            table->parentWidget()->layout()->setSpacing(2);
        }
        // Five rows in view however small the screen; the page scrolls first.
        KeepRows(table, 5, 1);
    }
    FitToScreen(this);
    Reload();
    if (room == DeskRoom::Lowest) {
        // The filters are below the grids: Tab goes as the eye does, from the kinds.
        setTabOrder(kinds_, who_);
        setTabOrder(who_, from_);
        setTabOrder(from_, to_);
        setTabOrder(to_, seconds_);
        kinds_->setFocus();
    } else {
        who_->setFocus();
    }
}

void FactGridView::FillWho() {
    members_ = Module1::LoadClassList(Module1::AppDir);
    FillWhoChoices(who_, members_);
}

void FactGridView::ShowFor(int who) {
    const int index = who_->findData(who);
    if (index >= 0) {
        who_->setCurrentIndex(index);
    }
}

int FactGridView::Who() const {
    return who_->currentData().toInt();
}

void FactGridView::Reload() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    readAgain_ = false;
    FillWho();
    folders_ = Module1::AllRecordFolders(Module1::AppDir);
    std::vector<int> numbers{kNobodyChosen};
    for (const Module1::ClassMember& member : members_) {
        numbers.push_back(member.number);
    }
    reading_ = std::make_unique<Module1::AnswerReading>(
        std::move(numbers), folders_, Module1::AnswerBudget{}, [this] {
            QMetaObject::invokeMethod(this, &FactGridView::TakeReading, Qt::QueuedConnection);
        });
    if (reading_->Wait(kFirstLookMs)) {
        // Read in a moment: shown whole at once, without a passing empty grid.
        TakeReading();
    }
    UpdateStatus();
}

void FactGridView::TakeReading() {
    if (!reading_ || !reading_->Finished()) {
        return;
    }
    const std::vector<int> numbers = reading_->Numbers();
    std::vector<Module1::AnswerRecord> records = reading_->Take();
    reading_.reset();
    records_.clear();
    for (std::size_t i = 0; i < numbers.size() && i < records.size(); ++i) {
        records_[numbers[i]] = std::move(records[i]);
    }
    std::vector<const Module1::AnswerRecord*> all;
    for (const auto& [number, record] : records_) {
        all.push_back(&record);
    }
    const Module1::DateRange dates = Module1::AnswerDates(all);
    FollowRecordDates({from_, to_}, dates, recordDates_);
    WatchRecords();
    FillGrids();
    if (readAgain_) {
        Reload();
    }
}

Module1::DateRange FactGridView::Range() const {
    if (!from_->isEnabled()) {
        return {};
    }
    return {from_->date(), to_->date()};
}

std::vector<const Module1::AnswerRecord*> FactGridView::Chosen() const {
    std::vector<const Module1::AnswerRecord*> chosen;
    const int who = Who();
    for (const auto& [number, record] : records_) {
        if (who == kWholeClass ? number != kNobodyChosen : number == who) {
            chosen.push_back(&record);
        }
    }
    return chosen;
}

void FactGridView::FillGrids() {
    grids_ = Module1::SummariseFacts(Chosen(), {Range(), static_cast<double>(seconds_->value())});
    for (std::size_t i = 0; i < grids_.size() && i < tables_.size(); ++i) {
        FillTable(i);
    }
    UpdateStatus();
}

void FactGridView::FillTable(std::size_t index) {
    const Module1::FactGrid& grid = grids_[index];
    QTableWidget* table = tables_[index];
    const Module1::FactExtent& e = grid.extent;
    const bool wholeClass = Who() == kWholeClass;
    // The chosen cell stays on its fact where the grid still has it.
    const int row =
        table->currentRow() >= 0 ? table->currentRow() + table->property("aFrom").toInt() : -1;
    const int column = table->currentColumn() >= 0
                           ? table->currentColumn() + table->property("bFrom").toInt()
                           : -1;
    const QSignalBlocker block(table);
    table->clear();
    table->setRowCount(e.Rows());
    table->setColumnCount(e.Columns());
    table->setProperty("aFrom", e.aFrom);
    table->setProperty("bFrom", e.bFrom);
    QStringList rows;
    for (int a = e.aFrom; a <= e.aTo; ++a) {
        rows << QString::number(a);
    }
    QStringList columns;
    for (int b = e.bFrom; b <= e.bTo; ++b) {
        columns << QString::number(b);
    }
    table->setVerticalHeaderLabels(rows);
    table->setHorizontalHeaderLabels(columns);
    for (int a = e.aFrom; a <= e.aTo; ++a) {
        for (int b = e.bFrom; b <= e.bTo; ++b) {
            const Module1::FactCell& cell = grid.At(a, b);
            auto* item = new QTableWidgetItem(FactMark(cell.state));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(Toolkit::Bgr(FactColour(cell.state)));
            item->setForeground(Qt::black);
            const QString fact = FactText(grid.kind, a, b);
            const QString figures = CellFigures(cell, wholeClass);
            item->setToolTip(fact + QStringLiteral("　") + FactStateName(cell.state) + u'\n' +
                             figures);
            item->setData(Qt::AccessibleTextRole,
                          fact + QStringLiteral("、") + FactStateName(cell.state) +
                              QStringLiteral("、") +
                              QString(figures).replace(u'\n', QStringLiteral("、")));
            table->setItem(a - e.aFrom, b - e.bFrom, item);
        }
    }
    if (e.Holds(row, column)) {
        table->setCurrentCell(row - e.aFrom, column - e.bFrom);
    }
    const Module1::DrillKind& kind = Module1::kDrillKinds[index];
    kinds_->setTabText(static_cast<int>(index),
                       grid.answers > 0
                           ? QStringLiteral("%1（%2）").arg(kind.name.toString()).arg(grid.answers)
                           : kind.name.toString());
}

void FactGridView::UpdateStatus() {
    int answers = 0;
    int outside = 0;
    for (const Module1::FactGrid& grid : grids_) {
        answers += grid.answers;
        outside += grid.outside;
    }
    int files = 0, unreadable = 0, cut = 0, refused = 0, leftOut = 0, repeated = 0;
    for (const Module1::AnswerRecord* record : Chosen()) {
        files += record->files;
        unreadable += record->unreadable;
        cut += record->cutFiles;
        refused += record->refusedFiles;
        leftOut += record->leftOutFiles;
        repeated += record->repeated;
    }
    QString text = QStringLiteral("こたえ %1こ　ファイル %2").arg(answers).arg(files);
    if (outside > 0) {
        text += QStringLiteral("　ひょうの外 %1こ").arg(outside);
    }
    if (unreadable > 0) {
        text += QStringLiteral("　よめない行 %1").arg(unreadable);
    }
    if (cut > 0) {
        text += QStringLiteral("　大きくて あたらしい ぶんだけ よんだファイル %1").arg(cut);
    }
    if (refused > 0) {
        text += QStringLiteral("　ふつうのファイルでないもの %1").arg(refused);
    }
    if (leftOut > 0) {
        text += QStringLiteral("　よみきれなかったファイル %1").arg(leftOut);
    }
    if (repeated > 0) {
        text += QStringLiteral("　かさなる こたえ %1（一回に かぞえました）").arg(repeated);
    }
    if (reading_) {
        text += QStringLiteral("　よみこみ中…");
    }
    status_->setText(text);
    status_->setToolTip(folders_.join(u'\n'));
}

void FactGridView::WatchRecords() {
    if (watcher_ == nullptr) {
        watcher_ = new QFileSystemWatcher(this);
        // A drill's answers, a child's first file: one reading after the burst.
        reloadSoon_ = new QTimer(this);
        reloadSoon_->setSingleShot(true);
        reloadSoon_->setInterval(500);
        connect(reloadSoon_, &QTimer::timeout, this, &FactGridView::Reload);
        connect(watcher_, &QFileSystemWatcher::fileChanged, reloadSoon_,
                qOverload<>(&QTimer::start));
        connect(watcher_, &QFileSystemWatcher::directoryChanged, reloadSoon_,
                qOverload<>(&QTimer::start));
    }
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
    QStringList existing;
    for (const QString& folder : folders_) {
        const QDir dir(folder);
        QStringList paths{folder, dir.filePath(Module1::kChildRecordFolder),
                          dir.filePath(Module1::kAnswerRecordFile)};
        for (const Module1::ClassMember& member : members_) {
            paths << dir.filePath(Module1::ChildAnswerFileName(member.number));
        }
        for (const QString& path : paths) {
            if (QFileInfo::exists(path)) {
                existing << path;
            }
        }
    }
    if (!existing.isEmpty()) {
        watcher_->addPaths(existing);
    }
}

QString FactGridView::WhoText() const {
    return who_->currentText();
}

bool FactGridView::PaintGrids(QPagedPaintDevice& device) {
    FactReport report;
    report.who = WhoText();
    report.wholeClass = Who() == kWholeClass;
    report.range = Range();
    report.printed = Module1::Today();
    report.knownSeconds = seconds_->value();
    report.grids = grids_;
    return PaintFactGrids(device, report);
}

void FactGridView::Print() {
    OpenPrintPreview(this, QStringLiteral("けいさん表"),
                     [this](QPrinter* printer) { PaintGrids(*printer); });
}

void FactGridView::SavePdf() {
    const int who = Who();
    const QString suggested =
        who == kWholeClass     ? QStringLiteral("kotae-kurasu.pdf")
        : who == kNobodyChosen ? QStringLiteral("kotae.pdf")
                               : QStringLiteral("kotae-%1.pdf").arg(who, 2, 10, QLatin1Char('0'));
    SaveAs(this, suggested, QStringLiteral("PDF (*.pdf)"), [this] {
        return PdfInMemory(QStringLiteral("けいさん表"),
                           [this](QPagedPaintDevice& device) { return PaintGrids(device); });
    });
}

} // namespace Teacher
