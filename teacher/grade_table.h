#pragma once
// The table of every drill in the grade record, filtered by title and date range and sorted by
// a column; the chart, the figures, the print and the CSV all read the drills through it in the
// order shown. Rows are indexes into the parsed lines, so a year of a class sorts and filters
// without a cell object per drill.

#include "records/grade_line.h"

#include <QAbstractTableModel>
#include <QHash>
#include <cstdint>
#include <optional>

namespace Teacher {

class GradeTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kDate, kKind, kTitle, kResult, kColumnCount };

    // lines lives as long as the table, or until SetLines names others; Grow tells it lines
    // were added at its end, StartOver that they all changed.
    GradeTable(const std::vector<Module1::GradeLine>& lines, QObject* parent);
    // The same lines and more (then Grow), or others (then StartOver).
    void SetLines(const std::vector<Module1::GradeLine>& lines) { lines_ = &lines; }
    void Grow();
    void StartOver();
    // An empty title shows every title; an invalid date leaves that end open. accepted, when
    // given, are the lines the filter accepts, in their order, as Accepted() gave them before.
    void SetFilter(const QString& title, QDate from, QDate to,
                   const std::vector<std::uint32_t>* accepted = nullptr);
    // The lines the filter accepted, in the record's order.
    const std::vector<std::uint32_t>& Accepted() const { return accepted_; }
    const QString& Title() const { return title_; }
    const Module1::GradeLine& Line(int row) const {
        return (*lines_)[rows_[static_cast<std::size_t>(row)]];
    }
    QString KindOf(const Module1::GradeLine& line) const;
    // The drills shown, in the order shown.
    std::vector<const Module1::GradeLine*> ShownLines() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Same keys keep the record's order (reversed when descending).
    void sort(int column, Qt::SortOrder order) override;

private:
    bool Accepts(std::size_t line) const;
    void Order(); // rows_ by the sort column
    std::int64_t Key(std::size_t line, const std::vector<int>& titleRanks,
                     const QHash<QString, int>& kindRanks) const;

    const std::vector<Module1::GradeLine>* lines_;
    std::vector<std::uint32_t> rows_;     // indexes into lines_ of the rows shown
    std::vector<std::uint32_t> accepted_; // the same in the record's order
    std::size_t seen_ = 0;                // lines the rows were chosen from
    QHash<QString, QString> titleKinds_;
    QString title_;
    std::optional<std::uint32_t> titleId_; // of title_; none when no line has it
    QDate from_;
    QDate to_;
    int sortColumn_ = kDate;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace Teacher
