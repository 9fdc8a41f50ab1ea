#pragma once
// One child's page for a parents' meeting: the titles drilled with their counts, means and
// latest results over the chosen dates, and the chart of one of them.

#include "records/class_summary.h"

#include <QDate>
#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace Teacher {

struct ChildReport {
    QString child; // "3ばん　あおき　はると"
    Module1::DateRange range;
    QDate printed;
    Module1::ClassGrid titles; // the child alone, a column per title
    QString chartTitle;        // what the chart shows; empty for no chart
    std::vector<const Module1::GradeLine*> chartLines;
};

// A4 portrait, a page for each child whatever the number of titles: a long title or result
// takes more lines, and rows that do not fit are counted below.
bool PaintChildReports(QPagedPaintDevice& device, const std::vector<ChildReport>& reports);

} // namespace Teacher
