#pragma once
// The child's best time of each hundred-square drill (kind and size), kept in the data folder:
// seiseki/NN-hyakumasu.ini beside the record of the chosen child of the class list, or
// hyakumasu.ini for a data folder without one. One section [じこベスト] of entries such as
// 「たしざん100=125」: the kind, the number of squares and the seconds. Read and written as the
// other files of a class folder are: whole, a child's relative to seiseki/ held open, never
// through a link (a link in the file's place is neither read nor replaced), the group kept.

#include "records/squares_line.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace Module1 {

inline const QString kSquaresBestFile = QStringLiteral("hyakumasu.ini");
inline const QString kSquaresBestSection = QStringLiteral("じこベスト");

// AppDir + "seiseki/03-hyakumasu.ini" for child 3, AppDir + "hyakumasu.ini" for 0 (nobody).
QString SquaresBestPath(int child);

// The best kept for the chosen child (or the data folder); nullopt when none is.
std::optional<int> SquaresBest(const DrillKind& kind, const SquareSize& size);

struct BestOutcome {
    std::optional<int> before; // the best kept until now
    bool beaten = false;       // this time counts and is below it
    bool first = false;        // this time counts and no best was kept
    bool lost = false;         // a new best could not be written
};

// Keeps the time as the best of the chosen child (or the data folder) when it counts (nine in ten
// right) and no best was kept or it is below the one kept.
BestOutcome KeepSquaresBest(const DrillKind& kind, const SquareSize& size, int right, int seconds);

// A child's best file (its bytes, empty for none) once hundred-square lines (grade lines as
// written) have left the child's record, remaining being the record's lines after. A best that
// is the time of a moved drill and of no drill that stays came with the moved lines: it becomes
// the quickest time of the drills that stay and would have counted, no quicker than it (a
// quicker one was before the file was started afresh), and goes when there is none. nullopt
// when the file stays as it is.
std::optional<QByteArray> BestsWithoutLines(const QByteArray& file, const QList<QByteArray>& moved,
                                            const QList<QByteArray>& remaining);
// The same once the lines have joined the child's record: a moved time that counts and is below
// the child's best (or the first for its kind and size) is the best.
std::optional<QByteArray> BestsWithLines(const QByteArray& file, const QList<QByteArray>& moved);

} // namespace Module1
