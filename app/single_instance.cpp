#include "app/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace App {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");
constexpr int kWaitSeconds = 3;
// A caller that sends more than this without a line end is not one of ours.
constexpr qsizetype kLongestLine = 64;
// A later start says its line at once; callers beyond these few, or silent for longer, are not
// waited on, so that no flood of connections can hold up the program.
constexpr std::size_t kMostCallers = 4;
constexpr int kIdleMilliseconds = 1000;
constexpr int kAcceptsAtOnce = 32;

bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// A folder only this user can write, or nothing.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Where the claims live: the user's runtime folder, else the one the toolkit keeps for the user
// in the temporary folder; empty when neither is the user's alone (someone else took the name).
QString ClaimFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && IsPrivateFolder(runtime)) {
        return QFile::decodeName(runtime) + QLatin1Char('/');
    }
    const QString own = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return !own.isEmpty() && IsPrivateFolder(QFile::encodeName(own)) ? own + QLatin1Char('/')
                                                                     : QString();
}

// False when the path does not fit a socket address.
bool Address(const QString& path, sockaddr_un& address) {
    const QByteArray file = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (file.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return false;
    }
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    return true;
}

bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A caller that hung up must not end this copy with SIGPIPE.
        const ssize_t n = send(fd, bytes.constData() + sent,
                               static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

// True when a copy listens: a copy busy with a sound or a pause answers late, but the request
// waits in its socket until it does.
bool AskToRaise(const QString& name) {
    sockaddr_un address{};
    const QString path = SingleInstance::SocketPath(name);
    if (path.isEmpty() || !Address(path, address)) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const timeval wait{kWaitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    // Only a copy of this user's own is asked; anyone else listening there is not one.
    bool asked = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                 SameUser(fd) && SendAll(fd, kRaise);
    if (asked) {
        QByteArray answer;
        char buffer[16];
        while (answer.size() < kRaised.size()) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            answer.append(buffer, n);
        }
    }
    close(fd);
    return asked;
}
} // namespace

SingleInstance::SingleInstance(const QString& dataDir, std::function<void()> onRaise)
    : name_(ServerName(dataDir)), onRaise_(std::move(onRaise)) {}

SingleInstance::~SingleInstance() {
    for (const auto& caller : callers_) {
        close(caller->fd);
    }
    if (listening_ >= 0) {
        close(listening_);
        // Only while the lock is held: the file may be a later copy's once it is released.
        QFile::remove(SocketPath(name_));
    }
    if (lock_ >= 0) {
        close(lock_); // the file stays: removing it could let two copies lock two files
    }
}

QString SingleInstance::ServerName(const QString& dataDir) {
    QString canonical = QFileInfo(dataDir).canonicalFilePath();
    if (canonical.isEmpty()) {
        canonical = QDir::cleanPath(QDir(dataDir).absolutePath());
    }
    const QByteArray key =
        QByteArray::number(static_cast<qulonglong>(getuid())) + '\n' + canonical.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("sansu-") + QString::fromLatin1(hash.left(32));
}

QString SingleInstance::SocketPath(const QString& name) {
    const QString folder = ClaimFolder();
    return folder.isEmpty() ? QString() : folder + name;
}

bool SingleInstance::AskToFront(const QString& dataDir) {
    return AskToRaise(ServerName(dataDir));
}

bool SingleInstance::Claim() {
    if (lock_ >= 0) {
        return true;
    }
    const QString folder = ClaimFolder();
    if (folder.isEmpty()) {
        // No place for a claim that no one else can take: run unclaimed rather than not at all.
        return true;
    }
    const QByteArray lockPath = QFile::encodeName(folder + name_ + QStringLiteral(".lock"));
    // The copy holding the lock may not listen yet: ask again for a while before giving up.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const int fd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                            S_IRUSR | S_IWUSR);
        // Held until this process ends, however it ends. The file stays empty: writing to it
        // costs a journal commit on a disk-backed temporary folder.
        if (fd < 0) {
            // A temporary folder that takes no file (full, read-only, gone) holds no claim:
            // run unclaimed at once rather than make the child wait for nothing.
            return !AskToRaise(name_);
        }
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
            close(fd);
            return true;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock_ = fd;
            // Should listening fail, this copy still runs; later starts then run beside it.
            Listen();
            return true;
        }
        close(fd);
        if (AskToRaise(name_)) {
            return false;
        }
        QThread::msleep(100);
    }
    // A claim that never answers: run rather than refuse the child a drill.
    return true;
}

bool SingleInstance::Listen() {
    const QString path = SocketPath(name_);
    sockaddr_un address{};
    if (path.isEmpty() || !Address(path, address)) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    unlink(address.sun_path); // left by a copy that crashed
    // Made without write access for others (umask), then for the user alone.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return false;
    }
    listening_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept() {
    // A few at a time, so that the window's own events come between.
    for (int i = 0; i < kAcceptsAtOnce; ++i) {
        const int fd = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            return;
        }
        if (callers_.size() >= kMostCallers || !SameUser(fd)) {
            close(fd);
            continue;
        }
        auto caller = std::make_unique<Caller>(
            Caller{fd, new QSocketNotifier(fd, QSocketNotifier::Read, this), new QTimer(this), {}});
        Caller* c = caller.get();
        connect(c->notifier, &QSocketNotifier::activated, this, [this, c] { Serve(c); });
        c->idle->setSingleShot(true);
        connect(c->idle, &QTimer::timeout, this, [this, c] { Hang(c); });
        c->idle->start(kIdleMilliseconds);
        callers_.push_back(std::move(caller));
    }
}

void SingleInstance::Serve(Caller* caller) {
    char buffer[64];
    for (;;) {
        const ssize_t n = recv(caller->fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the rest of the line comes later
        }
        if (n <= 0) {
            Hang(caller);
            return;
        }
        caller->line.append(buffer, n);
        const qsizetype end = caller->line.indexOf('\n');
        if (end >= 0) {
            if (caller->line.left(end + 1) == kRaise) {
                if (onRaise_) {
                    onRaise_();
                }
                SendAll(caller->fd, kRaised);
            }
            Hang(caller);
            return;
        }
        if (caller->line.size() > kLongestLine) {
            Hang(caller);
            return;
        }
    }
}

void SingleInstance::Hang(Caller* caller) {
    caller->notifier->setEnabled(false);
    caller->notifier->deleteLater();
    caller->idle->stop();
    caller->idle->deleteLater();
    close(caller->fd);
    std::erase_if(callers_, [caller](const auto& c) { return c.get() == caller; });
}

void BringWindowsToFront() {
    const bool canStack = QGuiApplication::platformName() != QLatin1String("offscreen");
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) {
            continue;
        }
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        if (canStack) {
            window->raise();
        }
        window->activateWindow();
    }
}

} // namespace App
