#include "teacher/class_grid.h"

#include "toolkit/colours.h"
#include "toolkit/geometry.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <tuple>

namespace Teacher {

namespace {

const QString kNameHead = QStringLiteral("名前");
const QString kSortHint =
    QStringLiteral("クリック（Alt+S）で この列の順に ならべかえ、もう一度で ぎゃく");

// The label of a figure: a share right is no mean.
QString FigureLabel(const Module1::TitleFigures& cell) {
    return cell.kind == Module1::FigureKind::Tally ? QStringLiteral("正答率")
                                                   : QStringLiteral("平均");
}

// A how-many result's leading tally, 「1しょう 2ぱい」, without the numbers it missed.
QString ShortResult(const Module1::TitleFigures& cell) {
    if (cell.kind == Module1::FigureKind::Tally) {
        const qsizetype end = cell.latestResult.indexOf(QStringLiteral("ぱい"));
        if (end > 0) {
            return cell.latestResult.left(end + 2);
        }
    }
    return cell.latestResult;
}

// What the sort reads of a cell: cells with a figure, then cells with drills but none, then
// empty cells; the figure as shown; the drills.
std::tuple<int, double, int> SortKey(const Module1::TitleFigures& cell) {
    if (cell.drills == 0) {
        return {2, 0.0, 0};
    }
    const Module1::ShownFigure shown = Module1::FigureOf(cell);
    if (shown.plain.isEmpty()) {
        return {1, 0.0, cell.drills};
    }
    return {0, shown.plain.toDouble(), cell.drills};
}

} // namespace

QColor BandColour(Module1::MeanBand band) {
    switch (band) {
    case Module1::MeanBand::Good:
        return Toolkit::Bgr(Toolkit::kPaleGreen);
    case Module1::MeanBand::Fair:
        return Toolkit::Bgr(Toolkit::kPaleYellow);
    case Module1::MeanBand::Low:
        return Toolkit::Bgr(Toolkit::kRose);
    case Module1::MeanBand::None:
        break;
    }
    return {};
}

// Drills opened and left at once, told apart from the results: 「ひらいただけ 2回」.
QString OpenedText(const Module1::TitleFigures& cell) {
    return cell.opened > 0 ? QStringLiteral("ひらいただけ %1回").arg(cell.opened) : QString();
}

QString CellText(const Module1::TitleFigures& cell) {
    if (cell.drills == 0) {
        return OpenedText(cell);
    }
    const Module1::ShownFigure shown = Module1::FigureOf(cell);
    const QString mark = Module1::BandMark(shown.band);
    const QString figure = shown.text.isEmpty() ? QStringLiteral("—") : shown.text;
    const QString second =
        cell.best >= 0
            ? QStringLiteral("%1回・ベスト %2").arg(cell.drills).arg(Module1::BestTextOf(cell))
            : QStringLiteral("%1回・%2").arg(cell.drills).arg(ShortResult(cell));
    return (mark.isEmpty() ? figure : mark + u' ' + figure) + u'\n' + second;
}

ClassGridModel::ClassGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassGridModel::SetGrid(const std::vector<Module1::ChildRecord>& records,
                             Module1::ClassGrid grid) {
    std::vector<Child> children;
    children.reserve(records.size());
    for (const Module1::ChildRecord& record : records) {
        children.push_back(
            {Module1::ChildLabel(record.member), record.member.number, record.files == 0});
    }
    const bool sameShape = children == children_ && grid.columns == grid_.columns;
    if (!sameShape) {
        beginResetModel();
        children_ = std::move(children);
        grid_ = std::move(grid);
        heads_.clear();
        if (!sortTitle_.isEmpty() && !grid_.columns.contains(sortTitle_)) {
            sortTitle_.clear();
            sortOrder_ = Qt::AscendingOrder;
        }
        Reorder();
        endResetModel();
        return;
    }
    grid_ = std::move(grid);
    // The rows move with their figures.
    ReorderFollowingChildren();
    if (rowCount() > 0 && columnCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void ClassGridModel::SortBy(int column) {
    const QString title = ColumnTitle(column);
    if (title == sortTitle_) {
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        sortTitle_ = title;
        sortOrder_ = Qt::AscendingOrder;
    }
    ReorderFollowingChildren();
}

// Every index the views hold follows its child to the child's new row.
void ClassGridModel::ReorderFollowingChildren() {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList held = persistentIndexList();
    std::vector<std::size_t> childOf;
    for (const QModelIndex& index : held) {
        childOf.push_back(order_[static_cast<std::size_t>(index.row())]);
    }
    Reorder();
    QModelIndexList moved;
    for (qsizetype i = 0; i < held.size(); ++i) {
        moved << index(RowOf(childOf[static_cast<std::size_t>(i)]), held[i].column());
    }
    changePersistentIndexList(held, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ClassGridModel::SortColumn() const {
    const int column = ColumnOf(sortTitle_);
    return column < 0 ? kNameColumn : column;
}

void ClassGridModel::Reorder() {
    order_.resize(children_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    const qsizetype column = grid_.columns.indexOf(sortTitle_);
    if (sortTitle_.isEmpty() || column < 0) {
        if (!ascending) {
            std::reverse(order_.begin(), order_.end());
        }
        return;
    }
    const auto c = static_cast<std::size_t>(column);
    const auto cellOf = [this, c](std::size_t child) -> const Module1::TitleFigures* {
        return child < grid_.cells.size() && c < grid_.cells[child].size() ? &grid_.cells[child][c]
                                                                           : nullptr;
    };
    // Equal figures keep the list's order; empty cells stay at the end both ways.
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const Module1::TitleFigures* ca = cellOf(a);
        const Module1::TitleFigures* cb = cellOf(b);
        const auto ka = ca != nullptr ? SortKey(*ca) : std::tuple<int, double, int>{2, 0.0, 0};
        const auto kb = cb != nullptr ? SortKey(*cb) : std::tuple<int, double, int>{2, 0.0, 0};
        if (std::get<0>(ka) != std::get<0>(kb)) {
            return std::get<0>(ka) < std::get<0>(kb);
        }
        const auto fa = std::make_pair(std::get<1>(ka), std::get<2>(ka));
        const auto fb = std::make_pair(std::get<1>(kb), std::get<2>(kb));
        return ascending ? fa < fb : fb < fa;
    });
}

int ClassGridModel::RowOf(std::size_t child) const {
    const auto it = std::find(order_.begin(), order_.end(), child);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

QString ClassGridModel::ColumnTitle(int column) const {
    return column > kNameColumn ? grid_.columns.value(column - 1) : QString();
}

int ClassGridModel::ColumnOf(const QString& title) const {
    if (title.isEmpty()) {
        return -1;
    }
    const qsizetype at = grid_.columns.indexOf(title);
    return at < 0 ? -1 : static_cast<int>(at) + 1;
}

void ClassGridModel::SetHeads(const QStringList& heads) {
    heads_ = heads;
    if (columnCount() > 1) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 1, columnCount() - 1);
    }
}

int ClassGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(children_.size());
}

int ClassGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(grid_.columns.size()) + 1;
}

QVariant ClassGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const std::size_t c = ChildAt(index.row());
    const Child& child = children_[c];
    if (index.column() == kNameColumn) {
        switch (role) {
        case Qt::DisplayRole:
            // Two lines, as every row has: a narrow name column leaves room for the cells.
            return child.label.section(QChar(0x3000), 0, 0) + u'\n' +
                   child.label.section(QChar(0x3000), 1);
        case Qt::AccessibleTextRole:
            return child.label;
        case Qt::ToolTipRole:
            return child.noFile ? QVariant(QStringLiteral("きろくのファイルがありません"))
                                : QVariant();
        default:
            return {};
        }
    }
    if (c >= grid_.cells.size() ||
        static_cast<std::size_t>(index.column() - 1) >= grid_.cells[c].size()) {
        return {};
    }
    return CellData(child, grid_.cells[c][static_cast<std::size_t>(index.column() - 1)], role);
}

