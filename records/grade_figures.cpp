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
    std::vector<double> sums;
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
            sums.push_back(0.0);
            latest.push_back(0);
        }
        const auto i = static_cast<std::size_t>(index);
        ++figures[i].drills;
        latest[i] = fields.result;
        if (fields.value >= 0) {
            ++figures[i].withValue;
            sums[i] += fields.value;
        }
        if (fields.kind == LineKind::Squares) {
            TitleFigures& f = figures[i];
            f.timed = true;
            if (CountsForBestTime(line) && (f.best < 0 || line.Value() < f.best)) {
                f.best = line.Value();
            }
        }
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
        figures[i].latestResult = GradeText(latest[i]);
        if (figures[i].withValue > 0) {
            figures[i].mean = sums[i] / figures[i].withValue;
        }
    }
    return figures;
}
} // namespace

std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines) {
    return Figures(lines);
}

std::vector<TitleFigures> FiguresByTitle(const std::vector<const GradeLine*>& lines) {
    return Figures(lines);
}

QString MeanTextOf(const TitleFigures& figures) {
    if (figures.withValue == 0) {
        return {};
    }
    if (figures.timed) {
        return ClockText(static_cast<int>(std::lround(figures.mean)));
    }
    return QString::number(figures.mean, 'f', 1);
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
