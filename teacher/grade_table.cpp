#include "teacher/grade_table.h"

namespace Teacher {

GradeTable::GradeTable(const std::vector<Grades::GradeLine>& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), titleKinds_(Grades::KindsOfSettingsTitles()) {
    SetFilter({}, {}, {});
}

void GradeTable::Grow() {
    if (lines_.size() < seen_ || rows_.empty()) {
        // The record started over, or the first lines came: one reset is cheaper for the view.
        SetFilter(title_, from_, to_);
        return;
    }
    std::vector<std::size_t> added;
    for (; seen_ < lines_.size(); ++seen_) {
        if (Accepts(lines_[seen_])) {
            added.push_back(seen_);
        }
    }
    if (!added.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        rows_.insert(rows_.end(), added.begin(), added.end());
        endInsertRows();
    }
}

void GradeTable::SetFilter(const QString& title, QDate from, QDate to) {
    beginResetModel();
    title_ = title;
    from_ = from;
    to_ = to;
    rows_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (Accepts(lines_[i])) {
            rows_.push_back(i);
        }
    }
    seen_ = lines_.size();
    endResetModel();
}

bool GradeTable::Accepts(const Grades::GradeLine& line) const {
    return (title_.isEmpty() || line.title == title_) && (!from_.isValid() || line.date >= from_) &&
           (!to_.isValid() || line.date <= to_);
}

QString GradeTable::KindOf(const Grades::GradeLine& line) const {
    return Grades::KindOfLine(line, titleKinds_);
}

int GradeTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GradeTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant GradeTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Grades::GradeLine& line = Line(index.row());
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case kDate:
        return line.date.toString(QStringLiteral("yyyy/MM/dd"));
    case kKind:
        return KindOf(line);
    case kTitle:
        return line.title;
    case kResult:
        return line.result;
    default:
        return {};
    }
}

QVariant GradeTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const QStringList names{QStringLiteral("日付"), QStringLiteral("種類"),
                                   QStringLiteral("タイトル"), QStringLiteral("結果")};
    return names.value(section);
}

GradeFilter::GradeFilter(GradeTable* table) : QSortFilterProxyModel(table), table_(table) {
    setSourceModel(table);
}

bool GradeFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int column = left.column();
    if (column != GradeTable::kDate && column != GradeTable::kResult) {
        return QSortFilterProxyModel::lessThan(left, right);
    }
    // Without variants: sorting 100 000 rows asks this a couple of million times.
    const std::size_t a = table_->LineIndex(left.row());
    const std::size_t b = table_->LineIndex(right.row());
    const Grades::GradeLine& la = table_->Line(left.row());
    const Grades::GradeLine& lb = table_->Line(right.row());
    if (column == GradeTable::kDate) {
        return la.date != lb.date ? la.date < lb.date : a < b; // same day: the record's order
    }
    return la.value != lb.value ? la.value < lb.value : a < b;
}

std::vector<const Grades::GradeLine*> GradeFilter::ShownLines() const {
    std::vector<const Grades::GradeLine*> shown;
    shown.reserve(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r) {
        shown.push_back(&table_->Line(mapToSource(index(r, 0)).row()));
    }
    return shown;
}

} // namespace Teacher
