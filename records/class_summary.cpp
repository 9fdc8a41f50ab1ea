#include "records/class_summary.h"

#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/grade_csv.h"
#include "records/grade_kinds.h"
#include "records/grade_parse.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <QDir>
#include <algorithm>

namespace Module1 {

namespace {

const QStringList kKindOrder{QStringLiteral("かず"),     QStringLiteral("たしざん"),
                             QStringLiteral("ひきざん"), QStringLiteral("かんけい"),
                             QStringLiteral("かけざん"), QStringLiteral("さんすう")};

bool IsDrill(const GradeLine& line) {
    return line.Kind() != LineKind::GenerationError;
}

// Where a column stands: its kind's place, its set's place in the settings, then when it was
// first drilled.
struct ColumnPlace {
    qsizetype kind = 0;
    qsizetype set = 0;
    QDate first;
    std::size_t seen = 0;
};

// The set's position among its kind's sets in the settings; past them for a title not there.
qsizetype SetPlace(const QString& title, const QString& kind) {
    const Module1::SectionArray* sections = nullptr;
    if (kind == kKindOrder.front()) {
        sections = &Module1::KazuSections;
    }
    for (const Module1::DrillKind& drillKind : Module1::kDrillKinds) {
        if (drillKind.name == kind) {
            sections = drillKind.sections;
        }
    }
    if (sections == nullptr) {
        return 0;
    }
    for (std::size_t i = 0; i < sections->size(); ++i) {
        const QStringList& values = (*sections)[i].values;
        if (!values.isEmpty() && values[0].left(Module1::kTitleWidth).trimmed() == title) {
            return static_cast<qsizetype>(i);
        }
    }
    return static_cast<qsizetype>(sections->size());
}

} // namespace

std::vector<ChildRecord> ReadClassRecords(const std::vector<Module1::ClassMember>& members,
                                          const QStringList& folders) {
    std::vector<ChildRecord> records;
    records.reserve(members.size());
    for (const Module1::ClassMember& member : members) {
        ChildRecord record;
        record.member = member;
        GradeLines parsed;
        const QString name = Module1::ChildRecordFileName(member.number);
        for (const QString& folder : folders) {
            const auto bytes = Module1::ReadRegularFile(QDir(folder).filePath(name));
            if (!bytes) {
                continue;
            }
            ++record.files;
            ParseGradeText(Module1::DecodeCp932(*bytes), parsed);
        }
        // Appended lines are in date order within a file; the folders are merged by date, and
        // stability keeps each day's lines in folder and file order.
        std::stable_sort(
            parsed.lines.begin(), parsed.lines.end(),
            [](const GradeLine& a, const GradeLine& b) { return a.Date() < b.Date(); });
        record.lines = std::move(parsed.lines);
        record.unreadable = parsed.unreadable;
        records.push_back(std::move(record));
    }
    return records;
}

QString ColumnOf(const GradeLine& line, ClassColumns columns,
                 const QHash<QString, QString>& titleKinds) {
    // A square's times mix with no other square's, nor with scores.
    if (columns == ClassColumns::ByTitle || line.Kind() == LineKind::Squares) {
        return line.Title();
    }
    const QString kind = KindOfLine(line, titleKinds);
    switch (line.Kind()) {
    case LineKind::Count:
        return kind + QStringLiteral("（かい）");
    case LineKind::Text:
        return kind + QStringLiteral("（しょう）");
    default:
        return kind;
    }
}

ClassGrid SummariseClass(std::span<const ChildRecord> records, ClassColumns columns,
                         DateRange range, const QHash<QString, QString>& titleKinds) {
    // Each child's drills in the range, titled by their column, so that the figures per title
    // serve as the figures per column.
    std::vector<std::vector<GradeLine>> shown(records.size());
    QHash<QString, ColumnPlace> places;
    QHash<QString, bool> scored;
    std::size_t seen = 0;
    for (std::size_t c = 0; c < records.size(); ++c) {
        for (const GradeLine& line : records[c].lines) {
            if (!IsDrill(line) || !range.Contains(line.Date())) {
                continue;
            }
            GradeLine cell = line;
            cell.SetTitle(ColumnOf(line, columns, titleKinds));
            auto place = places.find(cell.Title());
            if (place == places.end()) {
                const QString kind = KindOfLine(line, titleKinds);
                const qsizetype rank = kKindOrder.indexOf(kind);
                // A kind's scores, then its counts, then its tallies.
                const qsizetype set = columns == ClassColumns::ByTitle
                                          ? SetPlace(line.Title(), kind)
                                          : static_cast<int>(line.Kind());
                place = places.insert(
                    cell.Title(), {rank < 0 ? kKindOrder.size() : rank, set, line.Date(), seen++});
                scored.insert(cell.Title(), true);
            } else if (line.Date() < place->first) {
                place->first = line.Date();
            }
            if (line.Value() >= 0 && line.Kind() != LineKind::Score) {
                scored[cell.Title()] = false;
            }
            shown[c].push_back(std::move(cell));
        }
    }
    ClassGrid grid;
    grid.columns = places.keys();
    std::sort(grid.columns.begin(), grid.columns.end(),
              [&places](const QString& a, const QString& b) {
                  const ColumnPlace& pa = places[a];
                  const ColumnPlace& pb = places[b];
                  return std::tie(pa.kind, pa.set, pa.first, pa.seen) <
                         std::tie(pb.kind, pb.set, pb.first, pb.seen);
              });
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < grid.columns.size(); ++i) {
        at.insert(grid.columns[i], i);
        grid.scored.push_back(scored.value(grid.columns[i]));
    }
    for (const std::vector<GradeLine>& lines : shown) {
        std::vector<TitleFigures> row(static_cast<std::size_t>(grid.columns.size()));
        for (qsizetype i = 0; i < grid.columns.size(); ++i) {
            row[static_cast<std::size_t>(i)].title = grid.columns[i];
        }
        for (TitleFigures& figures : FiguresByTitle(lines)) {
            row[static_cast<std::size_t>(at.value(figures.title))] = std::move(figures);
        }
        grid.cells.push_back(std::move(row));
    }
    return grid;
}

