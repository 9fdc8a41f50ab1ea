#include "records/grade_figures.h"

#include "records/grade_store.h"
#include "records/squares_line.h"

#include <QHash>
#include <cmath>

namespace Module1 {

bool CountsForBestTime(const GradeLine& line) {
    const std::optional<SquaresTitleParts> parts = ReadSquaresTitle(line.Title());
    return parts && CountsForBest(line.Right(), *parts->size);
}

namespace {

const GradeLine& Deref(const GradeLine& line) {
    return line;
}
const GradeLine& Deref(const GradeLine* line) {
    return *line;
}

template <class Lines> std::vector<TitleFigures> Figures(const Lines& lines) {
    // By the title's number: a year of a class has a hundred thousand lines and a few titles.
    std::vector<TitleFigures> figures;
    std::vector<std::int32_t> at(GradeTextCount(), -1);
    std::vector<std::uint32_t> latest;
    for (const auto& item : lines) {
        const GradeLine& line = Deref(item);
        const GradeLine::Fields& fields = line.AllFields();
        if (fields.kind == LineKind::GenerationError) {
            continue;
        }
        if (fields.title >= at.size()) {
            at.resize(GradeTextCount(), -1);
        }
        std::int32_t& index = at[fields.title];
        if (index < 0) {
            index = static_cast<std::int32_t>(figures.size());
            figures.push_back(TitleFigures{});
            figures.back().title = GradeText(fields.title);
            latest.push_back(0);
        }
        const auto i = static_cast<std::size_t>(index);
        if (OnlyOpened(fields)) {
            ++figures[i].opened; // the title stays listed, with no result of its own
            continue;
        }
        figures[i].Add(fields, FigureKindOf(fields),
                       fields.kind == LineKind::Squares && CountsForBestTime(line));
        latest[i] = fields.result;
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
        figures[i].latestResult = GradeText(latest[i]);
        figures[i].Finish();
    }
    return figures;
}
} // namespace

bool OnlyOpened(const GradeLine::Fields& fields) {
    switch (fields.kind) {
    case LineKind::Count:
        return fields.value == 0;
    case LineKind::Text:
        // The losses of a tally; no other text line has a value.
        return fields.value == 0 && fields.extra == 0;
    default:
        return false;
    }
}

FigureKind FigureKindOf(const GradeLine::Fields& fields) {
    if (fields.value < 0) {
        return FigureKind::None;
    }
    switch (fields.kind) {
    case LineKind::Score:
        return FigureKind::Score;
    case LineKind::Count:
        return FigureKind::Count;
    case LineKind::Text:
        return fields.extra >= 0 ? FigureKind::Tally : FigureKind::Mixed;
    case LineKind::Squares:
        return FigureKind::Time;
    case LineKind::GenerationError:
        break;
    }
    return FigureKind::None;
}

void TitleFigures::Add(const GradeLine::Fields& fields, FigureKind figure, bool countsForBest) {
    ++drills;
    const int value = fields.value;
    if (value >= 0) {
        sum += value;
        ++withValue;
    }
    kind = Together(kind, figure);
    if (figure == FigureKind::Tally) {
        wins += value;
        losses += fields.extra;
    }
    if (fields.kind == LineKind::Squares) {
        timed = true;
        if (countsForBest && (best < 0 || value < best)) {
            best = value;
        }
    }
}

std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines) {
    return Figures(lines);
}

std::vector<TitleFigures> FiguresByTitle(const std::vector<const GradeLine*>& lines) {
    return Figures(lines);
}

namespace {

MeanBand BandOfShown(double shown) {
    return shown >= 80.0 ? MeanBand::Good : shown >= 60.0 ? MeanBand::Fair : MeanBand::Low;
}

} // namespace

ShownFigure FigureOf(const TitleFigures& figures) {
    ShownFigure shown;
    if (figures.withValue == 0) {
        return shown;
    }
    switch (figures.kind) {
    case FigureKind::Tally: {
        const int trials = figures.wins + figures.losses;
        if (trials == 0) {
            return shown;
        }
        const long percent = std::lround(100.0 * figures.wins / trials);
        shown.plain = QString::number(percent);
        shown.text = shown.plain + u'%';
        shown.band = BandOfShown(static_cast<double>(percent));
        return shown;
    }
    case FigureKind::Time: {
        const long seconds = std::lround(figures.mean);
        shown.plain = QString::number(seconds);
        shown.text = ClockText(static_cast<int>(seconds));
        return shown;
    }
    case FigureKind::Score:
        shown.text = QString::number(figures.mean, 'f', 1);
        shown.plain = shown.text;
        shown.band = BandOfShown(shown.text.toDouble());
        return shown;
    case FigureKind::None:
    case FigureKind::Count:
    case FigureKind::Mixed:
        break;
    }
    shown.text = QString::number(figures.mean, 'f', 1);
    shown.plain = shown.text;
    return shown;
}

QString MeanTextOf(const TitleFigures& figures) {
    return FigureOf(figures).text;
}

QString BandMark(MeanBand band) {
    switch (band) {
    case MeanBand::Good:
        return QStringLiteral("◎");
    case MeanBand::Fair:
        return QStringLiteral("○");
    case MeanBand::Low:
        return QStringLiteral("△");
    case MeanBand::None:
        break;
    }
    return {};
}

QString BandMeaning(MeanBand band) {
    switch (band) {
    case MeanBand::Good:
        return QStringLiteral("80以上");
    case MeanBand::Fair:
        return QStringLiteral("60以上80未満");
    case MeanBand::Low:
        return QStringLiteral("60未満");
    case MeanBand::None:
        break;
    }
    return {};
}

QString BestTextOf(const TitleFigures& figures) {
    return figures.best >= 0 ? ClockText(figures.best) : QString();
}

QStringList TitlesOf(const std::vector<GradeLine>& lines) {
    QStringList titles;
    for (const TitleFigures& f : FiguresByTitle(lines)) {
        titles.push_back(f.title);
    }
    return titles;
}

} // namespace Module1
