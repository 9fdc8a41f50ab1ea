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

// A file's name in the folder it lies in, the folder held open, so that the folder whose rules
// are read is the folder the file is made in.
struct Place {
    Place(const HeldFolder& held, const QString& name)
        : folder(held), base(QFile::encodeName(name)) {}
    bool ok() const { return folder.ok() && !base.isEmpty() && !base.contains('/'); }
    int dir() const { return folder.fd(); }
    const HeldFolder& folder;
    QByteArray base;
};

// The folder a path lies in, held, and the path's last name.
struct PathPlace {
    explicit PathPlace(const QString& path)
        : folder(HeldFolder::Open(QFileInfo(path).absolutePath())),
          name(QFileInfo(path).fileName()) {}
    HeldFolder folder;
    QString name;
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
int OpenNewFile(const Place& folder, QByteArray& temporary) {
    temporary.clear();
    int fd = ::openat(folder.dir(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) {
        return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(folder.base);
        fd = ::openat(folder.dir(), temporary.constData(),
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
bool NameUnnamed(int fd, const Place& folder, QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder.base);
        if (::linkat(AT_FDCWD, self.constData(), folder.dir(), name.constData(),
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
bool PutInPlace(const Place& folder, const QByteArray& temporary) {
    const int dir = folder.dir();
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

void SyncFolder(const Place& folder) {
    Fd dir(::openat(folder.dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) {
        ::fsync(dir.get());
    }
}

} // namespace

namespace {

ReadRefusal RefusalOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ReadRefusal::Missing;
    case EACCES:
    case EPERM:
        return ReadRefusal::NotAllowed;
    case ENXIO: // a FIFO or socket that nobody serves
        return ReadRefusal::NotAFile;
    default:
        return ReadRefusal::Failed;
    }
}

WholeRead ReadOpened(int opened, qsizetype limit, struct stat* status) {
    const Fd fd(opened);
    WholeRead read;
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
        read.refusal = RefusalOf(errno);
        return read;
    }
    if (!S_ISREG(st.st_mode)) {
        read.refusal = ReadRefusal::NotAFile;
        return read;
    }
    if (st.st_size > limit) {
        read.refusal = ReadRefusal::TooLarge;
        return read;
    }
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // As large as fstat said: the end, unless the file grew since.
            char next = 0;
            const ssize_t more = ::read(fd.get(), &next, 1);
            if (more < 0 && errno == EINTR) {
                continue;
            }
            if (more <= 0) {
                if (more < 0) {
                    read.refusal = RefusalOf(errno);
                    return read;
                }
                break;
            }
            if (bytes.size() >= limit) {
                read.refusal = ReadRefusal::TooLarge; // still growing past the limit
                return read;
            }
            bytes.resize(std::min(limit, bytes.size() + 4096));
            bytes[got++] = next;
            continue;
        }
        const ssize_t n =
            ::read(fd.get(), bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            read.refusal = RefusalOf(errno);
            return read;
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
    read.bytes = std::move(bytes);
    return read;
}

// Non-blocking, so a FIFO's open never waits for a writer; it is refused as no file.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

WholeRead ReadWholeFile(const QString& path, qsizetype limit, struct stat* status) {
    return ReadOpened(::open(QFile::encodeName(path).constData(), kReadFlags), limit, status);
}

WholeRead ReadWholeFileAt(const HeldFolder& folder, const QString& name, qsizetype limit,
                          struct stat* status, bool noLink) {
    if (!folder.ok()) {
        return {std::nullopt, RefusalOf(folder.error())};
    }
    const int opened = ::openat(folder.fd(), QFile::encodeName(name).constData(),
                                kReadFlags | (noLink ? O_NOFOLLOW : 0));
    if (opened < 0 && errno == ELOOP) {
        return {std::nullopt, ReadRefusal::NotAFile};
    }
    return ReadOpened(opened, limit, status);
}

std::optional<QByteArray> ReadRegularFile(const QString& path, struct stat* status) {
    return ReadWholeFile(path, kLargestWholeFile, status).bytes;
}

ReplaceResult ReplaceFile(const QString& path, const QByteArray& bytes, const struct stat* old) {
    const PathPlace at(path);
    return ReplaceFileAt(at.folder, at.name, bytes, old);
}

namespace {

// With own, the file is this user's alone to write, whatever the folder's rule or the old file.
ReplaceResult ReplaceIn(const HeldFolder& held, const QString& name, const QByteArray& bytes,
                        const struct stat* old, bool own) {
    const Place folder(held, name);
    if (!folder.ok()) {
        return Refused(held.error()) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    QByteArray temporary;
    Fd fd(OpenNewFile(folder, temporary));
    if (!fd.ok()) {
        return Refused(errno) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    const bool shared = held.GroupShared();
    mode_t mode = old != nullptr ? (old->st_mode & 07777) : held.NewFileMode();
    if (own) {
        mode = (held.NewFileMode() | S_IRUSR | S_IWUSR) & ~(S_IWGRP | S_IWOTH);
        old = nullptr;
    } else if (shared) {
        mode |= S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;
    }
    bool ok = WriteAll(fd.get(), bytes.constData(), bytes.size());
    if (ok && old != nullptr) {
        const gid_t group = shared ? held.status().st_gid : old->st_gid;
        // Only root may give a file away; a member of the group may still give it that, and a
        // file that keeps neither is still written.
        if (::fchown(fd.get(), old->st_uid, group) != 0) {
            [[maybe_unused]] const int groupKept =
                ::fchown(fd.get(), static_cast<uid_t>(-1), group);
        }
    } else if (ok) {
        held.GiveGroup(fd.get());
    }
    ok = ok && ::fchmod(fd.get(), mode) == 0;
    // The sync reports the blocks that could not be stored (a full disk, a quota).
    ok = ok && ::fsync(fd.get()) == 0;
    ok = ok && (!temporary.isEmpty() || NameUnnamed(fd.get(), folder, temporary));
    ok = fd.Close() && ok;
    // The rename replaces the name itself: a link there is replaced, never written through.
    ok = ok && ::renameat(folder.dir(), temporary.constData(), folder.dir(),
                          folder.base.constData()) == 0;
    if (!ok) {
        if (!temporary.isEmpty()) {
            ::unlinkat(folder.dir(), temporary.constData(), 0);
        }
        return ReplaceResult::IoError;
    }
    SyncFolder(folder);
    return ReplaceResult::Ok;
}

} // namespace

ReplaceResult ReplaceFileAt(const HeldFolder& held, const QString& name, const QByteArray& bytes,
                            const struct stat* old) {
    return ReplaceIn(held, name, bytes, old, false);
}

ReplaceResult ReplaceOwnFile(const QString& path, const QByteArray& bytes) {
    const PathPlace at(path);
    return ReplaceIn(at.folder, at.name, bytes, nullptr, true);
}

std::optional<QString> ReplaceableTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return path;
    }
    const PathPlace at(path);
    if (!at.folder.ok() || at.folder.OthersCanWrite()) {
        return std::nullopt;
    }
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || ::lstat(QFile::encodeName(target).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    return target;
}

namespace {

// A new empty file at the name, for appending, given its mode and group before it has the name:
// another copy never meets it with the umask's mode, closed to the group. -1 with EEXIST when
// another copy made one first.
int MakeEmptyFile(const Place& folder, mode_t mode) {
    QByteArray temporary;
    Fd fd(OpenNewFile(folder, temporary));
    if (!fd.ok()) {
        return -1;
    }
    folder.folder.GiveGroup(fd.get());
    const bool ready =
        ::fchmod(fd.get(), mode) == 0 && ::fcntl(fd.get(), F_SETFL, O_APPEND | O_NONBLOCK) == 0;
    bool named = false;
    if (ready && temporary.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
        named = ::linkat(AT_FDCWD, self.constData(), folder.dir(), folder.base.constData(),
                         AT_SYMLINK_FOLLOW) == 0;
    } else if (ready) {
        named = PutInPlace(folder, temporary);
    }
    const int error = errno;
    if (!temporary.isEmpty()) {
        ::unlinkat(folder.dir(), temporary.constData(), 0);
    }
    if (!named) {
        errno = error;
        return -1;
    }
    return fd.Release();
}

} // namespace

int OpenForAppending(const QString& path, bool create) {
    const PathPlace at(path);
    return OpenForAppendingAt(at.folder, at.name, create);
}

int OpenForAppendingAt(const HeldFolder& held, const QString& name, bool create,
                       AppendTarget* target) {
    const Place folder(held, name);
    if (!folder.ok()) {
        errno = held.ok() ? EINVAL : held.error();
        return -1;
    }
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const mode_t mode = held.NewFileMode();
    const int dir = folder.dir();
    const char* base = folder.base.constData();
    bool made = false;
    Fd fd(::openat(dir, base, kFlags | O_NOFOLLOW));
    if (!fd.ok() && errno == ENOENT && create) {
        fd.Reset(MakeEmptyFile(folder, mode));
        made = fd.ok();
        if (!fd.ok() && errno == EEXIST) {
            fd.Reset(::openat(dir, base, kFlags | O_NOFOLLOW));
        }
    }
    // O_NOFOLLOW meets a link with ELOOP; one is followed only where no one else could have put
    // it, and only to a file of this user's own.
    bool throughLink = false;
    if (!fd.ok() && errno == ELOOP && !held.OthersCanWrite()) {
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
    if (throughLink && st.st_uid != ::geteuid()) {
        errno = ELOOP;
        return -1;
    }
    // A second name of the file, made by someone who could write the folder, may be anyone's
    // file; one of the folder's group is the class's all the same, and may be copied.
    const bool secondName = held.OthersCanWrite() && st.st_nlink > 1;
    if (secondName && (target == nullptr || st.st_gid != held.status().st_gid)) {
        errno = ELOOP;
        return -1;
    }
    if (target != nullptr) {
        target->status = st;
        target->made = made;
        target->secondName = secondName;
    }
    return fd.Release();
}

namespace {

// Every byte of from, from its start, at to's position.
bool CopyAll(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
        if (n == 0) {
            return true;
        }
        if (n > 0) {
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return false;
        }
        // Where the system cannot copy between these two, through memory.
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(from, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return got == 0;
            }
            if (!WriteAll(to, buffer, got)) {
                return false;
            }
        }
    }
}

} // namespace

namespace {

std::function<void(bool)>& FreshCopyHook() {
    static std::function<void(bool)> hook;
    return hook;
}

void FreshCopyReached(bool inPlace) {
    if (FreshCopyHook()) {
        FreshCopyHook()(inPlace);
    }
}

// What a copy that did not wait for the lock appended to the old file (from) after copied bytes,
// to the copy's end, until it stops growing.
void CatchUp(int from, int to, off_t copied) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, copied);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || !WriteAll(to, buffer, got)) {
            return;
        }
        copied += got;
    }
}

} // namespace

void SetFreshCopyHookForTesting(std::function<void(bool inPlace)> hook) {
    FreshCopyHook() = std::move(hook);
}

int PutFreshCopyInPlace(const HeldFolder& held, const QString& name, int fd, const struct stat& old,
                        const QByteArray* content, qint64 madeFrom) {
    const Place folder(held, name);
    if (!folder.ok()) {
        errno = EINVAL;
        return -1;
    }
    // The same file, opened again for reading.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const Fd from(::open(self.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!from.ok()) {
        return -1;
    }
    QByteArray temporary;
    Fd copy(OpenNewFile(folder, temporary));
    if (!copy.ok()) {
        return -1;
    }
    // Only root may give a file away; the group is the folder's in a group's folder.
    const gid_t group = held.GroupShared() ? held.status().st_gid : old.st_gid;
    if (::fchown(copy.get(), old.st_uid, group) != 0) {
        held.GiveGroup(copy.get());
    }
    mode_t mode = (old.st_mode & 0777) | S_IRUSR | S_IWUSR;
    if (held.GroupShared()) {
        mode |= S_IRGRP | S_IWGRP;
    }
    const bool filled = content != nullptr
                            ? WriteAll(copy.get(), content->constData(), content->size())
                            : CopyAll(from.get(), copy.get());
    const off_t copied = filled ? ::lseek(copy.get(), 0, SEEK_CUR) : -1;
    bool ok = filled && copied >= 0 && ::fchmod(copy.get(), mode) == 0 &&
              ::fsync(copy.get()) == 0 &&
              (!temporary.isEmpty() || NameUnnamed(copy.get(), folder, temporary));
    FreshCopyReached(false);
    // From now on lines go to its end, whoever else appends; and it is locked as the old file
    // is, before any other copy can open it by the name.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ok = ok && ::fcntl(copy.get(), F_SETFL, O_APPEND) == 0 &&
         ::fcntl(copy.get(), F_OFD_SETLK, &lock) == 0;
    ok = ok && ::renameat(folder.dir(), temporary.constData(), folder.dir(),
                          folder.base.constData()) == 0;
    if (!ok) {
        const int error = errno;
        if (!temporary.isEmpty()) {
            ::unlinkat(folder.dir(), temporary.constData(), 0);
        }
        errno = error;
        return -1;
    }
    // A copy that found the old file's lock held too long wrote to it without the lock, maybe
    // after it was read: no one opens the old file by the name any more, so what it holds past
    // that is taken now (and a piece written after this is checked by its writer).
    if (content == nullptr) {
        CatchUp(from.get(), copy.get(), copied);
    } else if (madeFrom >= 0) {
        CatchUp(from.get(), copy.get(), static_cast<off_t>(madeFrom));
    }
    SyncFolder(folder);
    FreshCopyReached(true);
    return copy.Release();
}

ReplaceResult CreateFileWhole(const QString& path, const QByteArray& bytes) {
    const PathPlace at(path);
    return CreateFileWholeAt(at.folder, at.name, bytes);
}

namespace {

// Makes name holding bytes, whole or not at all. A file already there (also one another copy
// has just made) is kept and *taken set. With locked the new file stays open in *locked, its
// open file description's write lock taken before its name appears.
ReplaceResult MakeWhole(const HeldFolder& held, const QString& name, const QByteArray& bytes,
                        Fd* locked, bool* taken) {
    *taken = false;
    const Place folder(held, name);
    if (!folder.ok()) {
        return Refused(held.error()) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    QByteArray temporary;
    Fd fd(OpenNewFile(folder, temporary));
    if (!fd.ok()) {
        return Refused(errno) ? ReplaceResult::FolderNotWritable : ReplaceResult::IoError;
    }
    held.GiveGroup(fd.get());
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool ok = WriteAll(fd.get(), bytes.constData(), bytes.size()) &&
              ::fchmod(fd.get(), held.NewFileMode()) == 0 && ::fsync(fd.get()) == 0 &&
              (locked == nullptr || ::fcntl(fd.get(), F_OFD_SETLK, &lock) == 0);
    // A link never replaces what is there: a file another copy has just made is kept.
    if (ok && temporary.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
        ok = ::linkat(AT_FDCWD, self.constData(), folder.dir(), folder.base.constData(),
                      AT_SYMLINK_FOLLOW) == 0;
        *taken = !ok && errno == EEXIST;
    } else if (ok) {
        ok = PutInPlace(folder, temporary);
        *taken = !ok && errno == EEXIST;
    }
    if (ok && locked != nullptr) {
        *locked = std::move(fd);
    }
    ok = fd.Close() && ok;
    if (!temporary.isEmpty()) {
        ::unlinkat(folder.dir(), temporary.constData(), 0);
    }
    if (!ok) {
        return ReplaceResult::IoError;
    }
    SyncFolder(folder);
    return ReplaceResult::Ok;
}

} // namespace

ReplaceResult CreateFileWholeAt(const HeldFolder& held, const QString& name,
                                const QByteArray& bytes) {
    bool taken = false;
    const ReplaceResult result = MakeWhole(held, name, bytes, nullptr, &taken);
    return taken ? ReplaceResult::Ok : result;
}

int CreateLockedFileAt(const HeldFolder& held, const QString& name, const QByteArray& bytes) {
    Fd locked;
    bool taken = false;
    if (MakeWhole(held, name, bytes, &locked, &taken) != ReplaceResult::Ok || !locked.ok()) {
        errno = taken ? EEXIST : (errno != 0 ? errno : EIO);
        return -1;
    }
    return locked.Release();
}

bool RenameAt(const HeldFolder& from, const QString& fromName, const HeldFolder& to,
              const QString& toName, RenameMode mode, bool sync) {
    const Place source(from, fromName);
    const Place target(to, toName);
    if (!source.ok() || !target.ok()) {
        errno = !from.ok() ? from.error() : !to.ok() ? to.error() : EINVAL;
        return false;
    }
    const char* a = source.base.constData();
    const char* b = target.base.constData();
    bool renamed = false;
    switch (mode) {
    case RenameMode::Replace:
        renamed = ::renameat(source.dir(), a, target.dir(), b) == 0;
        break;
    case RenameMode::Exchange:
        renamed = ::renameat2(source.dir(), a, target.dir(), b, RENAME_EXCHANGE) == 0;
        break;
    case RenameMode::NoReplace:
        renamed = ::renameat2(source.dir(), a, target.dir(), b, RENAME_NOREPLACE) == 0;
        if (!renamed && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            // A file server without the flag: a link that refuses a taken name, then the old
            // name's removal.
            renamed = ::linkat(source.dir(), a, target.dir(), b, 0) == 0 &&
                      ::unlinkat(source.dir(), a, 0) == 0;
        }
        break;
    }
    if (renamed && sync) {
        SyncFolder(target);
        if (from.fd() != to.fd()) {
            SyncFolder(source);
        }
    }
    return renamed;
}

void SyncHeldFolder(const HeldFolder& folder) {
    SyncFolder(Place(folder, QStringLiteral(".")));
}

bool MakeFolder(const QString& path) {
    const PathPlace at(path);
    return at.folder.Sub(at.name, true).ok();
}

int RemoveLeftoverTemporaries(const QString& folderPath, const QStringList& names) {
    const HeldFolder dir = HeldFolder::Open(folderPath);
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
        if (::fstatat(dir.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlinkat(dir.fd(), name.constData(), 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

} // namespace Module1
