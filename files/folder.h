#pragma once
// A folder held open by its descriptor, and the rules a folder sets for what is made in it.
//
// Every name looked up below a held folder is looked up in the folder that was opened and
// checked, whatever is renamed, removed or replaced by a link meanwhile; so a check and the use
// that follows it meet the same folder.

#include <QString>
#include <sys/stat.h>

namespace Module1 {

// A descriptor closed with its owner. A close that fails may have lost written data, so it
// counts.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    void Reset(int fd);
    int Release();
    bool Close();

private:
    int fd_;
};

class HeldFolder {
public:
    HeldFolder() = default;
    // The folder at path; links on the way are followed, as the user named it. Not ok() when
    // nothing can be opened there as a folder (errno in error()).
    static HeldFolder Open(const QString& path);
    // The folder name inside this one, never through a link: a link there is refused (ELOOP),
    // and so is anything that is no folder (ENOTDIR). With create a missing folder is made by
    // the rule of a new file here, with the right to enter wherever it may be read.
    HeldFolder Sub(const QString& name, bool create) const;

    bool ok() const { return fd_.ok(); }
    int fd() const { return fd_.get(); }
    int error() const { return error_; }
    const struct stat& status() const { return status_; }
    // As opened, for messages.
    const QString& path() const { return path_; }

    // Its group may write it: what is made here is the group's.
    bool GroupShared() const;
    // Anyone but this user who can write it could have put a name (a link) here.
    bool OthersCanWrite() const;
    // The mode of a new file: the group's to read and write in a group's folder, this user's
    // alone in a private one, else the umask's.
    mode_t NewFileMode() const;
    // A file made here is the folder's group's in a group's folder, also where the folder is
    // not setgid; a group this user is not in is not the user's to give.
    void GiveGroup(int fd) const;

private:
    Fd fd_;
    int error_ = 0;
    struct stat status_ {};
    QString path_;
};

// Writes every byte, again after an interruption; false on any shortfall.
bool WriteAll(int fd, const char* data, qsizetype size);

} // namespace Module1
