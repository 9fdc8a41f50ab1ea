#include "files/file_stamp.h"

#include <QFile>
#include <QHash>
#include <sys/stat.h>

namespace Module1 {

namespace {

QHash<QString, FileStamp>& Known() {
    static QHash<QString, FileStamp> known;
    return known;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool operator==(const FileStamp& a, const FileStamp& b) {
    if (!a.exists || !b.exists) {
        return a.exists == b.exists;
    }
    // A replaced file has a new inode; a file rewritten in place changes its size or its time.
    // The change time is left out: a new mode or owner is no new content.
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           SameTime(a.modified, b.modified);
}

FileStamp StampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    return {.exists = true,
            .device = st.st_dev,
            .inode = st.st_ino,
            .size = st.st_size,
            .modified = st.st_mtim};
}

std::optional<FileStamp> KnownStamp(const QString& path) {
    const auto found = Known().constFind(path);
    return found == Known().cend() ? std::nullopt : std::optional<FileStamp>(*found);
}

void RememberStamp(const QString& path, const FileStamp& stamp) {
    Known().insert(path, stamp);
}

void ForgetStamps() {
    Known().clear();
}

} // namespace Module1
