#include "files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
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
    void Release() { fd_ = -1; }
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

bool GroupShared(const struct stat& folder) {
    return (folder.st_mode & S_IWGRP) != 0;
}

// Anyone but this user who can write the folder could have put a link there.
bool OthersCanWrite(const struct stat& folder) {
    return folder.st_uid != ::geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

mode_t NewFileMode(const struct stat& folder) {
    if (GroupShared(folder)) {
        return DefaultMode() | S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    }
    if ((folder.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
        return S_IRUSR | S_IWUSR;
    }
    return DefaultMode();
}

// A file made in a group's folder is the group's, also where the folder is not setgid; a group
// this user is not in is not the user's to give.
void TakeFolderGroup(int fd, const struct stat& folder) {
    if (GroupShared(folder)) {
        [[maybe_unused]] const int given = ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
    }
}

// The folder a file lies in, held open, so that the folder whose rules are read is the folder
// the file is made in.
struct Folder {
    explicit Folder(const QString& path)
        : dir(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                     O_PATH | O_DIRECTORY | O_CLOEXEC)),
          base(QFile::encodeName(QFileInfo(path).fileName())) {
        if (dir.ok() && ::fstat(dir.get(), &status) != 0) {
            dir.Reset(-1);
        }
    }
    bool ok() const { return dir.ok() && !base.isEmpty(); }
    Fd dir;
    QByteArray base;
    struct stat status {};
};

// Six random letters after the file's name, with a capital first and a digit last, so that the
// start's clean-up can tell them from a copy a teacher named (tashizan.ini.backup, .201224).
QByteArray TemporaryName(const QByteArray& target) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = target + '.';
    name += kLetters[26 + QRandomGenerator::global()->bounded(26)];
    for (int i = 0; i < 4; ++i) {
        name += kLetters[QRandomGenerator::global()->bounded(62)];
    }
    name += kLetters[52 + QRandomGenerator::global()->bounded(10)];
    return name;
}

bool IsTemporaryName(const QString& name, const QString& target) {
    if (name == target + QStringLiteral(".part")) {
        return true;
    }
    if (name.size() != target.size() + 7 || !name.startsWith(target + QLatin1Char('.'))) {
        return false;
    }
    bool capital = false;
    bool digit = false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool small = c >= u'a' && c <= u'z';
        capital = capital || (c >= u'A' && c <= u'Z');
        digit = digit || (c >= u'0' && c <= u'9');
        if (!small && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9')) {
            return false;
        }
    }
    // A name of small letters or digits alone is a word or a date a person chose.
    return capital && digit;
}

