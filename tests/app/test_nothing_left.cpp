// The program leaves nothing running once it has ended, with or without a session bus: run on
// an X server of the test's own, nothing that carries that display is left after it. Without a
// bus, Qt's accessibility bridge would otherwise have libdbus start dbus-launch --autolaunch and
// a dbus-daemon, which live as long as the display does.

#include "support/display_server.h"
#include "support/test_support.h"
#include "toolkit/platform.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(SANSU_PROGRAM);

// Every process but the X server that carries DISPLAY=display: what the program started.
QStringList ProcessesOn(const QString& display, const QList<qint64>& besides) {
    QStringList found;
    const QByteArray wanted = "DISPLAY=" + display.toLatin1();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid() || besides.contains(pid)) {
            continue;
        }
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(wanted)) {
            continue;
        }
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        command.open(QIODevice::ReadOnly);
        found << QString::number(pid) + u' ' +
                     QString::fromLocal8Bit(command.readAll().replace('\0', ' '));
    }
    return found;
}

} // namespace

class NothingLeftTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Which environments leave no bus to reach: an address given, or the user's bus socket.
    void aBusIsThereOnlyWhereItCanBeReached() {
        QTemporaryDir runtime;
        const QByteArray dir = QFile::encodeName(runtime.path());
        QVERIFY(Toolkit::NoSessionBus({}, {}));
        QVERIFY(Toolkit::NoSessionBus({}, dir));
        QVERIFY(!Toolkit::NoSessionBus("unix:path=/run/user/1000/bus", {}));
        TestSupport::WriteBytes(runtime.filePath(QStringLiteral("bus")), "not a socket");
        QVERIFY(Toolkit::NoSessionBus({}, dir));
        QFile::remove(runtime.filePath(QStringLiteral("bus")));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = dir + "/bus";
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QVERIFY(!Toolkit::NoSessionBus({}, dir));
        ::close(fd);
    }

    void nothingIsLeftRunning_data() {
        QTest::addColumn<bool>("withBus");
        QTest::newRow("without a session bus") << false;
        QTest::newRow("with a session bus") << true;
    }
    void nothingIsLeftRunning() {
        QFETCH(bool, withBus);
        for (const char* needed : {"dbus-launch", "dbus-daemon", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(needed)).isEmpty()) {
                QSKIP(qPrintable(QStringLiteral("%1 is not installed: nothing to find or to "
                                                "start a bus with")
                                     .arg(QLatin1String(needed))));
            }
        }
        TestSupport::DisplayServer server;
        QString reason;
        const QString display = server.Start({QSize(1024, 768)}, &reason);
        if (display.isEmpty()) {
            QSKIP(qPrintable(reason));
        }
        QTemporaryDir data;
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        for (const char* name : {"QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "WAYLAND_DISPLAY"}) {
            env.remove(QLatin1String(name));
        }

        QList<qint64> ours;
        QProcess bus;
        if (withBus) {
            bus.setProcessEnvironment(env);
            bus.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
            QVERIFY(bus.waitForReadyRead(10000));
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromLatin1(bus.readLine().trimmed()));
            ours << bus.processId();
        }

        // Display numbers come again: what an earlier test left on this one is not the program's.
        for (const QString& earlier : ProcessesOn(display, ours)) {
            ours << earlier.section(u' ', 0, 0).toLongLong();
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(kProgram, {QStringLiteral("--data-dir"), data.path()});
        QVERIFY(program.waitForStarted(10000));
        // Its start screen shown, the accessibility bridge has asked for the bus.
        QProcess window;
        window.setProcessEnvironment(env);
        window.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program.processId())});
        QVERIFY(window.waitForFinished(30000));
        QCOMPARE(window.exitCode(), 0);
        QTest::qWait(500);
        program.terminate();
        QVERIFY(program.waitForFinished(10000));

        const QStringList left = ProcessesOn(display, ours);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        if (withBus) {
            bus.terminate();
            bus.waitForFinished(10000);
        }
    }
};

QTEST_GUILESS_MAIN(NothingLeftTest)
#include "test_nothing_left.moc"