QVariant ClassGridModel::CellData(const Child& child, const Module1::TitleFigures& cell,
                                  int role) const {
    const QString opened = OpenedText(cell);
    if (cell.drills == 0) {
        const QString none = opened.isEmpty() ? QStringLiteral("なし") : opened;
        switch (role) {
        case Qt::DisplayRole:
            return opened.isEmpty() ? QVariant() : QVariant(opened);
        case Qt::ToolTipRole:
            return opened.isEmpty() ? QVariant()
                                    : QVariant(child.label + u'\n' + cell.title + u'\n' + opened);
        case Qt::AccessibleTextRole:
            return child.label + QStringLiteral("、") + cell.title + QStringLiteral("、") + none;
        default:
            return {};
        }
    }
    const Module1::ShownFigure shown = Module1::FigureOf(cell);
    const QString figure = shown.text.isEmpty() ? QStringLiteral("—") : shown.text;
    const QString meaning =
        shown.band == Module1::MeanBand::None
            ? QString()
            : QStringLiteral("（") + Module1::BandMeaning(shown.band) + QStringLiteral("）");
    const QString best = cell.best >= 0 ? Module1::BestTextOf(cell) : QString();
    const QString tally =
        cell.kind == Module1::FigureKind::Tally
            ? QStringLiteral("（ぜんぶで %1しょう %2ぱい）").arg(cell.wins).arg(cell.losses)
            : QString();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(cell);
    case Qt::ToolTipRole:
        return QStringLiteral("%1\n%2\n回数 %3　%4 %5%6%7%8　さいご %9")
                   .arg(child.label, cell.title)
                   .arg(cell.drills)
                   .arg(FigureLabel(cell), figure, meaning, tally,
                        best.isEmpty() ? QString() : QStringLiteral("　ベスト ") + best,
                        cell.latestResult) +
               (opened.isEmpty() ? QString() : u'\n' + opened);
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1、%2、%3回、%4 %5%6%7%8、さいご %9")
                   .arg(child.label, cell.title)
                   .arg(cell.drills)
                   .arg(FigureLabel(cell), figure, meaning, tally,
                        best.isEmpty() ? QString() : QStringLiteral("、ベスト ") + best,
                        cell.latestResult) +
               (opened.isEmpty() ? QString() : QStringLiteral("、") + opened);
    case Qt::BackgroundRole: {
        const QColor colour = BandColour(shown.band);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
        // Black on the pale colours, whatever the desktop's text colour.
        return BandColour(shown.band).isValid() ? QVariant(QColor(Qt::black)) : QVariant();
    default:
        return {};
    }
}

