#pragma once
// Appending to a file that several copies of the program, on several machines, add to at once
// (the grade record, each child's records): one piece at a time, whole or not at all, under the
// file's lock, and always to the file that holds the name at that moment.
//
// An advisory lock on the whole file orders the pieces of several copies, also on a shared
// network folder. A copy that holds it too long is not waited for: a line written without the
// lock is still better than a lost one, and once waited out, a file's lock is only tried until
// it is got again. A copy that has put a fresh file in the name's place
// (a second name, a rewrite) holds the locks of both, and the others then write to the new one.

#include "files/folder.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace Module1 {

// The largest file a second name gets a fresh copy of, far beyond years of a class's records:
// the copy is made while a child waits, and a file made huge (or sparse and huge, which costs
// its maker nothing) would hold the drill and fill the disk. A larger one is refused (EFBIG).
inline constexpr qint64 kLargestFreshCopy = 256LL * 1024 * 1024;

struct AppendOutcome {
    bool held = false; // mayWrite said no under the lock: nothing written
    bool written = false;
    int error = 0; // errno of the refusal or failure: ENOENT missing, ELOOP a link or a second
                   // name of another group, EFBIG a second name of a file too large to copy,
                   // EINVAL no regular file, EACCES not allowed...
    bool partial = false;   // only part could be written (a full disk); that part was cut off
    bool unlocked = false;  // written without the lock, which another copy held too long
    bool waitedOut = false; // waited for the lock as long as any copy is waited for; the
                            // file's next pieces try it once while it stays held
    bool freshCopy = false; // the file had a second name and a fresh copy took its place first
};

// Appends bytes to the file name of the folder. With create a missing file is made by the
// folder's rule. In a folder others can write, a file with a second name of the folder's group
// first gets a fresh copy in the name's place; the other names keep the old file. With
// headerIfEmpty, a file empty at that moment gets the header first, in the same write: under the
// lock only one copy finds it empty.
// With mayWrite, it is asked under the lock, once the file holding the name is known, whether the
// piece may still go there; when it says no nothing is written, and a file this call made stays
// only when another copy has written to it meanwhile.
AppendOutcome AppendLocked(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                           bool create, const QByteArray& headerIfEmpty = {},
                           const std::function<bool()>& mayWrite = {});

// Tests run hook just before a piece is written without the lock; an empty hook takes it away.
void SetUnlockedWriteHookForTesting(std::function<void()> hook);

// Whether this copy waited for the lock of the file (its status) as long as it waits and has
// not got it since: a copy that never lets go (or a classmate who holds it on purpose) costs a
// child's drill one wait, not one for every answer, as the lock is then only tried.
bool LockWaitedOut(const struct stat& st);
// Notes what came of waiting for the file's lock: waited out, or got.
void NoteLockWait(const struct stat& st, bool waitedOut);

// Opens name of the folder, never through a link, and takes its write lock, waiting up to
// waitMs while another copy holds it. The descriptor, or -1 with errno set: ENOENT when there is
// no such file, EAGAIN when the lock stayed taken.
int LockFileAt(const HeldFolder& folder, const QString& name, int waitMs);

enum class RewriteResult {
    Ok,
    Unchanged, // change gave nullopt: nothing written
    Missing,
    Refused,  // a link, a second name, no regular file, not allowed: as AppendLocked refuses it
    TooLarge, // more than limit bytes
    Busy,     // another copy held the lock past the wait: nothing written, to be tried again
    IoError,
};

// Replaces the file name with what change makes of its bytes, only under the file's lock, so
// that no line another copy appends meanwhile is lost: it waits and lands in the new file (and
// one written without the lock past what change was given lands there unchanged). The new
// file keeps the mode, with the group's rights in a group's folder. A kill at any moment leaves
// either the old file or the new one at the name.
RewriteResult
RewriteLocked(const HeldFolder& folder, const QString& name, qsizetype limit,
              const std::function<std::optional<QByteArray>(const QByteArray&)>& change);

} // namespace Module1
