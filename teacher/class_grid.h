#pragma once
// The grid of クラス: a row per child and a column per title (or kind). A click on a column's
// head sorts the rows by it; the names stay in view while the grid scrolls sideways; a reading
// that keeps the children and the columns changes the cells in place, so the chosen cell and
// the scroll stay where the teacher left them.

#include "records/class_summary.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <vector>

namespace Teacher {

// The colour a mark's cell is painted in; invalid for None.
QColor BandColour(Module1::MeanBand band);

// The two lines of a cell: the figure with its mark, then the drills and the latest result (a
// how-many result by its tally alone, a square's by its best time); empty without drills.
QString CellText(const Module1::TitleFigures& cell);

class ClassGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kNameColumn = 0;

    explicit ClassGridModel(QObject* parent);

    // The children in list order and their grid (one row of cells per child). While the
    // children and the columns stay the same, the cells change in place and every index the
    // view holds follows its child; otherwise the model is reset. The sort is kept either way.
    void SetGrid(const std::vector<Module1::ChildRecord>& records, Module1::ClassGrid grid);

    // Sorts by that column: by the figure as shown, lowest first, then by the number of drills;
    // the same column again reverses. Children without drills there come last either way. The
    // name column is the list's order (again: reversed).
    void SortBy(int column);
    // The column sorted by, kNameColumn for the list's order.
    int SortColumn() const;
    Qt::SortOrder SortOrder() const { return sortOrder_; }

    // The child (an index into the records given) on a row, and the row of a child.
    std::size_t ChildAt(int row) const { return order_.at(static_cast<std::size_t>(row)); }
    int RowOf(std::size_t child) const;
    // The children in the order shown.
    const std::vector<std::size_t>& ShownOrder() const { return order_; }
    const Module1::ClassGrid& Grid() const { return grid_; }
    // The title of a column of cells; empty for the name column.
    QString ColumnTitle(int column) const;
    // The column of a title, -1 when no column has it.
    int ColumnOf(const QString& title) const;
    // The heads as shown, the titles broken into lines to fit their columns.
    void SetHeads(const QStringList& heads);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Child {
        QString label; // 「3ばん　あおき　はると」
        int number = 0;
        bool noFile = false;
        bool operator==(const Child&) const = default;
    };
    QVariant CellData(const Child& child, const Module1::TitleFigures& cell, int role) const;
    void Reorder();
    void ReorderFollowingChildren();

    std::vector<Child> children_;
    Module1::ClassGrid grid_;
    std::vector<std::size_t> order_;
    QStringList heads_;
    QString sortTitle_; // empty: the list's order
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// The grid's view: the name column is a second view laid over the first column, sharing its
// model and choice, so that it stays while the cells scroll under it.
class ClassGridView : public QTableView {
    Q_OBJECT
public:
    explicit ClassGridView(QWidget* parent);
    void setModel(QAbstractItemModel* model) override;
    QTableView* NameColumn() const { return names_; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The first column of cells not hidden under the names, and how far it is scrolled into.
    int FirstColumnInView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void FollowColumns();
    void PlaceNames();

    QTableView* names_ = nullptr;
};

} // namespace Teacher
