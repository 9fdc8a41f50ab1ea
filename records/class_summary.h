#pragma once
// The class at a glance: each listed child's own records from every data folder, merged, and
// per child the figures of each set title (or kind) for the teacher's grid, its CSV and a
// child's report. Nothing here writes a record.

#include "records/grade_figures.h"
#include "records/grade_line.h"
#include "records/record_reading.h"
#include "settings/class_list.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace Module1 {

struct ChildRecord {
    Module1::ClassMember member;
    std::vector<GradeLine> lines; // by date; one day's lines in folder order, then file order
    int unreadable = 0;           // lines of the child's files in none of the formats
    int files = 0;                // folders that hold a record of this child
};

// Each child's seiseki/NN.txt of every folder: the folders in order, in each the children in
// list order, so that a budget spent leaves out the further folders first.
QStringList ClassRecordPaths(const std::vector<Module1::ClassMember>& members,
                             const QStringList& folders);

// Each child's lines from the files a reading of ClassRecordPaths gave (in that order, or a
// first part of it); a file not read is no lines.
std::vector<ChildRecord> MergeClassRecords(const std::vector<Module1::ClassMember>& members,
                                           const std::vector<FileReading>& files);

// ClassRecordPaths read and merged, waiting for the reading; a missing file is no lines, and a
// FIFO or a folder in its place is never waited on.
std::vector<ChildRecord> ReadClassRecords(const std::vector<Module1::ClassMember>& members,
                                          const QStringList& folders, ReadBudget budget = {});

// Both ends included; an invalid date leaves that end open.
struct DateRange {
    QDate from;
    QDate to;
    bool Contains(QDate date) const {
        return (!from.isValid() || date >= from) && (!to.isValid() || date <= to);
    }
};

enum class ClassColumns { ByTitle, ByKind };

// The column a drill line falls in: its title, or its kind. A kind's counts and how-many tallies
// get columns of their own ("かず（かい）"), as their means do not mix with scores; a
// hundred-square title is its own column either way.
QString ColumnOf(const GradeLine& line, ClassColumns columns,
                 const QHash<QString, QString>& titleKinds);

struct ClassGrid {
    QStringList columns;
    // Per column: the kind of its figures over every child (a score's column reads on 0–100).
    std::vector<FigureKind> kinds;
    // [child][column]: the figures of that child's drills there; drills 0 where there are none.
    std::vector<std::vector<TitleFigures>> cells;
};

// Columns by kind, the arithmetic kinds in their order (たしざん, ひきざん, かんけい, かけざん),
// then かず, then the rest; within a kind in the order of the sets in the settings, then in the
// order they were first drilled.
ClassGrid SummariseClass(std::span<const ChildRecord> records, ClassColumns columns,
                         DateRange range, const QHash<QString, QString>& titleKinds);

// The drills of one child in one column and the range, by date: what the chart shows.
std::vector<const GradeLine*> CellLines(const ChildRecord& record, const QString& column,
                                        ClassColumns columns, DateRange range,
                                        const QHash<QString, QString>& titleKinds);

// The first and last date of every child's lines; invalid dates when there are none.
DateRange DatesOf(const std::vector<ChildRecord>& records);

// "3ばん　あおき　はると"
QString ChildLabel(const Module1::ClassMember& member);

// A first row with the dates and what the marks stand for, a header row, then one row per child
// in the order given (indexes into records; every child in list order when empty): number, name,
// and per column the drills, the figure as a plain number (empty without one), a hundred-square
// column's best time in seconds, its mark and the latest result; CR LF between rows.
QString ClassCsvText(const ClassGrid& grid, const std::vector<ChildRecord>& records,
                     DateRange range, const std::vector<std::size_t>& order = {});

} // namespace Module1
