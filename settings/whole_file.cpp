#include "settings/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Module1 {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    bool ok() const { return fd_ >= 0; }
    // A close that fails may have lost written data, so it counts.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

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

mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Six random letters after the file's name, as mkstemp would choose.
QByteArray TemporaryName(const QByteArray& target) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i) {
        name += kLetters[QRandomGenerator::global()->bounded(62)];
    }
    return name;
}

// Gives the unnamed file a name beside target. A kill after this leaves a whole copy there at
// worst, never a part of one.
bool NameUnnamed(int fd, const QByteArray& target, QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    name.clear();
    return false;
}

void SyncFolder(const QByteArray& folder) {
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) {
        ::fsync(dir.get());
    }
}

} // namespace

std::optional<QByteArray> ReadRegularFile(const QString& path, struct stat* status) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so a FIFO's open never waits for a writer; it is refused below.
    Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            bytes.resize(bytes.size() + 4096); // the file grew since fstat
        }
        const ssize_t n =
            ::read(fd.get(), bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes.truncate(got);
    if (status != nullptr) {
        *status = st;
    }
    return bytes;
}

ReplaceResult ReplaceFile(const QString& path, const QByteArray& bytes, const struct stat* old) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Unnamed until it is whole, so a write cut short by a kill leaves nothing behind.
    QByteArray temporary;
    Fd fd(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!fd.ok() && (errno == EOPNOTSUPP || errno == EISDIR)) {
        temporary = target + ".XXXXXX";
        fd.Reset(::mkostemp(temporary.data(), O_CLOEXEC));
    }
    if (!fd.ok()) {
        const bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
        return refused ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    bool ok = WriteAll(fd.get(), bytes.constData(), bytes.size());
    ok = ok && ::fchmod(fd.get(), old != nullptr ? (old->st_mode & 07777) : DefaultMode()) == 0;
    if (ok && old != nullptr && ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
        // Only root may give a file away; a member of the file's group may still keep that,
        // and a file that keeps neither is still written.
        [[maybe_unused]] const int groupKept =
            ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid);
    }
    // The sync reports the blocks that could not be stored (a full disk, a quota).
    ok = ok && ::fsync(fd.get()) == 0;
    ok = ok && (!temporary.isEmpty() || NameUnnamed(fd.get(), target, temporary));
    ok = fd.Close() && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        if (!temporary.isEmpty()) {
            ::unlink(temporary.constData());
        }
        return ReplaceResult::IoError;
    }
    SyncFolder(folder);
    return ReplaceResult::Ok;
}

} // namespace Module1
