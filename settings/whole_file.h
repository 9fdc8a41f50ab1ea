#pragma once
// Reading a settings file whole without ever blocking, and replacing one in a single rename that
// either happens with every byte written or leaves the old file as it was.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace Module1 {

// The whole content of a regular file; nullopt for a missing or unreadable file and for
// anything else in its place (a FIFO, a device, a folder), which is never waited on.
std::optional<QByteArray> ReadRegularFile(const QString& path, struct stat* status = nullptr);

enum class ReplaceResult { Ok, IoError, FolderNotWritable };

// Writes bytes to a new file beside path and renames it over path. Every write, the sync and
// the close are checked; on any shortfall the new file is removed and path is untouched. With
// old (the replaced file's status) its mode is kept, and its owner and group as far as the
// system lets this process give them: else the group alone, else the writer's own.
ReplaceResult ReplaceFile(const QString& path, const QByteArray& bytes, const struct stat* old);

} // namespace Module1
