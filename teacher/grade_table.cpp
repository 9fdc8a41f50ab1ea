#include "teacher/grade_table.h"

namespace Teacher {

GradeTable::GradeTable(const std::vector<Grades::GradeLine>& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), titleKinds_(Grades::KindsOfSettingsTitles()) {
    Reset();
}

void GradeTable::Grow() {
    const int now = static_cast<int>(lines_.size());
    if (now < shown_) {
        Reset();
        return;
    }
    if (now > shown_) {
        beginInsertRows({}, shown_, now - 1);
        shown_ = now;
        endInsertRows();
    }
}

void GradeTable::Reset() {
    beginResetModel();
    shown_ = static_cast<int>(lines_.size());
    endResetModel();
}

QString GradeTable::KindOf(const Grades::GradeLine& line) const {
    return Grades::KindOfLine(line, titleKinds_);
}

int GradeTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int GradeTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant GradeTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_) {
        return {};
    }
    const Grades::GradeLine& line = Line(index.row());
    if (role == kSortRole) {
        switch (index.column()) {
        case kDate:
            // Same-day drills keep the record's order.
            return line.date.toJulianDay() * 10'000'000LL + index.row();
        case kResult:
            return line.value;
        default:
            break;
        }
        role = Qt::DisplayRole;
    }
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
    setSortRole(GradeTable::kSortRole);
}

void GradeFilter::SetFilter(const QString& title, QDate from, QDate to) {
    title_ = title;
    from_ = from;
    to_ = to;
    invalidateFilter();
}

std::vector<const Grades::GradeLine*> GradeFilter::ShownLines() const {
    std::vector<const Grades::GradeLine*> shown;
    shown.reserve(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r) {
        shown.push_back(&table_->Line(mapToSource(index(r, 0)).row()));
    }
    return shown;
}

bool GradeFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    const Grades::GradeLine& line = table_->Line(row);
    return (title_.isEmpty() || line.title == title_) && (!from_.isValid() || line.date >= from_) &&
           (!to_.isValid() || line.date <= to_);
}

} // namespace Teacher
