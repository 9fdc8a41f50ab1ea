#pragma once
// The figures per set title over grade lines: how many drills, their mean and the latest
// result, as the teacher's desk shows them.

#include "records/grade_line.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace Module1 {

// Whether a hundred-square line counts for a best time, as the drill keeps the child's best:
// its title names the size, so that nine in ten right can be told.
bool CountsForBestTime(const GradeLine& line);

// A counting drill left at once: 「0かい」, or a how-many tally of 「0しょう 0ぱい」. The grade
// record keeps its line as ever; the class's figures count it apart, as opened, and leave it out
// of means and latest results: a child who only looked has no result.
bool OnlyOpened(const GradeLine::Fields& fields);
inline bool OnlyOpened(const GradeLine& line) {
    return OnlyOpened(line.AllFields());
}

// What a title's figure is, from its lines that have a value: a score's mean, a count's mean,
// a how-many tally's share right, a hundred-square's mean time; Mixed for lines of more than
// one of these, whose plain mean carries no mark.
enum class FigureKind : std::uint8_t { None, Score, Count, Tally, Time, Mixed };
// The kind a line adds to the kind of the lines before it (None: a line without a value).
FigureKind FigureKindOf(const GradeLine::Fields& fields);
// The kind of lines of kinds a and b together: Mixed when they differ.
constexpr FigureKind Together(FigureKind a, FigureKind b) {
    return a == FigureKind::None ? b : b == FigureKind::None || a == b ? a : FigureKind::Mixed;
}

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
    FigureKind kind = FigureKind::None;
    // The how-many tallies' wins (しょう) and losses (ぱい), summed: their share right.
    int wins = 0;
    int losses = 0;
    // The values summed, so that the mean is the same whatever order the lines came in.
    std::int64_t sum = 0;
    // Drills opened and left at once (OnlyOpened), counted in none of the above.
    int opened = 0;
    // Adds a line's figures, of the kind FigureKindOf gives (a square's time to the best when
    // countsForBest); the latest result is the caller's. Finish sets the mean once every line
    // is added.
    void Add(const GradeLine::Fields& fields, FigureKind figure, bool countsForBest);
    void Finish() { mean = withValue > 0 ? static_cast<double>(sum) / withValue : 0.0; }
};

// What a figure's mark says: 80 and above, 60 and above, below 60.
enum class MeanBand { None, Good, Fair, Low };

// A figure as the desk shows it everywhere, on the screen, on paper and in a CSV file. The band
// is read from the figure as shown, so that a mean of 79.95, shown as 「80.0」, is ◎ wherever it
// is seen.
struct ShownFigure {
    QString
        text; // 「79.9」 (a mean), 「33%」 (a share right), 「2:05」 (a time); empty without one
    QString plain; // the same as a spreadsheet sums it: 「79.9」, 「33」, 「125」 (seconds)
    MeanBand band = MeanBand::None; // scores and shares right only
};
ShownFigure FigureOf(const TitleFigures& figures);

// The figure's text (FigureOf), kept for the callers that show no mark.
QString MeanTextOf(const TitleFigures& figures);
QString BestTextOf(const TitleFigures& figures);

// ◎, ○, △; empty for None.
QString BandMark(MeanBand band);
// 「80以上」, 「60以上80未満」, 「60未満」: what a mark stands for, the same for a mean and a
// share.
QString BandMeaning(MeanBand band);
inline constexpr MeanBand kBands[] = {MeanBand::Good, MeanBand::Fair, MeanBand::Low};

// Per title in the order titles first appear; a drill left at once (OnlyOpened) is counted as
// opened and in none of the figures, so that a title of such lines alone has no result.
std::vector<TitleFigures> FiguresByTitle(const std::vector<GradeLine>& lines);
std::vector<TitleFigures> FiguresByTitle(const std::vector<const GradeLine*>& lines);

// The titles of drill lines in the order they first appear.
QStringList TitlesOf(const std::vector<GradeLine>& lines);

} // namespace Module1
