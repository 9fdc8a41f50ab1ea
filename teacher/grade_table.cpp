#include "teacher/grade_table.h"

#include <algorithm>

namespace Teacher {

GradeTable::GradeTable(const std::vector<Module1::GradeLine>& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), titleKinds_(Module1::KindsOfSettingsTitles()) {
    SetFilter({}, {}, {});
}

void GradeTable::StartOver() {
    titleOf_.clear();
    titles_.clear();
    titleIndex_.clear();
    SetFilter(title_, from_, to_);
}

void GradeTable::Learn() {
    titleOf_.reserve(lines_.size());
    for (std::size_t i = titleOf_.size(); i < lines_.size(); ++i) {
        const QString& title = lines_[i].title;
        auto it = titleIndex_.constFind(title);
        if (it == titleIndex_.cend()) {
            it = titleIndex_.insert(title, static_cast<std::uint32_t>(titles_.size()));
            titles_.push_back(title);
        }
        titleOf_.push_back(*it);
    }
}

void GradeTable::Grow() {
    const std::size_t seen = titleOf_.size();
    if (rows_.empty() || sortColumn_ != kDate || sortOrder_ != Qt::AscendingOrder) {
        // A start over, the first lines, or rows that the new ones sort in between: one reset
        // is cheaper for the view than many moves.
        SetFilter(title_, from_, to_);
        return;
    }
    Learn();
    std::vector<std::uint32_t> added;
    for (std::size_t i = seen; i < lines_.size(); ++i) {
        if (Accepts(i)) {
            added.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const auto later = [this](std::uint32_t a, std::uint32_t b) {
        return lines_[a].date != lines_[b].date ? lines_[a].date < lines_[b].date : a < b;
    };
    if (added.empty()) {
        return;
    }
    if (!later(rows_.back(), added.front()) || !std::is_sorted(added.begin(), added.end(), later)) {
        SetFilter(title_, from_, to_); // an earlier date came: it sorts in between
        return;
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}

void GradeTable::SetFilter(const QString& title, QDate from, QDate to) {
    beginResetModel();
    Learn();
    title_ = title;
    const auto it = titleIndex_.constFind(title);
    // A title no line has: nothing passes (the id past every title).
    titleId_ = it != titleIndex_.cend() ? *it : static_cast<std::uint32_t>(titles_.size());
    from_ = from;
    to_ = to;
    rows_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (Accepts(i)) {
            rows_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    Order();
    endResetModel();
}

bool GradeTable::Accepts(std::size_t i) const {
    const QDate date = lines_[i].date;
    return (title_.isEmpty() || titleOf_[i] == titleId_) && (!from_.isValid() || date >= from_) &&
           (!to_.isValid() || date <= to_);
}

QString GradeTable::KindOf(const Module1::GradeLine& line) const {
    return Module1::KindOfLine(line, titleKinds_);
}

std::int64_t GradeTable::Key(std::size_t i, const std::vector<int>& titleRanks,
                             const QHash<QString, int>& kindRanks) const {
    const Module1::GradeLine& line = lines_[i];
    switch (sortColumn_) {
    case kKind:
        return kindRanks.value(KindOf(line));
    case kTitle:
        return titleRanks[titleOf_[i]];
    case kResult:
        return line.value; // lines without a value (-1) first
    default:
        return line.date.toJulianDay();
    }
}

void GradeTable::Order() {
    // Ranks of the few titles and kinds once, then whole numbers compared per row.
    std::vector<int> titleRanks(titles_.size());
    QHash<QString, int> kindRanks;
    if (sortColumn_ == kTitle) {
        std::vector<std::uint32_t> byName(titles_.size());
        for (std::uint32_t t = 0; t < byName.size(); ++t) {
            byName[t] = t;
        }
        std::sort(byName.begin(), byName.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return titles_[a] < titles_[b]; });
        for (std::size_t r = 0; r < byName.size(); ++r) {
            titleRanks[byName[r]] = static_cast<int>(r);
        }
    } else if (sortColumn_ == kKind) {
        QStringList kinds;
        for (const QString& title : titles_) {
            Module1::GradeLine probe;
            probe.title = title;
            kinds << KindOf(probe);
        }
        for (const Module1::GradeLine& line : lines_) {
            if (line.kind == Module1::LineKind::GenerationError) {
                kinds << line.kindName;
            }
        }
        kinds.sort();
        kinds.removeDuplicates();
        for (int r = 0; r < kinds.size(); ++r) {
            kindRanks.insert(kinds[r], r);
        }
    }
    std::vector<std::pair<std::int64_t, std::uint32_t>> keyed;
    keyed.reserve(rows_.size());
    for (const std::uint32_t i : rows_) {
        keyed.emplace_back(Key(i, titleRanks, kindRanks), i);
    }
    std::sort(keyed.begin(), keyed.end());
    if (sortOrder_ == Qt::DescendingOrder) {
        std::reverse(keyed.begin(), keyed.end());
    }
    for (std::size_t r = 0; r < keyed.size(); ++r) {
        rows_[r] = keyed[r].second;
    }
}

void GradeTable::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> heldLines;
    for (const QModelIndex& index : before) {
        heldLines.push_back(rows_[static_cast<std::size_t>(index.row())]);
    }
    sortColumn_ = column;
    sortOrder_ = order;
    Order();
    if (!before.isEmpty()) {
        // The few indexes the view holds (current, selection) follow their drills.
        QHash<std::uint32_t, int> rowOf;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            rowOf.insert(rows_[r], static_cast<int>(r));
        }
        QModelIndexList after;
        for (std::size_t k = 0; k < heldLines.size(); ++k) {
            after << index(rowOf.value(heldLines[k]), before[static_cast<qsizetype>(k)].column());
        }
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<const Module1::GradeLine*> GradeTable::ShownLines() const {
    std::vector<const Module1::GradeLine*> shown;
    shown.reserve(rows_.size());
    for (const std::uint32_t i : rows_) {
        shown.push_back(&lines_[i]);
    }
    return shown;
}

int GradeTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GradeTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant GradeTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const Module1::GradeLine& line = Line(index.row());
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

} // namespace Teacher
