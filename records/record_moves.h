#pragma once
// Moving the children's records in seiseki/ so that every line stays in exactly one file and
// belongs to the right child: when a class list's change renumbers children or takes one out,
// and when a teacher moves wrong lines from one child's record to another's.
//
// A move is first written down whole as a plan (seiseki/.idou), whose lock its maker holds from
// before the plan has a name until it is done. Then, for a list, the class list is written and
// every file goes by two renames, first to a name of the plan's own and, once all have gone
// there and the plan is renamed .idou-half, to its place; for moved lines, the two new records
// are staged beside the old ones and, the plan renamed, renamed over them. While a plan stands no
// child's file is written (an append asks RecordsWritable first and again under the file's lock),
// so nothing lands in a file on its way. A kill at any moment leaves each line in one file and the
// plan saying what is left; whoever comes next (a drill's append, the editor, the start) finishes
// it and takes it away.

#include "files/folder.h"
#include "settings/ini_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace Module1 {

inline const QString kMovePlanFile = QStringLiteral(".idou");
// The same plan once every file is on its way: from then on it only goes forward.
inline const QString kMovePlanHalf = QStringLiteral(".idou-half");
// The folder of seiseki/ where the records of children who left the list are kept.
inline const QString kFormerChildrenFolder = QStringLiteral("moto");

struct RecordPlan {
    enum class Kind { List, Lines };
    Kind kind = Kind::List;
    QString id; // six letters or digits, part of the plan's own names
    // For a list: the sections of meibo.ini to write ([名簿] and [設定]).
    SectionArray list;
    struct Step {
        QString from; // a list's move: the child's file in seiseki/; empty for moved lines
        QString temp; // the plan's own name in seiseki/: on the way, or the staged new record
        QString to;   // the place in seiseki/, or in seiseki/moto/ as "moto/…"
    };
    std::vector<Step> steps;
};

// The plan as written in its file (UTF-8 lines of percent-encoded fields), and read back;
// nullopt for anything that is not a plan this program writes, or one naming a file outside
// seiseki/ and seiseki/moto/.
QByteArray PlanBytes(const RecordPlan& plan);
std::optional<RecordPlan> ParsePlan(QByteArrayView bytes);

// A child's files that move together: from the number's files to another number's, or into
// seiseki/moto/ under a stem ("moto/35_わたなべ　けん_2024-05-13"), each file's ending after it.
struct ChildFilesMove {
    int from = 0;
    int toNumber = 0;  // 0 when put aside
    QString asideStem; // when put aside
};

enum class RecordMoveResult {
    Ok,
    Busy,       // another copy is moving records right now
    NotAllowed, // seiseki/ cannot be changed by this user (its rights, a sticky folder)
    Changed,    // the lines to move are no longer where the teacher chose them
    Failed,     // the system refused; nothing was changed
    Unfinished, // the system refused halfway; the next one who comes finishes it
};

// The numbers that have a file of a child's (any ending) in the data folder's seiseki/.
QSet<int> NumbersWithRecords(const QString& dataFolder);
// Whether a stem ("moto/35_わたなべ　けん_2024-05-13") is free in seiseki/ for every ending.
bool AsideStemFree(const QString& dataFolder, const QString& stem);

// Writes the class list (sections of meibo.ini, replaced or added) and makes every move, all as
// one plan. Without moves it only writes the list, as a plain save.
RecordMoveResult SaveListMovingRecords(const QString& dataFolder, const SectionArray& list,
                                       const std::vector<ChildFilesMove>& moves);

// What goes with moved lines besides the answers that surely are theirs (line_answers.h).
struct LinesWith {
    bool unsure = false; // the answers of their days that may be either child's go too
    // The answers the teacher was told go, as read without their line ends: a move that finds
    // others to go now changes nothing and is Changed.
    std::optional<QList<QByteArray>> answers;
};

// Moves lines (as read, without their line ends, at their places counted from 0) from one
// child's grade record to another's, where each goes after the last line of its day or before.
// Their drills' answers go with them from the one child's answer record into the other's (its
// 番号 field the child's), each after the answers not later than it; the hundred-square bests
// of both children are made right: the one child's worked out again from the squares left in
// its record, the other's the better of its own and the moved times that count.
RecordMoveResult MoveRecordLines(const QString& dataFolder, int from, const QList<int>& lines,
                                 const QList<QByteArray>& expected, int to,
                                 const LinesWith& with = {});

// The lines of a child's grade record in this data folder, as they stand, without line ends.
QList<QByteArray> RecordLinesOf(const QString& dataFolder, int number);
// The same of the child's answer record, its header among them.
QList<QByteArray> AnswerLinesOf(const QString& dataFolder, int number);

// The children's files may be written now: no plan stands. A plan whose maker is gone is
// finished first; one whose maker is still at it is waited for, up to waitMs, and once waited
// out only tried while it stands. What stands at a plan's name and is no plan of this
// program's (a folder, a link, a FIFO, a file the group may not write, a spoilt plan) is put
// aside in seiseki/moto/ as idou.txt.
bool RecordsWritable(const QString& dataFolder, int waitMs);
// Whether a plan stands in seiseki/, held: asked under a file's lock just before a write.
bool MovePlanStands(const HeldFolder& children);
// Whether the plan standing in the data folder's seiseki/ is one this copy waited out.
bool MovePlanWaitedOut(const QString& dataFolder);

// Tests run hook after every change a move makes to the files (the plan, the list, each rename,
// each staged file), to stop a mover at each of those moments in turn.
void SetMoveStepHookForTesting(std::function<void()> hook);

} // namespace Module1
