#pragma once
// What a file looks like on disk, taken without reading it: enough to tell that another copy of
// the program, on this machine or another, rewrote or replaced it since it was read here (the
// settings files are read again only then).

#include <QString>
#include <ctime>
#include <optional>
#include <sys/types.h>

namespace Module1 {

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

bool operator==(const FileStamp& a, const FileStamp& b);

// The stamp of the file as it is now (a link is followed, as reading follows it).
FileStamp StampOf(const QString& path);

// The stamp the file had when this process last read or wrote it; nullopt for a file never
// read or written here.
std::optional<FileStamp> KnownStamp(const QString& path);
void RememberStamp(const QString& path, const FileStamp& stamp);
void ForgetStamps();

} // namespace Module1
