#pragma once
// One running copy per data folder on this machine: a later start asks the running copy to come
// to the front and ends. The claim is a lock file beside a local socket, both named from the
// user and the data folder, in a folder only the user can write (the runtime folder, else the
// toolkit's 0700 one for the user in the temporary folder); where no such folder can be had,
// the copy runs unclaimed. The lock is the kernel's (flock), so a crashed copy leaves no claim
// behind; the socket is a plain Unix one (a line "raise" answered by "raised"), for this user's
// copies only.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace App {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // onRaise runs in the first copy for every later start.
    SingleInstance(const QString& dataDir, std::function<void()> onRaise);
    ~SingleInstance() override;

    // True when this copy is the first for the folder and now listens; false when another copy
    // runs and has been asked to come to the front.
    bool Claim();

    // Asks the copy running for the folder, if any, to come to the front; true when it did.
    static bool AskToFront(const QString& dataDir);

    // The socket's name for a data folder (the same for every spelling of the folder).
    static QString ServerName(const QString& dataDir);
    // Where the socket of that name lies; empty when there is no safe place for it.
    static QString SocketPath(const QString& name);

private:
    struct Caller {
        int fd;
        QSocketNotifier* notifier;
        QTimer* idle;
        QByteArray line;
    };

    bool Listen();
    void Accept();
    void Serve(Caller* caller);
    void Hang(Caller* caller);

    QString name_;
    std::function<void()> onRaise_;
    int lock_ = -1;
    int listening_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::unique_ptr<Caller>> callers_;
};

// Brings the program's visible windows to the front, restoring a minimised one.
void BringWindowsToFront();

} // namespace App
