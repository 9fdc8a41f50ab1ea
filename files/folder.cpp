#include "files/folder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Module1 {

namespace {

mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        Reset(other.Release());
    }
    return *this;
}

void Fd::Reset(int fd) {
    Close();
    fd_ = fd;
}

int Fd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool Fd::Close() {
    const int fd = Release();
    return fd < 0 || ::close(fd) == 0;
}

HeldFolder HeldFolder::Open(const QString& path) {
    HeldFolder folder;
    folder.path_ = path;
    folder.fd_.Reset(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.fd_.ok() || ::fstat(folder.fd_.get(), &folder.status_) != 0) {
        folder.error_ = errno;
        folder.fd_.Reset(-1);
    }
    return folder;
}

HeldFolder HeldFolder::Sub(const QString& name, bool create) const {
    HeldFolder sub;
    sub.path_ = QDir(path_).filePath(name);
    if (!ok()) {
        sub.error_ = error_ != 0 ? error_ : EBADF;
        return sub;
    }
    const QByteArray base = QFile::encodeName(name);
    if (create) {
        const mode_t fileMode = NewFileMode();
        const mode_t mode = fileMode | ((fileMode & 0444) >> 2) | (GroupShared() ? S_IRWXG : 0) |
                            (status_.st_mode & S_ISGID);
        if (::mkdirat(fd(), base.constData(), mode) == 0) {
            // mkdir takes the umask off; the folder's rule holds whatever it is. The new folder
            // is changed through its own descriptor, never through a name swapped meanwhile.
            const Fd made(
                ::openat(fd(), base.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (made.ok() && ::fstat(made.get(), &st) == 0 && st.st_uid == ::geteuid()) {
                GiveGroup(made.get());
                [[maybe_unused]] const int changed = ::fchmod(made.get(), mode);
            }
        }
    }
    // O_PATH with O_NOFOLLOW would hand out the link itself, so what was opened is looked at.
    sub.fd_.Reset(::openat(fd(), base.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub.fd_.ok() || ::fstat(sub.fd_.get(), &sub.status_) != 0) {
        sub.error_ = errno;
        struct stat there {};
        if (sub.error_ == ENOTDIR &&
            ::fstatat(fd(), base.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(there.st_mode)) {
            sub.error_ = ELOOP;
        }
        sub.fd_.Reset(-1);
    } else if (!S_ISDIR(sub.status_.st_mode)) {
        sub.error_ = S_ISLNK(sub.status_.st_mode) ? ELOOP : ENOTDIR;
        sub.fd_.Reset(-1);
    }
    return sub;
}

bool HeldFolder::GroupShared() const {
    return (status_.st_mode & S_IWGRP) != 0;
}

bool HeldFolder::OthersCanWrite() const {
    return status_.st_uid != ::geteuid() || (status_.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

mode_t HeldFolder::NewFileMode() const {
    if (GroupShared()) {
        return DefaultMode() | S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    }
    if ((status_.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
        return S_IRUSR | S_IWUSR;
    }
    return DefaultMode();
}

void HeldFolder::GiveGroup(int fd) const {
    if (GroupShared()) {
        [[maybe_unused]] const int given = ::fchown(fd, static_cast<uid_t>(-1), status_.st_gid);
    }
}

bool WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace Module1
