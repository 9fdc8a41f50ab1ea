#pragma once
// What the fact grid looks like on the screen and on paper: each state's mark, colour and name,
// a fact written out, and the grids printed one kind to a page.

#include "drill/fact_grid.h"
#include "toolkit/colours.h"

#include <QDate>
#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace Teacher {

// The mark that says on a page printed in black what the colour says: ○ known, △ slow,
// × missed, nothing for not tried.
QString FactMark(Module1::FactState state);
Toolkit::BgrColor FactColour(Module1::FactState state);
// できる, おそい, まちがい, まだ
QString FactStateName(Module1::FactState state);
// The legend's words for each state, with the teacher's time.
QString FactStateMeaning(Module1::FactState state, double knownSeconds);

// "7 + 8", "13 - 5", "6 × 7", and a split as "9 = 4 + □".
QString FactText(std::int16_t kind, int a, int b);
// What the rows and the columns of the kind's grid are.
QString AxesText(std::int16_t kind);
// What a cell tells, in words: the tries, the share right, the median time and, for the class,
// the children in each state.
QString CellFigures(const Module1::FactCell& cell, bool wholeClass);

struct FactReport {
    QString who; // "3ばん　あおき　はると", クラスぜんたい
    bool wholeClass = false;
    Module1::DateRange range;
    QDate printed;
    double knownSeconds = Module1::kDefaultKnownSeconds;
    std::vector<Module1::FactGrid> grids;
};

// A4 portrait, a page per kind that has answers (one page saying so when none has), each with
// the heading, the dates, the legend and the grid at the largest cells that fit.
bool PaintFactGrids(QPagedPaintDevice& device, const FactReport& report);

} // namespace Teacher