std::vector<const GradeLine*> CellLines(const ChildRecord& record, const QString& column,
                                        ClassColumns columns, DateRange range,
                                        const QHash<QString, QString>& titleKinds) {
    std::vector<const GradeLine*> lines;
    for (const GradeLine& line : record.lines) {
        if (IsDrill(line) && range.Contains(line.Date()) &&
            ColumnOf(line, columns, titleKinds) == column) {
            lines.push_back(&line);
        }
    }
    return lines;
}

DateRange DatesOf(const std::vector<ChildRecord>& records) {
    DateRange range;
    for (const ChildRecord& record : records) {
        if (record.lines.empty()) {
            continue;
        }
        // Each record is in date order.
        const QDate first = record.lines.front().Date();
        const QDate last = record.lines.back().Date();
        range.from = range.from.isValid() ? std::min(range.from, first) : first;
        range.to = range.to.isValid() ? std::max(range.to, last) : last;
    }
    return range;
}

MeanBand BandOf(const TitleFigures& cell, bool scored) {
    if (!scored || cell.withValue == 0) {
        return MeanBand::None;
    }
    if (cell.mean >= 80.0) {
        return MeanBand::Good;
    }
    return cell.mean >= 60.0 ? MeanBand::Fair : MeanBand::Low;
}

QString ChildLabel(const Module1::ClassMember& member) {
    return QStringLiteral("%1ばん　%2").arg(member.number).arg(member.name);
}

QString MeanText(double mean) {
    return QString::number(mean, 'f', 1);
}

QString ClassCsvText(const ClassGrid& grid, const std::vector<ChildRecord>& records) {
    QStringList header{QStringLiteral("番号"), QStringLiteral("名前")};
    for (const QString& column : grid.columns) {
        header << column + QStringLiteral(" 回数") << column + QStringLiteral(" 平均")
               << column + QStringLiteral(" さいご");
    }
    QString csv = CsvRow(header);
    for (std::size_t c = 0; c < records.size() && c < grid.cells.size(); ++c) {
        QStringList row{QString::number(records[c].member.number), records[c].member.name};
        for (const TitleFigures& cell : grid.cells[c]) {
            row << QString::number(cell.drills)
                << (cell.withValue > 0 ? MeanText(cell.mean) : QString()) << cell.latestResult;
        }
        csv += CsvRow(row);
    }
    return csv;
}

} // namespace Module1
