#pragma once
// The file layer under every settings file, record and export: reading a file whole without ever
// blocking, and replacing one in a single rename that either happens with every byte written or
// leaves the old file as it was.
//
// A data folder may be shared by a class, so it is treated as a boundary: in a folder that
// others can write, nothing is written through a link (anyone there could have planted it), and
// elsewhere only through a link to a file of this user's own. Files made in a group-writable
// folder are the group's to read and write and keep the folder's group, whatever the umask; in
// a folder that is this user's alone they are this user's alone; elsewhere the umask holds.

#include "files/folder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace Module1 {

// The most a settings file can sensibly hold: far beyond what its readers take in, far below
// what would cost a start its memory.
inline constexpr qsizetype kLargestWholeFile = 4 * 1024 * 1024;

// Why a file was not read, for the people who can act on it.
enum class ReadRefusal {
    None,
    Missing,    // nothing of that name
    NotAllowed, // no right to read it
    TooLarge,   // larger than the reader's limit
    NotAFile,   // a folder, a FIFO or a device in its place, which is never waited on
    Failed,     // the system could not read it
};

struct WholeRead {
    std::optional<QByteArray> bytes; // nullopt when refused
    ReadRefusal refusal = ReadRefusal::None;
};

// The whole content of a regular file of at most limit bytes. A link is read through.
WholeRead ReadWholeFile(const QString& path, qsizetype limit, struct stat* status = nullptr);
// The same for the file name of a held folder; with noLink a link there is refused (NotAFile).
WholeRead ReadWholeFileAt(const HeldFolder& folder, const QString& name, qsizetype limit,
                          struct stat* status = nullptr, bool noLink = false);

// The whole content of a regular file; nullopt for a missing or unreadable file, one larger than
// kLargestWholeFile, and anything else in its place (a FIFO, a device, a folder), which is never
// waited on.
std::optional<QByteArray> ReadRegularFile(const QString& path, struct stat* status = nullptr);

enum class ReplaceResult { Ok, IoError, FolderNotWritable };

// Writes bytes to a new file beside path and renames it over path. Every write, the sync and
// the close are checked; on any shortfall the new file is removed and path is untouched. With
// old (the replaced file's status) its mode is kept, and its owner and group as far as the
// system lets this process give them: else the group alone, else the writer's own. Without old
// the file gets the folder's mode for new files; in a group-writable folder either way it is
// the group's to read and write, and the folder's group.
ReplaceResult ReplaceFile(const QString& path, const QByteArray& bytes, const struct stat* old);
// The same for the file name of a held folder.
ReplaceResult ReplaceFileAt(const HeldFolder& folder, const QString& name, const QByteArray& bytes,
                            const struct stat* old);

// Replaces path as ReplaceFile does with a file only this user may write: the folder's mode for
// new files without the group's and others' right to write, this user's whatever was there. For
// what must be one person's in a folder others share (a teacher's list, a teacher's password).
ReplaceResult ReplaceOwnFile(const QString& path, const QByteArray& bytes);

// The file a save at path may replace: path itself when it is no link (or nothing is there
// yet), the file a link names when the link lies in a folder of this user's alone and names a
// regular file of this user's own; nullopt when a save must be refused.
std::optional<QString> ReplaceableTarget(const QString& path);

// What OpenForAppendingAt found at the name.
struct AppendTarget {
    struct stat status {}; // of the file opened
    bool made = false;     // made by this opening
    // In a folder others can write, the file has another name, which anyone there could have
    // made: nothing may be written through it before a fresh copy has taken its place.
    bool secondName = false;
};

// Opens path for appending, under the same rule for links as ReplaceableTarget, and only when
// it is a regular file with no other name in a folder others can write. With create a missing
// file is made, with the folder's mode for new files. Returns the descriptor, or -1 with errno
// set (ELOOP for a refused link, EINVAL for anything that is not a regular file).
int OpenForAppending(const QString& path, bool create);
// The same for the file name of a held folder. With target, a file with a second name in a
// folder others can write is opened too when it is of the folder's group (target->secondName
// then says so), and still refused (ELOOP) when it is not.
int OpenForAppendingAt(const HeldFolder& folder, const QString& name, bool create,
                       AppendTarget* target = nullptr);

// Puts a fresh copy of the file open at fd (status old, found at name in a folder held) in the
// name's place: the same bytes (or content, when given), the old mode, and in a group's folder
// the group's rights and the folder's group. Other names keep the old file and get nothing
// through this one any more. Once it holds the name, the new file also gets, unchanged, what a
// copy that did not wait for the lock added to the old file past the bytes the new one was made
// from: all of them for a copy, the first madeFrom for content (none when madeFrom is -1).
// Returns the new file open for appending and locked (an open file description's write lock on
// the whole file), or -1 with errno set, the name unchanged. The caller holds the old file's
// lock, so that no copy that waits for it appends meanwhile.
int PutFreshCopyInPlace(const HeldFolder& folder, const QString& name, int fd,
                        const struct stat& old, const QByteArray* content = nullptr,
                        qint64 madeFrom = -1);
// Tests run hook once a copy is filled (inPlace false) and once it holds the name and has what
// was added to the old file meanwhile (inPlace true); an empty hook takes it away.
void SetFreshCopyHookForTesting(std::function<void(bool inPlace)> hook);

// Makes path holding bytes, whole or not at all, with the folder's mode for new files; a file
// already there (also one another copy has just made) is kept as it is.
ReplaceResult CreateFileWhole(const QString& path, const QByteArray& bytes);
ReplaceResult CreateFileWholeAt(const HeldFolder& folder, const QString& name,
                                const QByteArray& bytes);

// Makes name holding bytes as CreateFileWholeAt does, and returns the new file open with its
// open file description's write lock on the whole file, taken before the name appeared: whoever
// opens the name finds it held until the descriptor is closed. -1 with errno set, EEXIST when
// the name is taken.
int CreateLockedFileAt(const HeldFolder& folder, const QString& name, const QByteArray& bytes);

enum class RenameMode {
    NoReplace, // refused (EEXIST) when the new name is taken
    Replace,   // the new name's file, if any, is replaced
    Exchange,  // the two names trade their files; both must exist
};
// Renames a name of one held folder to a name of another (or the same) in one step. Names are
// renamed as they are: a link is moved, never followed. False with errno set. The folders are
// synced unless told otherwise, for many renames in a row that SyncHeldFolder ends.
bool RenameAt(const HeldFolder& from, const QString& fromName, const HeldFolder& to,
              const QString& toName, RenameMode mode, bool sync = true);
// Makes what was renamed, made or removed in the folder last through a crash of the system.
void SyncHeldFolder(const HeldFolder& folder);

// Makes the folder at path by the rules of a new file in the folder it lies in (the group's in a
// group-writable folder, private in a private one). True when a real folder is there now; a
// link or anything else at path is refused.
bool MakeFolder(const QString& path);

// Removes what saves cut short left in folder: a name of names followed by a dot and six letters
// or digits (or by ".part"), when it is a regular file of this user's own. Returns how many.
int RemoveLeftoverTemporaries(const QString& folder, const QStringList& names);

} // namespace Module1
