#include "teacher/grade_table.h"

#include "records/grade_kinds.h"
#include "records/grade_store.h"

#include <algorithm>

namespace Teacher {

GradeTable::GradeTable(const std::vector<Module1::GradeLine>& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(&lines), titleKinds_(Module1::KindsOfSettingsTitles()) {
    SetFilter({}, {}, {});
}

void GradeTable::StartOver() {
    SetFilter(title_, from_, to_);
}

void GradeTable::Grow() {
    const std::size_t seen = seen_;
    if (rows_.empty() || sortColumn_ != kDate || sortOrder_ != Qt::AscendingOrder) {
        // A start over, the first lines, or rows that the new ones sort in between: one reset
        // is cheaper for the view than many moves.
        SetFilter(title_, from_, to_);
        return;
    }
    seen_ = lines_->size();
    std::vector<std::uint32_t> added;
    for (std::size_t i = seen; i < lines_->size(); ++i) {
        if (Accepts(i)) {
            added.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const auto later = [this](std::uint32_t a, std::uint32_t b) {
        const QDate da = (*lines_)[a].Date();
        const QDate db = (*lines_)[b].Date();
        return da != db ? da < db : a < b;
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
    accepted_.insert(accepted_.end(), added.begin(), added.end());
    endInsertRows();
}

void GradeTable::SetFilter(const QString& title, QDate from, QDate to,
                           const std::vector<std::uint32_t>* accepted) {
    beginResetModel();
    title_ = title;
    titleId_ = Module1::FindGradeText(title);
    seen_ = lines_->size();
    from_ = from;
    to_ = to;
    if (accepted != nullptr) {
        rows_ = *accepted;
    } else {
        rows_.clear();
        for (std::size_t i = 0; i < lines_->size(); ++i) {
            if (Accepts(i)) {
                rows_.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    accepted_ = rows_;
    Order();
    endResetModel();
}

bool GradeTable::Accepts(std::size_t i) const {
    const Module1::GradeLine& line = (*lines_)[i];
    if (!title_.isEmpty() && line.TitleId() != titleId_) {
        return false;
    }
    const QDate date = line.Date();
    return (!from_.isValid() || date >= from_) && (!to_.isValid() || date <= to_);
}

QString GradeTable::KindOf(const Module1::GradeLine& line) const {
    return Module1::KindOfLine(line, titleKinds_);
}

std::int64_t GradeTable::Key(std::size_t i, const std::vector<int>& titleRanks,
                             const QHash<QString, int>& kindRanks) const {
    const Module1::GradeLine& line = (*lines_)[i];
    switch (sortColumn_) {
    case kKind:
        return kindRanks.value(KindOf(line));
    case kTitle:
        return titleRanks[line.TitleId()];
    case kResult:
        return line.Value(); // lines without a value (-1) first
    default:
        return line.Date().toJulianDay();
    }
}

void GradeTable::Order() {
    // Ranks of the few titles and kinds once, then whole numbers compared per row.
    std::vector<int> titleRanks;
    QHash<QString, int> kindRanks;
    // The titles the lines have, each once.
    std::vector<std::uint32_t> titles;
    if (sortColumn_ == kTitle || sortColumn_ == kKind) {
        std::vector<bool> seen(Module1::GradeTextCount());
        for (const Module1::GradeLine& line : *lines_) {
            if (!seen[line.TitleId()]) {
                seen[line.TitleId()] = true;
                titles.push_back(line.TitleId());
            }
        }
    }
    if (sortColumn_ == kTitle) {
        std::sort(titles.begin(), titles.end(), [](std::uint32_t a, std::uint32_t b) {
            return Module1::GradeText(a) < Module1::GradeText(b);
        });
        titleRanks.resize(Module1::GradeTextCount());
        for (std::size_t r = 0; r < titles.size(); ++r) {
            titleRanks[titles[r]] = static_cast<int>(r);
        }
    } else if (sortColumn_ == kKind) {
        QStringList kinds;
        for (const std::uint32_t title : titles) {
            Module1::GradeLine probe;
            probe.SetTitle(Module1::GradeText(title));
            kinds << KindOf(probe);
        }
        for (const Module1::GradeLine& line : *lines_) {
            if (line.Kind() == Module1::LineKind::GenerationError) {
                kinds << line.KindName();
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
    // A record is written in date order: sorted by date, there is nothing to sort.
    if (!std::is_sorted(keyed.begin(), keyed.end())) {
        std::sort(keyed.begin(), keyed.end());
    }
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
        shown.push_back(&(*lines_)[i]);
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
        return line.Date().toString(QStringLiteral("yyyy/MM/dd"));
    case kKind:
        return KindOf(line);
    case kTitle:
        return line.Title();
    case kResult:
        return line.Result();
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
