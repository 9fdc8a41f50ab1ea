#pragma once
// What saving a changed class list does to the children's records: a renumbered child's records
// go to the new number, a child taken out of the list has theirs put aside in seiseki/moto/
// under the name and the day, and a new child never starts with anyone else's, also on a number
// that had records. A hand-edited meibo.ini says nothing of who is who; there the number is all
// there is, and nothing moves.

#include "records/record_moves.h"
#include "settings/class_list.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace Module1 {

// A line of the list about to be saved: its child, and the child of the saved list it was read
// as (number 0 for a new child).
struct ListRow {
    ClassMember origin;
    ClassMember now;
};

struct RecordMove {
    enum class Why { Renumbered, Left, NotListed };
    Why why = Why::Renumbered;
    ClassMember child; // as the saved list has them; for NotListed the number alone
    int toNumber = 0;  // Renumbered
    QString asideStem; // Left and NotListed: "moto/35_わたなべ　けん_2024-05-13"
};

// The moves, from the list as saved now, the lines about to be saved, the numbers that have
// records and today; stemFree says whether a stem in seiseki/moto/ is free.
std::vector<RecordMove> PlanRecordMoves(const std::vector<ClassMember>& saved,
                                        const std::vector<ListRow>& rows,
                                        const QSet<int>& withRecords, QDate today,
                                        const std::function<bool(const QString&)>& stemFree);

std::vector<ChildFilesMove> FilesMovesOf(const std::vector<RecordMove>& moves);

// The question before a save that moves records, in a teacher's words; new children whose number
// had records are told to start with none.
QString RecordMovesQuestion(const std::vector<RecordMove>& moves, const std::vector<ListRow>& rows,
                            const QSet<int>& withRecords);

} // namespace Module1
