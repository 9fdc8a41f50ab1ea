#include "records/grade_figures.h"

#include "records/squares_line.h"

#include <QHash>
#include <cmath>

namespace Module1 {

namespace {
// As the drill keeps the child's best: its title names the size, so that nine in ten right
// can be told.
bool CountsForBestTime(const GradeLine& line) {
    const std::optional<SquaresTitleParts> parts = ReadSquaresTitle(line.Title());
    return parts && CountsForBest(line.Right(), *parts->size);
}

const GradeLine& Deref(const GradeLine& line) {
    return line;
}
const GradeLine& Deref(const GradeLine* line) {
    return *line;
}

template <class Lines> std::vector<TitleFigures> Figures(const Lines& lines) {
    std::vector<TitleFigures> figures;
    QHash<std::uint32_t, std::size_t> at;
    std::vector<double> sums;
    for (const auto& item : lines) {
        const GradeLine& line = Deref(item);
        if (line.Kind() == LineKind::GenerationError) {
            continue;
        }
        auto it = at.find(line.TitleId());
        if (it == at.end()) {
            it = at.insert(line.TitleId(), figures.size());
            figures.push_back(TitleFigures{line.Title(), 0, 0.0, 0, {}});
            sums.push_back(0.0);
        }
        TitleFigures& f = figures[*it];
        ++f.drills;
        f.latestResult = line.Result();
        if (line.Value() >= 0) {
            ++f.withValue;
            sums[*it] += line.Value();
        }
        if (line.Kind() == LineKind::Squares) {
            f.timed = true;
            if (CountsForBestTime(line) && (f.best < 0 || line.Value() < f.best)) {
                f.best = line.Value();
            }
        }
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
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