// A new file in the folder, unnamed until it is whole so that a write cut short by a kill leaves
// nothing behind; where the file system has no unnamed files, one under a temporary name.
int OpenNewFile(const Folder& folder, QByteArray& temporary) {
    temporary.clear();
    int fd = ::openat(folder.dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) {
        return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(folder.base);
        fd = ::openat(folder.dir.get(), temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        temporary.clear();
    }
    return fd;
}

bool Refused(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Gives the unnamed file a name in the folder. A kill after this leaves a whole copy there at
// worst, never a part of one.
bool NameUnnamed(int fd, const Folder& folder, QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder.base);
        if (::linkat(AT_FDCWD, self.constData(), folder.dir.get(), name.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    name.clear();
    return false;
}

// Gives the whole temporary file the folder's name without replacing anything there. A file
// server without hard links (a school's SMB share) gets a rename that refuses to replace, and
// failing that a rename after a look.
bool PutInPlace(const Folder& folder, const QByteArray& temporary) {
    const int dir = folder.dir.get();
    const char* base = folder.base.constData();
    if (::linkat(dir, temporary.constData(), dir, base, 0) == 0) {
        return true;
    }
    if (errno == EEXIST || (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)) {
        return false;
    }
    if (::renameat2(dir, temporary.constData(), dir, base, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
    struct stat st {};
    if (::fstatat(dir, base, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(dir, temporary.constData(), dir, base) == 0;
}

void SyncFolder(const Folder& folder) {
    Fd dir(::openat(folder.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kLargestWholeFile) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= kLargestWholeFile) {
                return std::nullopt; // still growing past any settings file
            }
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
    const Folder folder(path);
    if (!folder.ok()) {
        return Refused(errno) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    QByteArray temporary;
    Fd fd(OpenNewFile(folder, temporary));
    if (!fd.ok()) {
        return Refused(errno) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    const bool shared = GroupShared(folder.status);
    mode_t mode = old != nullptr ? (old->st_mode & 07777) : NewFileMode(folder.status);
    if (shared) {
        mode |= S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    }
    bool ok = WriteAll(fd.get(), bytes.constData(), bytes.size());
    if (ok && old != nullptr) {
        const gid_t group = shared ? folder.status.st_gid : old->st_gid;
        // Only root may give a file away; a member of the group may still give it that, and a
        // file that keeps neither is still written.
        if (::fchown(fd.get(), old->st_uid, group) != 0) {
            [[maybe_unused]] const int groupKept =
                ::fchown(fd.get(), static_cast<uid_t>(-1), group);
        }
    } else if (ok) {
        TakeFolderGroup(fd.get(), folder.status);
    }
    ok = ok && ::fchmod(fd.get(), mode) == 0;
    // The sync reports the blocks that could not be stored (a full disk, a quota).
    ok = ok && ::fsync(fd.get()) == 0;
    ok = ok && (!temporary.isEmpty() || NameUnnamed(fd.get(), folder, temporary));
    ok = fd.Close() && ok;
    // The rename replaces the name itself: a link there is replaced, never written through.
    ok = ok && ::renameat(folder.dir.get(), temporary.constData(), folder.dir.get(),
                          folder.base.constData()) == 0;
    if (!ok) {
        if (!temporary.isEmpty()) {
            ::unlinkat(folder.dir.get(), temporary.constData(), 0);
        }
        return ReplaceResult::IoError;
    }
    SyncFolder(folder);
    return ReplaceResult::Ok;
}

std::optional<QString> ReplaceableTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    const Folder folder(path);
    if (!folder.ok() || OthersCanWrite(folder.status)) {
        return std::nullopt;
    }
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || ::lstat(QFile::encodeName(target).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    return target;
}

int OpenForAppending(const QString& path, bool create) {
    const Folder folder(path);
    if (!folder.ok()) {
        return -1;
    }
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const mode_t mode = NewFileMode(folder.status);
    const int dir = folder.dir.get();
    const char* base = folder.base.constData();
    bool made = false;
    Fd fd(-1);
    if (create) {
        fd.Reset(::openat(dir, base, kFlags | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
        made = fd.ok();
    }
    if (!fd.ok() && (!create || errno == EEXIST)) {
        fd.Reset(::openat(dir, base, kFlags | O_NOFOLLOW));
    }
    // O_NOFOLLOW meets a link with ELOOP; one is followed only where no one else could have put
    // it, and only to a file of this user's own.
    bool throughLink = false;
    if (!fd.ok() && errno == ELOOP && !OthersCanWrite(folder.status)) {
        fd.Reset(::openat(dir, base, kFlags));
        throughLink = true;
    }
    if (!fd.ok()) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // A second name of the file, made by someone who could write the folder, may be anyone's file.
    if ((throughLink && st.st_uid != ::geteuid()) ||
        (OthersCanWrite(folder.status) && st.st_nlink > 1)) {
        errno = ELOOP;
        return -1;
    }
    if (made) {
        TakeFolderGroup(fd.get(), folder.status);
        if (::fchmod(fd.get(), mode) != 0) {
            return -1;
        }
    }
    const int open = fd.get();
    fd.Release();
    return open;
}

ReplaceResult CreateFileWhole(const QString& path, const QByteArray& bytes) {
    const Folder folder(path);
    if (!folder.ok()) {
        return Refused(errno) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    QByteArray temporary;
    Fd fd(OpenNewFile(folder, temporary));
    if (!fd.ok()) {
        return Refused(errno) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    TakeFolderGroup(fd.get(), folder.status);
    bool ok = WriteAll(fd.get(), bytes.constData(), bytes.size()) &&
              ::fchmod(fd.get(), NewFileMode(folder.status)) == 0 && ::fsync(fd.get()) == 0;
    // A link never replaces what is there: a file another copy has just made is kept.
    bool kept = false;
    if (ok && temporary.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
        ok = ::linkat(AT_FDCWD, self.constData(), folder.dir.get(), folder.base.constData(),
                      AT_SYMLINK_FOLLOW) == 0;
        kept = !ok && errno == EEXIST;
    } else if (ok) {
        ok = PutInPlace(folder, temporary);
        kept = !ok && errno == EEXIST;
    }
    ok = fd.Close() && ok;
    if (!temporary.isEmpty()) {
        ::unlinkat(folder.dir.get(), temporary.constData(), 0);
    }
    if (!ok && !kept) {
        return ReplaceResult::IoError;
    }
    SyncFolder(folder);
    return ReplaceResult::Ok;
}

bool MakeFolder(const QString& path) {
    const Folder folder(path);
    if (!folder.ok()) {
        return false;
    }
    struct stat st {};
    if (::fstatat(folder.dir.get(), folder.base.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return S_ISDIR(st.st_mode);
    }
    // A new file's mode, with the right to enter wherever it may be read.
    const mode_t fileMode = NewFileMode(folder.status);
    const mode_t mode = fileMode | ((fileMode & 0444) >> 2) |
                        (GroupShared(folder.status) ? S_IRWXG : 0) |
                        (folder.status.st_mode & S_ISGID);
    if (::mkdirat(folder.dir.get(), folder.base.constData(), mode) != 0 && errno != EEXIST) {
        return false;
    }
    if (::fstatat(folder.dir.get(), folder.base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode)) {
        return false;
    }
    if (st.st_uid == ::geteuid()) {
        // mkdir takes the umask off; the folder's rule holds whatever it is.
        [[maybe_unused]] const int changed =
            ::fchmodat(folder.dir.get(), folder.base.constData(), mode, 0);
        if (GroupShared(folder.status)) {
            [[maybe_unused]] const int given =
                ::fchownat(folder.dir.get(), folder.base.constData(), static_cast<uid_t>(-1),
                           folder.status.st_gid, AT_SYMLINK_NOFOLLOW);
        }
    }
    return true;
}

int RemoveLeftoverTemporaries(const QString& folderPath, const QStringList& names) {
    const Fd dir(
        ::open(QFile::encodeName(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.ok()) {
        return 0;
    }
    int removed = 0;
    const QStringList entries =
        QDir(folderPath)
            .entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (std::none_of(names.begin(), names.end(),
                         [&entry](const QString& n) { return IsTemporaryName(entry, n); })) {
            continue;
        }
        const QByteArray name = QFile::encodeName(entry);
        struct stat st {};
        if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlinkat(dir.get(), name.constData(), 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace Module1
