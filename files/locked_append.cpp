#include "files/locked_append.h"

#include "files/whole_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Module1 {

namespace {

constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// How long a copy goes on finding a new file in the name's place (other copies' fresh copies
// and rewrites) before it gives up.
constexpr auto kReopenFor = std::chrono::seconds(10);

bool LockWhole(int fd, std::chrono::milliseconds wait = kLockWait) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The files whose lock another copy held past the whole wait, until it is got again.
struct HeldTooLong {
    std::mutex mutex;
    std::vector<std::pair<dev_t, ino_t>> files;
};

HeldTooLong& Held() {
    static HeldTooLong held;
    return held;
}

// The file the name holds, opened for appending and locked.
struct LockedFile {
    Fd fd;
    AppendTarget target;
    bool locked = false;
    bool waitedOut = false;
    int error = 0;
};

LockedFile OpenLocked(const HeldFolder& folder, const QString& name, bool create) {
    LockedFile file;
    const QByteArray base = QFile::encodeName(name);
    // A link is only ever followed in a folder of this user's alone.
    const int follow = folder.OthersCanWrite() ? AT_SYMLINK_NOFOLLOW : 0;
    const auto deadline = std::chrono::steady_clock::now() + kReopenFor;
    while (std::chrono::steady_clock::now() < deadline) {
        AppendTarget target;
        Fd fd(OpenForAppendingAt(folder, name, create, &target));
        if (!fd.ok()) {
            file.error = errno;
            return file;
        }
        struct stat now {};
        if (::fstat(fd.get(), &now) != 0) {
            file.error = errno;
            return file;
        }
        const bool wait = !LockWaitedOut(now);
        const bool locked = LockWhole(fd.get(), wait ? kLockWait : std::chrono::milliseconds(0));
        if (locked || wait) {
            NoteLockWait(now, !locked);
        }
        // While this copy waited, another may have put a new file in the name's place: the
        // piece then belongs there, and closing this one lets the lock go.
        struct stat there {};
        if (::fstatat(folder.fd(), base.constData(), &there, follow) != 0 ||
            !SameFile(now, there)) {
            continue;
        }
        // A second name given since the opening counts as well.
        target.secondName = folder.OthersCanWrite() && now.st_nlink > 1;
        if (target.secondName && now.st_gid != folder.status().st_gid) {
            file.error = ELOOP;
            return file;
        }
        target.status = now;
        file.fd = std::move(fd);
        file.target = target;
        file.locked = locked;
        file.waitedOut = !locked && wait;
        return file;
    }
    file.error = EAGAIN;
    return file;
}

std::function<void()>& UnlockedWriteHook() {
    static std::function<void()> hook;
    return hook;
}

// After a piece written without the lock, ending at end of the file wrote: whether the file that
// holds the name now has it, appending it there once more when it has not. A copy that put a
// new file in the name's place while this one wrote took the old file's bytes with it, unless
// the piece came after that copy took them; its lock, which it holds until it is done, is
// waited for first, so that the piece is never there twice. A fresh copy keeps every byte where
// it was; a rewrite moves them, and there the piece is looked for in the whole file.
bool LandedAtName(const HeldFolder& folder, const QString& name, const struct stat& wrote,
                  off_t end, const QByteArray& piece) {
    struct stat there {};
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &there, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        SameFile(there, wrote)) {
        // Still the file written (a copy that is filling now takes it once in place), or the
        // name gone: nothing to find it in.
        return true;
    }
    LockedFile now = OpenLocked(folder, name, false);
    if (!now.fd.ok()) {
        return false;
    }
    const Fd reader(
        ::open(QByteArray("/proc/self/fd/" + QByteArray::number(now.fd.get())).constData(),
               O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (reader.ok()) {
        QByteArray found(piece.size(), Qt::Uninitialized);
        const off_t at = end - piece.size();
        if (at >= 0 &&
            ::pread(reader.get(), found.data(), static_cast<std::size_t>(found.size()), at) ==
                found.size() &&
            found == piece) {
            return true;
        }
        const WholeRead whole =
            ReadWholeFile(QStringLiteral("/proc/self/fd/%1").arg(reader.get()), kLargestFreshCopy);
        if (whole.bytes && whole.bytes->contains(piece)) {
            return true;
        }
    }
    return WriteAll(now.fd.get(), piece.constData(), piece.size());
}

} // namespace

void SetUnlockedWriteHookForTesting(std::function<void()> hook) {
    UnlockedWriteHook() = std::move(hook);
}

AppendOutcome AppendLocked(const HeldFolder& folder, const QString& name, const QByteArray& piece,
                           bool create, const QByteArray& headerIfEmpty,
                           const std::function<bool()>& mayWrite) {
    AppendOutcome outcome;
    LockedFile file = OpenLocked(folder, name, create);
    if (!file.fd.ok()) {
        outcome.error = file.error;
        return outcome;
    }
    outcome.unlocked = !file.locked;
    outcome.waitedOut = file.waitedOut;
    Fd fd = std::move(file.fd);
    if (mayWrite && !mayWrite()) {
        outcome.held = true;
        outcome.error = EAGAIN;
        // Made for nothing: the name goes again while this copy still holds the file's lock,
        // unless a copy that did not wait for the lock has written to it.
        const QByteArray base = QFile::encodeName(name);
        struct stat now {};
        struct stat there {};
        if (file.target.made && file.locked && ::fstat(fd.get(), &now) == 0 && now.st_size == 0 &&
            ::fstatat(folder.fd(), base.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(now, there)) {
            ::unlinkat(folder.fd(), base.constData(), 0);
        }
        return outcome;
    }
    // Only under the lock: a copy made without it could take the name from one made under it,
    // with the piece that one had added. Without the lock the piece goes to the file as it is,
    // and the next copy that gets the lock makes the fresh one.
    if (file.target.secondName && file.locked) {
        if (file.target.status.st_size > kLargestFreshCopy) {
            outcome.error = EFBIG;
            return outcome;
        }
        Fd copy(PutFreshCopyInPlace(folder, name, fd.get(), file.target.status));
        if (!copy.ok()) {
            outcome.error = errno;
            return outcome;
        }
        outcome.freshCopy = true;
        // The old file's lock goes with it: whoever waited there finds the copy at the name.
        fd = std::move(copy);
    }
    struct stat now {};
    const bool empty = !headerIfEmpty.isEmpty() && ::fstat(fd.get(), &now) == 0 && now.st_size == 0;
    const QByteArray bytes = empty ? headerIfEmpty + piece : piece;
    // One piece is one write() to a file opened for appending. Should the write stop short (a
    // full disk), the part that did land is cut off again from the file's end as it is after
    // the write: the file holds whole pieces only.
    if (outcome.unlocked && UnlockedWriteHook()) {
        UnlockedWriteHook()();
    }
    const ssize_t written =
        ::write(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int writeError = errno;
    // Where the piece ends, and in which file, for a piece written without the lock.
    const off_t end = outcome.unlocked ? ::lseek(fd.get(), 0, SEEK_CUR) : -1;
    struct stat wrote {};
    const bool wroteKnown = end >= 0 && ::fstat(fd.get(), &wrote) == 0;
    if (written >= 0 && written < bytes.size()) {
        outcome.partial = true;
        struct stat after {};
        if (written > 0 && ::fstat(fd.get(), &after) == 0 && after.st_size >= written) {
            (void)!::ftruncate(fd.get(), after.st_size - written);
        }
    }
    // Closing the descriptor releases the lock.
    const bool closed = fd.Close();
    outcome.written = written == bytes.size() && closed;
    if (!outcome.written) {
        outcome.error = written < 0 ? writeError : outcome.partial ? ENOSPC : errno;
    } else if (wroteKnown) {
        outcome.written = LandedAtName(folder, name, wrote, end, bytes);
    }
    return outcome;
}

bool LockWaitedOut(const struct stat& st) {
    HeldTooLong& held = Held();
    const std::lock_guard lock(held.mutex);
    return std::find(held.files.begin(), held.files.end(), std::pair(st.st_dev, st.st_ino)) !=
           held.files.end();
}

void NoteLockWait(const struct stat& st, bool waitedOut) {
    constexpr std::size_t kMostKept = 64;
    HeldTooLong& held = Held();
    const std::lock_guard lock(held.mutex);
    const std::pair file(st.st_dev, st.st_ino);
    std::erase(held.files, file);
    if (waitedOut) {
        if (held.files.size() >= kMostKept) {
            held.files.erase(held.files.begin());
        }
        held.files.push_back(file);
    }
}

int LockFileAt(const HeldFolder& folder, const QString& name, int waitMs) {
    if (!folder.ok()) {
        errno = folder.error();
        return -1;
    }
    Fd fd(::openat(folder.fd(), QFile::encodeName(name).constData(),
                   O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) {
        return -1;
    }
    if (!LockWhole(fd.get(), std::chrono::milliseconds(waitMs))) {
        errno = EAGAIN;
        return -1;
    }
    return fd.Release();
}

RewriteResult
RewriteLocked(const HeldFolder& folder, const QString& name, qsizetype limit,
              const std::function<std::optional<QByteArray>(const QByteArray&)>& change) {
    LockedFile file = OpenLocked(folder, name, false);
    if (!file.fd.ok()) {
        switch (file.error) {
        case ENOENT:
            return RewriteResult::Missing;
        case ELOOP:
        case EINVAL:
        case EACCES:
        case EPERM:
            return RewriteResult::Refused;
        default:
            return RewriteResult::IoError;
        }
    }
    // Never without the lock: a copy appending under it would lose its line to the new file.
    if (!file.locked) {
        return RewriteResult::Busy;
    }
    if (file.target.status.st_size > limit) {
        return RewriteResult::TooLarge;
    }
    const WholeRead old =
        ReadWholeFile(QStringLiteral("/proc/self/fd/%1").arg(file.fd.get()), limit);
    if (!old.bytes) {
        return old.refusal == ReadRefusal::TooLarge     ? RewriteResult::TooLarge
               : old.refusal == ReadRefusal::NotAllowed ? RewriteResult::Refused
                                                        : RewriteResult::IoError;
    }
    const std::optional<QByteArray> changed = change(*old.bytes);
    if (!changed) {
        return RewriteResult::Unchanged;
    }
    Fd fresh(PutFreshCopyInPlace(folder, name, file.fd.get(), file.target.status, &*changed,
                                 old.bytes->size()));
    if (!fresh.ok()) {
        return RewriteResult::IoError;
    }
    return RewriteResult::Ok;
}

} // namespace Module1
