#include "records/class_summary.h"

#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/class_sources.h"
#include "records/grade_csv.h"
#include "records/grade_kinds.h"
#include "records/grade_parse.h"
#include "records/grade_record.h"
#include "records/grade_store.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"

#include <QDir>
#include <algorithm>

namespace Module1 {

namespace {

const QString kNumberKind = QStringLiteral("かず");

// The arithmetic kinds in the order of their table first, the order a teacher reads a class's
// work in, then the number drills, then さんすう for a score whose title is in no settings.
const QStringList kKindOrder = [] {
    QStringList order;
    for (const Module1::DrillKind& kind : Module1::kDrillKinds) {
        order << kind.name.toString();
    }
    return order << kNumberKind << QStringLiteral("さんすう");
}();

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
    if (kind == kNumberKind) {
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

QStringList ClassRecordPaths(const std::vector<Module1::ClassMember>& members,
                             const QStringList& folders) {
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(members.size()) * folders.size());
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const Module1::ClassMember& member : members) {
            paths << dir.filePath(Module1::ChildRecordFileName(member.number));
        }
    }
    return paths;
}

std::vector<ChildRecord> MergeClassRecords(const std::vector<Module1::ClassMember>& members,
                                           const std::vector<FileReading>& files) {
    // Files come folder by folder, each folder's children in list order.
    std::vector<std::size_t> childOf;
    for (std::size_t i = 0; !members.empty() && i < files.size(); ++i) {
        childOf.push_back(i % members.size());
    }
    return MergeClassRecords(members, files, childOf);
}

std::vector<ChildRecord> ReadClassRecords(const std::vector<Module1::ClassMember>& members,
                                          const QStringList& folders, ReadBudget budget) {
    RecordReading reading(QStringLiteral("ReadClassRecords"), ClassRecordPaths(members, folders),
                          budget, {});
    while (!reading.Wait(1000)) {
    }
    return MergeClassRecords(members, reading.Take());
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
    // Lines of equal fields fall in one column: each different set of fields is placed once.
    struct Column {
        QString name;
        ColumnPlace place;
        FigureKind kind = FigureKind::None;
    };
    std::vector<Column> found;
    QHash<QString, int> foundAt;
    struct Placed {
        int column = -1; // none yet
        bool countsForBest = false;
        FigureKind figure = FigureKind::None;
        bool opened = false; // a drill left at once: no figure (OnlyOpened)
    };
    // By the line's fields: a class's records have a few hundred different sets of them.
    std::vector<Placed> columnOf;
    struct Cell {
        TitleFigures figures;
        std::uint32_t latest = 0;
    };
    std::vector<std::vector<Cell>> cells(records.size());
    for (std::size_t c = 0; c < records.size(); ++c) {
        for (const GradeLine& line : records[c].lines) {
            if (!IsDrill(line) || !range.Contains(line.Date())) {
                continue;
            }
            if (line.FieldsId() >= columnOf.size()) {
                columnOf.resize(std::max<std::size_t>(line.FieldsId() + 1, gGradeFields.Size()));
            }
            Placed* known = &columnOf[line.FieldsId()];
            if (known->column < 0) {
                const QString name = ColumnOf(line, columns, titleKinds);
                auto at = foundAt.constFind(name);
                if (at == foundAt.cend()) {
                    const QString kind = KindOfLine(line, titleKinds);
                    const qsizetype rank = kKindOrder.indexOf(kind);
                    // A kind's scores, then its counts, then its tallies.
                    const qsizetype set = columns == ClassColumns::ByTitle
                                              ? SetPlace(line.Title(), kind)
                                              : static_cast<int>(line.Kind());
                    at = foundAt.insert(name, static_cast<int>(found.size()));
                    found.push_back(
                        {name,
                         {rank < 0 ? kKindOrder.size() : rank, set, line.Date(), found.size()},
                         FigureKind::None});
                }
                const FigureKind figure = FigureKindOf(line.AllFields());
                *known = {*at, line.Kind() == LineKind::Squares && CountsForBestTime(line), figure,
                          OnlyOpened(line.AllFields())};
                Column& placed = found[static_cast<std::size_t>(*at)];
                placed.kind = Together(placed.kind, figure);
            }
            const auto k = static_cast<std::size_t>(known->column);
            Column& column = found[k];
            if (line.Date() < column.place.first) {
                column.place.first = line.Date();
            }
            std::vector<Cell>& row = cells[c];
            if (row.size() <= k) {
                row.resize(k + 1);
            }
            Cell& cell = row[k];
            if (known->opened) {
                ++cell.figures.opened;
                continue;
            }
            cell.figures.Add(line.AllFields(), known->figure, known->countsForBest);
            cell.latest = line.ResultId();
        }
    }
    std::vector<std::size_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&found](std::size_t a, std::size_t b) {
        const ColumnPlace& pa = found[a].place;
        const ColumnPlace& pb = found[b].place;
        return std::tie(pa.kind, pa.set, pa.first, pa.seen) <
               std::tie(pb.kind, pb.set, pb.first, pb.seen);
    });
    ClassGrid grid;
    for (const std::size_t i : order) {
        grid.columns << found[i].name;
        grid.kinds.push_back(found[i].kind);
    }
    for (std::vector<Cell>& row : cells) {
        std::vector<TitleFigures> figures(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            TitleFigures& f = figures[k];
            if (order[k] < row.size()) {
                const bool drilled = row[order[k]].figures.drills > 0;
                f = std::move(row[order[k]].figures);
                f.latestResult = drilled ? GradeText(row[order[k]].latest) : QString();
                f.Finish();
            }
            f.title = found[order[k]].name;
        }
        grid.cells.push_back(std::move(figures));
    }
    return grid;
}