QVariant ClassGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    const QString title = section == kNameColumn ? kNameHead : ColumnTitle(section);
    switch (role) {
    case Qt::DisplayRole:
        return section == kNameColumn ? title : heads_.value(section - 1, title);
    case Qt::ToolTipRole:
        return section == kNameColumn
                   ? QStringLiteral("クリック（Alt+S）で 名簿の順、もう一度で ぎゃく")
                   : title + u'\n' + kSortHint;
    case Qt::AccessibleTextRole:
        return title;
    default:
        return {};
    }
}

ClassGridView::ClassGridView(QWidget* parent) : QTableView(parent), names_(new QTableView(this)) {
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    names_->setObjectName(QStringLiteral("Table_names"));
    names_->setAccessibleName(QStringLiteral("名前の列"));
    names_->setFocusPolicy(Qt::NoFocus);
    names_->verticalHeader()->hide();
    names_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    names_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names_->setVerticalScrollMode(ScrollPerPixel);
    names_->setEditTriggers(NoEditTriggers);
    names_->setSelectionMode(SingleSelection);
    names_->setWordWrap(false);
    names_->setFrameShape(QFrame::NoFrame);
    viewport()->stackUnder(names_);
    connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, names_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section == ClassGridModel::kNameColumn) {
                    names_->setColumnWidth(section, size);
                    PlaceNames();
                }
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { names_->setRowHeight(section, size); });
}

void ClassGridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    names_->setModel(model);
    names_->setSelectionModel(selectionModel());
    connect(model, &QAbstractItemModel::modelReset, this, &ClassGridView::FollowColumns);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ClassGridView::FollowColumns);
    FollowColumns();
}

void ClassGridView::FollowColumns() {
    if (model() == nullptr) {
        return;
    }
    names_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    names_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < model()->columnCount(); ++c) {
        names_->setColumnHidden(c, c != ClassGridModel::kNameColumn);
    }
    names_->setColumnWidth(ClassGridModel::kNameColumn, columnWidth(ClassGridModel::kNameColumn));
    names_->horizontalHeader()->setSortIndicatorShown(horizontalHeader()->isSortIndicatorShown());
    PlaceNames();
}

void ClassGridView::PlaceNames() {
    names_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    names_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(),
                        columnWidth(ClassGridModel::kNameColumn),
                        viewport()->height() + horizontalHeader()->height());
    names_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void ClassGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceNames();
}

void ClassGridView::updateGeometries() {
    QTableView::updateGeometries();
    if (names_ != nullptr) {
        PlaceNames();
    }
}

void ClassGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || index.column() == ClassGridModel::kNameColumn) {
        // The names are always in view: only the rows move.
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    // A cell scrolled to stands clear of the names laid over the first column.
    const int hidden = names_->width() - visualRect(index).left();
    if (hidden > 0) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
}

int ClassGridView::FirstColumnInView() const {
    const int column = columnAt(names_->width());
    return column < 0 ? ClassGridModel::kNameColumn : column;
}

} // namespace Teacher
