// The program as it starts: its options and the lack of a display, the data folder it settles
// on, and one copy per data folder (a second start raises the first and ends).

#include "app/all_screens.h"
#include "app/single_instance.h"
#include "screens/screens.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(SANSU_PROGRAM);

// Starts the program offscreen on the data folder, to run alongside the test.
void StartOffscreen(QProcess& process, const QString& dataDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(kProgram, {QStringLiteral("--data-dir"), dataDir});
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end with the given variables changed (an empty value removes one).
Run RunProgram(const QStringList& arguments, const QMap<QString, QString>& changes) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isEmpty()) {
            env.remove(it.key());
        } else {
            env.insert(it.key(), it.value());
        }
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(kProgram, arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private Q_SLOTS:
    void initTestCase() {
        // Nothing a child process does may reach the real user's folders.
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path() + QStringLiteral("/share")));
        qunsetenv("SANSU_DATA_DIR");
        const QString runtime = home_.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Module1::DataFolder.clear();
        Module1::ShippedDataFolder.clear();
        Module1::ResetSettingsState();
    }

    void withoutAWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables"); // name=value, or name= to remove
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QStringList none{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
        QTest::newRow("help, no display")
            << QStringList{"--help"} << none << 0 << "Usage: sansu [--data-dir DIR]"
            << "";
        QTest::newRow("version, no display")
            << QStringList{"--version"} << none << 0 << "sansu " SANSU_VERSION "\n"
            << "";
        QTest::newRow("no display at all") << QStringList{} << none << 1 << ""
                                           << "sansu: no display to show a window on";
        QTest::newRow("a display that is not there")
            << QStringList{} << QStringList{"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"} << 1 << ""
            << "sansu: no display to show a window on";
        QTest::newRow("an option that is not ours")
            << QStringList{"--colour"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << 2 << ""
            << "sansu: unknown argument --colour";
        QTest::newRow("a folder option without the folder")
            << QStringList{"--data-dir"} << none << 2 << ""
            << "sansu: --data-dir needs a folder";
    }
    void withoutAWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QMap<QString, QString> changes;
        for (const QString& v : variables) {
            changes[v.section(QLatin1Char('='), 0, 0)] = v.section(QLatin1Char('='), 1);
        }
        const Run run = RunProgram(arguments, changes);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
        if (err.isEmpty()) {
            QCOMPARE(run.err, QString());
        } else {
            // One line, no core dump, no Qt plugin story.
            QVERIFY2(run.err.startsWith(err) && run.err.count(QLatin1Char('\n')) == 1,
                     qPrintable(run.err));
        }
    }

    void startScreenLoadsFromTheChosenDataFolder() {
        TestSupport::TestAppDir folder;
        const QByteArray msg = TestSupport::Cp932(
            QStringLiteral("[msg]\r\n1=クラスの めっせーじ\r\n2=きょうも がんばろう\r\n"));
        TestSupport::WriteBytes(folder.file(QStringLiteral("msg.ini")), msg);
        Module1::AppDir.clear();
        Module1::DataFolder = folder.path();
        TestSupport::UseProgramStyle();
        Screens::RegisterStartScreens();
        Toolkit::Screen* start = Toolkit::Show(QStringLiteral("スタート"));
        QVERIFY(start != nullptr);
        QCOMPARE(Module1::AppDir, folder.path());
        QCOMPARE(start->findChild<QLabel*>(QStringLiteral("Label9(0)"))->text(),
                 QStringLiteral("クラスの めっせーじ"));
    }

    void secondStartRaisesTheFirst_data() {
        QTest::addColumn<QString>("spelling"); // how the second start names the folder
        QTest::newRow("same folder") << "%1";
        QTest::newRow("same folder, other spelling") << "%1/./";
        QTest::newRow("same folder through a link") << "link";
    }
    void secondStartRaisesTheFirst() {
        QFETCH(QString, spelling);
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("クラス"));
        QVERIFY(QDir().mkpath(folder));
        const QString link = scratch.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(folder, link));
        const QString named = spelling == QLatin1String("link") ? link : spelling.arg(folder);

        QWidget window;
        window.showMinimized();
        int raised = 0;
        App::SingleInstance first(folder, [&] {
            ++raised;
            App::BringWindowsToFront();
        });
        QVERIFY(first.Claim());

        QProcess second;
        StartOffscreen(second, named);
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(raised, 1);
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
        QVERIFY(window.isVisible());
    }

    void anotherFolderRunsItsOwnCopy() {
        QTemporaryDir mine;
        QTemporaryDir theirs;
        int raised = 0;
        App::SingleInstance first(mine.path(), [&] { ++raised; });
        QVERIFY(first.Claim());

        QProcess other;
        StartOffscreen(other, theirs.path());
        QVERIFY(other.waitForStarted());
        // The other copy claims its own folder: a later start there is handed over to it.
        QTRY_VERIFY_WITH_TIMEOUT(App::SingleInstance::AskToFront(theirs.path()), 30000);
        QCOMPARE(other.state(), QProcess::Running);
        QCOMPARE(raised, 0);
        other.kill();
        other.waitForFinished();
        // It filled the class folder on its first start.
        QVERIFY(QFile::exists(theirs.filePath(QStringLiteral("msg.ini"))));
        QVERIFY(QFile::exists(theirs.filePath(QStringLiteral("seiseki.txt"))));
    }

    // Only the user may reach the claim; a caller with another line is hung up on, unanswered,
    // and the copy goes on answering its own.
    void theClaimIsTheUsersAndIgnoresStrangers() {
        QTemporaryDir folder;
        int raised = 0;
        App::SingleInstance first(folder.path(), [&] { ++raised; });
        QVERIFY(first.Claim());
        const QByteArray path = QFile::encodeName(
            App::SingleInstance::SocketPath(App::SingleInstance::ServerName(folder.path())));
        struct stat info {};
        QCOMPARE(stat(path.constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 077, 0u);

        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        // Sends a line and gathers the answer until the copy hangs up.
        const auto call = [&address](const QByteArray& line) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            QByteArray answer;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                send(fd, line.constData(), static_cast<std::size_t>(line.size()), 0) ==
                    static_cast<ssize_t>(line.size())) {
                QDeadlineTimer deadline(10000);
                while (!deadline.hasExpired()) {
                    char buffer[16];
                    const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
                    if (n == 0) {
                        break;
                    }
                    if (n > 0) {
                        answer.append(buffer, n);
                    }
                    QTest::qWait(5);
                }
            }
            close(fd);
            return answer;
        };
        QCOMPARE(call(QByteArrayLiteral("hello\n")), QByteArray());
        QCOMPARE(call(QByteArray(100, 'x')), QByteArray());
        QCOMPARE(raised, 0);
        QCOMPARE(call(QByteArrayLiteral("raise\n")), QByteArrayLiteral("raised\n"));
        QCOMPARE(raised, 1);
    }

    // The teacher's desk and the claim's socket need none of these; a child's start loads none.
    void aStartLoadsOnlyWhatTheStartScreenNeeds() {
        QTemporaryDir folder;
        QProcess program;
        StartOffscreen(program, folder.path());
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(App::SingleInstance::AskToFront(folder.path()), 30000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        program.kill();
        program.waitForFinished();
        QVERIFY(mapped.contains("libQt6Widgets.so"));
        for (const char* library : {"libQt6Charts", "libQt6PrintSupport", "libQt6OpenGLWidgets",
                                    "libQt6Network", "sansu-teacher.so"}) {
            QVERIFY2(!mapped.contains(library), library);
        }
    }

    void aCopyThatDiedLeavesNoClaim() {
        QTemporaryDir folder;
        {
            QProcess dying;
            StartOffscreen(dying, folder.path());
            QVERIFY(dying.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(App::SingleInstance::AskToFront(folder.path()), 30000);
            dying.kill(); // SIGKILL: no clean-up of the socket or the lock
            dying.waitForFinished();
        }
        App::SingleInstance next(folder.path(), {});
        QVERIFY(next.Claim());
    }

    // A temporary folder that takes no file holds no claim: every copy runs, and at once.
    void aTemporaryFolderThatTakesNoFileClaimsNothing() {
        QTemporaryDir data;
        QTemporaryDir temp;
        const QByteArray tempName = QFile::encodeName(temp.path());
        // Root passes every permission, so the claims run as an unprivileged user then.
        const bool root = geteuid() == 0;
        QCOMPARE(chmod(tempName.constData(), 0555), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            if (root && (setgid(65534) != 0 || setuid(65534) != 0)) {
                _exit(100);
            }
            qputenv("TMPDIR", tempName);
            App::SingleInstance first(data.path(), {});
            App::SingleInstance second(data.path(), {});
            _exit(first.Claim() && second.Claim() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        chmod(tempName.constData(), 0755);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QDir(temp.path()).isEmpty());
    }
};

QTEST_MAIN(ProgramStartTest)
#include "test_program_start.moc"
