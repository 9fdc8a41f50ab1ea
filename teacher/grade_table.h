#pragma once
// The table of every drill in the grade record, and the filter by title and date range that
// the chart, the figures, the print and the CSV all read through.

#include "drill/grade_lines.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

namespace Teacher {

class GradeTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kDate, kKind, kTitle, kResult, kColumnCount };
    static constexpr int kSortRole = Qt::UserRole;

    // lines lives as long as the table; Grow tells it lines were added at its end.
    GradeTable(const std::vector<Grades::GradeLine>& lines, QObject* parent);
    void Grow();
    void Reset();
    const Grades::GradeLine& Line(int row) const { return lines_[static_cast<std::size_t>(row)]; }
    QString KindOf(const Grades::GradeLine& line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<Grades::GradeLine>& lines_;
    int shown_ = 0;
    QHash<QString, QString> titleKinds_;
};

class GradeFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GradeFilter(GradeTable* table);
    // An empty title shows every title; an invalid date leaves that end open.
    void SetFilter(const QString& title, QDate from, QDate to);
    const QString& Title() const { return title_; }
    // The lines shown, in the order shown.
    std::vector<const Grades::GradeLine*> ShownLines() const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    GradeTable* table_;
    QString title_;
    QDate from_;
    QDate to_;
};

} // namespace Teacher