std::vector<const GradeLine*> CellLines(const ChildRecord& record, const QString& column,
                                        ClassColumns columns, DateRange range,
                                        const QHash<QString, QString>& titleKinds) {
    std::vector<const GradeLine*> lines;
    for (const GradeLine& line : record.lines) {
        if (IsDrill(line) && !OnlyOpened(line) && range.Contains(line.Date()) &&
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

QString ChildLabel(const Module1::ClassMember& member) {
    return QStringLiteral("%1ばん　%2").arg(member.number).arg(member.name);
}

QString ClassCsvText(const ClassGrid& grid, const std::vector<ChildRecord>& records,
                     DateRange range, const std::vector<std::size_t>& order) {
    // Dates and marks first, so that a file opened later says what it holds.
    QStringList about{QStringLiteral("期間"),
                      range.from.isValid() ? IsoDate(range.from) : QString(),
                      range.to.isValid() ? IsoDate(range.to) : QString(), QStringLiteral("しるし")};
    for (const MeanBand band : kBands) {
        about << BandMark(band) + u' ' + BandMeaning(band);
    }
    about << QStringLiteral("（平均点、しょうの列は正答率）");
    QStringList header{QStringLiteral("番号"), QStringLiteral("名前")};
    for (std::size_t c = 0; c < static_cast<std::size_t>(grid.columns.size()); ++c) {
        const QString& column = grid.columns[static_cast<qsizetype>(c)];
        const FigureKind kind = c < grid.kinds.size() ? grid.kinds[c] : FigureKind::None;
        const QString figure = kind == FigureKind::Tally  ? QStringLiteral(" 正答率")
                               : kind == FigureKind::Time ? QStringLiteral(" 平均(秒)")
                                                          : QStringLiteral(" 平均");
        header << column + QStringLiteral(" 回数") << column + figure;
        if (kind == FigureKind::Time) {
            header << column + QStringLiteral(" ベスト(秒)");
        }
        header << column + QStringLiteral(" しるし") << column + QStringLiteral(" さいご");
    }
    QString csv = CsvRow(about) + CsvRow(header);
    std::vector<std::size_t> rows = order;
    if (rows.empty()) {
        for (std::size_t c = 0; c < records.size(); ++c) {
            rows.push_back(c);
        }
    }
    for (const std::size_t c : rows) {
        if (c >= records.size() || c >= grid.cells.size()) {
            continue;
        }
        QStringList row{QString::number(records[c].member.number), records[c].member.name};
        for (std::size_t k = 0; k < grid.cells[c].size(); ++k) {
            const TitleFigures& cell = grid.cells[c][k];
            const ShownFigure shown = FigureOf(cell);
            row << QString::number(cell.drills) << shown.plain;
            // A square's best time beside its mean, in seconds as the mean is; empty where no
            // square counted for a best.
            if (k < grid.kinds.size() && grid.kinds[k] == FigureKind::Time) {
                row << (cell.best >= 0 ? QString::number(cell.best) : QString());
            }
            row << BandMark(shown.band) << cell.latestResult;
        }
        csv += CsvRow(row);
    }
    return csv;
}

} // namespace Module1
