#include "app/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <unistd.h>

namespace App {

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");
constexpr int kWaitMs = 3000;

// True when a copy listens: a copy busy with a sound or a pause answers late, but the request
// waits in its socket until it does.
bool AskToRaise(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kWaitMs)) {
        return false;
    }
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(kWaitMs)) {
        return false;
    }
    while (socket.bytesAvailable() < kRaised.size() && socket.waitForReadyRead(kWaitMs)) {
    }
    return true;
}
} // namespace

SingleInstance::SingleInstance(const QString& dataDir, std::function<void()> onRaise)
    : name_(ServerName(dataDir)), onRaise_(std::move(onRaise)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
}

SingleInstance::~SingleInstance() = default;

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

bool SingleInstance::AskToFront(const QString& dataDir) {
    return AskToRaise(ServerName(dataDir));
}

bool SingleInstance::Claim() {
    if (lock_) {
        return true;
    }
    const QString lockPath = QDir::temp().filePath(name_ + QStringLiteral(".lock"));
    // The copy holding the lock may not listen yet: ask again for a while before giving up.
    for (int attempt = 0; attempt < 30; ++attempt) {
        lock_ = std::make_unique<QLockFile>(lockPath);
        lock_->setStaleLockTime(0); // stale only when its process is gone
        if (lock_->tryLock(0)) {
            QLocalServer::removeServer(name_); // left by a copy that crashed
            // Should listening fail, this copy still runs; later starts then run beside it.
            server_.listen(name_);
            return true;
        }
        lock_.reset();
        if (AskToRaise(name_)) {
            return false;
        }
        QThread::msleep(100);
    }
    // A claim that never answers: run rather than refuse the child a drill.
    return true;
}

void SingleInstance::Answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto serve = [this, socket] {
            if (!socket->canReadLine() || socket->readLine() != kRaise) {
                return;
            }
            if (onRaise_) {
                onRaise_();
            }
            socket->write(kRaised);
            socket->flush();
        };
        connect(socket, &QLocalSocket::readyRead, this, serve);
        serve(); // the request may have come with the connection
    }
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
