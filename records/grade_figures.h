#pragma once
// The figures per set title over grade lines: how many drills, their mean and the latest
// result, as the teacher's desk shows them.

#include "records/grade_line.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace Module1 {

// Whether a hundred-square line counts for a best time, as the drill keeps the child's best:
// its title names the size, so that nine in ten right can be told.
bool CountsForBestTime(const GradeLine& line);

struct TitleFigures {
    QString title;
    int drills = 0;       // lines of that title, generation errors left out
    double mean = 0.0;    // of the values, when any line has one
    int withValue = 0;    // lines that have a value
    QString latestResult; // the result text of the last line
    // Times of hundred-square drills (the mean in seconds): the best is the shortest time of
    // the lines that count for a best, -1 when none does.
    bool timed = false;
    int best = -1;
};

// A figure as the desk shows it: a mean or a time of a timed title as 「2:05」, any other mean
// with one decimal; "" without a value.
QString MeanTextOf(const TitleFigures& figures);
QString BestTextOf(const TitleFigures& figures);

// Per title in the order titles first appear.
std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines);
std::vector<TitleFigures> FiguresByTitle(const std::vector<const GradeLine*>& lines);

// The titles of drill lines in the order they first appear.
QStringList TitlesOf(const std::vector<GradeLine>& lines);

} // namespace Module1
