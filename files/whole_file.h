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

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>

namespace Module1 {

// The most a settings file can sensibly hold: far beyond what its readers take in, far below
// what would cost a start its memory.
inline constexpr qsizetype kLargestWholeFile = 4 * 1024 * 1024;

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

// The file a save at path may replace: path itself when it is no link (or nothing is there
// yet), the file a link names when the link lies in a folder of this user's alone and names a
// regular file of this user's own; nullopt when a save must be refused.
std::optional<QString> ReplaceableTarget(const QString& path);

// Opens path for appending, under the same rule for links as ReplaceableTarget, and only when
// it is a regular file with no other name in a folder others can write. With create a missing
// file is made, with the folder's mode for new files. Returns the descriptor, or -1 with errno
// set (ELOOP for a refused link, EINVAL for anything that is not a regular file).
int OpenForAppending(const QString& path, bool create);

// Makes path holding bytes, whole or not at all, with the folder's mode for new files; a file
// already there (also one another copy has just made) is kept as it is.
ReplaceResult CreateFileWhole(const QString& path, const QByteArray& bytes);

// Makes the folder at path by the rules of a new file in the folder it lies in (the group's in a
// group-writable folder, private in a private one). True when a real folder is there now; a
// link or anything else at path is refused.
bool MakeFolder(const QString& path);

// Removes what saves cut short left in folder: a name of names followed by a dot and six letters
// or digits (or by ".part"), when it is a regular file of this user's own. Returns how many.
int RemoveLeftoverTemporaries(const QString& folder, const QStringList& names);

} // namespace Module1
