#pragma once
// The table of every drill in the grade record, and the filter by title and date range that
// the chart, the figures, the print and the CSV all read through.

#include "drill/grade_lines.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace Teacher {

// The drills that pass the filter, one row each; filtering resets the table in one step (a view's
// header would otherwise meet 100 000 removed rows one by one).
class GradeTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kDate, kKind, kTitle, kResult, kColumnCount };

    // lines lives as long as the table; Grow tells it lines were added at its end.
    GradeTable(const std::vector<Grades::GradeLine>& lines, QObject* parent);
    void Grow();
    // An empty title shows every title; an invalid date leaves that end open.
    void SetFilter(const QString& title, QDate from, QDate to);
    const QString& Title() const { return title_; }
    const Grades::GradeLine& Line(int row) const {
        return lines_[rows_[static_cast<std::size_t>(row)]];
    }
    std::size_t LineIndex(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    QString KindOf(const Grades::GradeLine& line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool Accepts(const Grades::GradeLine& line) const;

    const std::vector<Grades::GradeLine>& lines_;
    std::vector<std::size_t> rows_; // indexes into lines_ of the rows shown
    std::size_t seen_ = 0;          // lines_ looked at so far
    QHash<QString, QString> titleKinds_;
    QString title_;
    QDate from_;
    QDate to_;
};

// The table as sorted by the view's header; the chart, the figures, the print and the CSV read
// the drills through it in the order shown.
class GradeFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GradeFilter(GradeTable* table);
    void SetFilter(const QString& title, QDate from, QDate to) {
        table_->SetFilter(title, from, to);
    }
    const QString& Title() const { return table_->Title(); }
    std::vector<const Grades::GradeLine*> ShownLines() const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    GradeTable* table_;
};

} // namespace Teacher
