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
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(SANSU_PROGRAM);

// Starts the program offscreen on the data folder, to run alongside the test.
void StartOffscreen(QProcess& process, const QString& dataDir) {
    // systemEnvironment reads the variables as they are now, so the folders that initTestCase
    // redirects with qputenv reach the program too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(kProgram, {QStringLiteral("--data-dir"), dataDir});
}

// The result of one run of the program. An exitCode of -1 means that it crashed or did not end in
// time, which matches none of the codes the tests expect.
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
    // A program still running after 30 seconds and one that died of a signal are treated alike. It
    // is killed and waited for here, so that no process outlives the test, and the untouched Run
    // goes back.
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

// Asks the copy claiming the folder to come to the front until it answers "raised", as a later
// start would; false when no answer came within the wait.
bool Raised(const QString& dataDir, int waitMs = 30000) {
    // The path comes from the same functions the program uses, so a change in how the claim is
    // named needs no change here.
    const QByteArray path = QFile::encodeName(
        App::SingleInstance::SocketPath(App::SingleInstance::ServerName(dataDir)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
    QDeadlineTimer deadline(waitMs);
    // Each round makes a new connection, because the program may not have bound its socket yet or
    // may hang up without an answer. A round ends with the whole answer, with a hang-up or after
    // two seconds, and the next follows 20 ms later until waitMs has passed.
    while (!deadline.hasExpired()) {
        // Non-blocking, so that recv returns -1 while no answer is there; the loop then spends the
        // time in qWait, which keeps this process's event loop running.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        QByteArray answer;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            send(fd, "raise\n", 6, MSG_NOSIGNAL) == 6) {
            QDeadlineTimer reply(2000);
            while (!reply.hasExpired() && !answer.endsWith('\n')) {
                char buffer[16];
                const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
                if (n == 0) {
                    break;
                }
                if (n > 0) {
                    answer.append(buffer, n);
                } else {
                    QTest::qWait(5);
                }
            }
        }
        close(fd);
        // The comparison takes the whole line, so a part of the answer counts as none and leads to
        // another try.
        if (answer == "raised\n") {
            return true;
        }
        QTest::qWait(20);
    }
    return false;
}

// Accounts that exist only as numbers: a child, and a classmate who squats names.
constexpr uid_t kChild = 61001;
constexpr uid_t kSquatter = 61003;

// The claim's name a copy of uid would compute for the folder.
QByteArray ClaimName(uid_t uid, const QString& dataDir) {
    // The key is the uid, a newline and the folder's canonical path, so two accounts get different
    // names for one folder, while links and other spellings lead to the same name. The folder must
    // exist, since canonicalFilePath is empty otherwise. Of the 64 hex digits of the hash the
    // first 32 are kept. The tests look for the socket under this name, so it has to stay in step
    // with the program.
    const QByteArray key = QByteArray::number(static_cast<qulonglong>(uid)) + '\n' +
                           QFileInfo(dataDir).canonicalFilePath().toUtf8();
    return "sansu-" + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
}

// Another account that took, before the start, every name a copy could compute in the shared
// temporary folder: a held lock and a listening socket at each, and a folder named for the user.
// Each "raise" it is sent is counted through a pipe.
class Squatter {
public:
    // Forks a child that becomes the squatter, and returns when the child has taken its places or
    // has failed. The names are computed before the fork, from the victim's uid and not from the
    // squatter's. If a pipe cannot be made, nothing is forked and ok() stays false.
    Squatter(const QString& temp, uid_t victim, const QString& dataDir) {
        int ready[2];
        // The ready pipe blocks, since the constructor waits on it; raised_ does not, so that
        // TurnedAway can empty it and come back.
        if (pipe(ready) != 0 || pipe2(raised_, O_NONBLOCK) != 0) {
            return;
        }
        const QByteArray name = ClaimName(victim, dataDir);
        const QByteArray top = QFile::encodeName(temp) + '/';
        // The folders a copy could take for its own there: named by the uid, or by the user's
        // name as the toolkit names its runtime folder.
        const passwd* user = getpwuid(victim);
        // An account that exists only as a number has no passwd entry; getpwuid then gives null
        // and the folder is named "runtime-" with nothing after it.
        const QByteArray byName = top + "runtime-" + (user != nullptr ? user->pw_name : "") + '/';
        const QByteArray byUid = top + "sansu-" + QByteArray::number(victim) + '/';
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            // The group goes first, because after setuid the process no longer has the right to
            // change it. Leaving here closes the pipe without the ready byte, so the parent sees a
            // failure.
            if (setgid(kSquatter) != 0 || setuid(kSquatter) != 0) {
                _exit(100);
            }
            // With no mask the lock files really get mode 0666, so that another account can open
            // them and then meets the held lock.
            umask(0);
            mkdir(byName.constData(), 0700);
            mkdir(byUid.constData(), 0700);
            std::vector<int> listening;
            for (const QByteArray& at : {top, byName, byUid}) {
                // The descriptor is left open on purpose: the lock lasts as long as it does, which
                // is until the child is killed.
                const int lock = open((at + name + ".lock").constData(), O_RDWR | O_CREAT, 0666);
                flock(lock, LOCK_EX);
                const QByteArray socketPath = at + name;
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, socketPath.constData(),
                            static_cast<std::size_t>(socketPath.size()));
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
                // Connecting to a socket file needs write permission on it, so this opens the
                // sockets to the other accounts.
                chmod(socketPath.constData(), 0777);
                listen(fd, 16);
                listening.push_back(fd);
            }
            (void)!write(ready[1], "r", 1);
            // Runs until the destructor kills the child. The three entries follow the order in
            // which the sockets were made above.
            for (;;) {
                pollfd polls[3] = {{listening[0], POLLIN, 0},
                                   {listening[1], POLLIN, 0},
                                   {listening[2], POLLIN, 0}};
                poll(polls, 3, -1);
                for (const pollfd& p : polls) {
                    if ((p.revents & POLLIN) == 0) {
                        continue;
                    }
                    // A caller that sends anything gets the answer a real first copy would give,
                    // and one byte in raised_ records it. A caller that hangs up without a word is
                    // not counted.
                    const int caller = accept(p.fd, nullptr, nullptr);
                    char buffer[16];
                    if (recv(caller, buffer, sizeof(buffer), 0) > 0) {
                        (void)!write(raised_[1], "x", 1);
                        (void)!send(caller, "raised\n", 7, MSG_NOSIGNAL);
                    }
                    close(caller);
                }
            }
        }
        // The parent has to close its own writing end: otherwise the read below would wait for
        // ever when the child ends without sending its byte.
        close(ready[1]);
        char r = 0;
        // One byte means that the three sockets are listening; 0 bytes mean that the child ended
        // before that.
        ok_ = read(ready[0], &r, 1) == 1;
        close(ready[0]);
    }
    ~Squatter() {
        // The guard matters: after a failed pipe or fork pid_ is -1, and kill with -1 signals
        // every process the caller may signal. Waiting for the killed child leaves no zombie
        // behind.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(raised_[0]);
        close(raised_[1]);
    }
    bool ok() const { return ok_; }
    // How many starts it has been able to turn away.
    int TurnedAway() const {
        // One byte stands for one caller. Reading takes the bytes out, so the count covers what
        // came since the previous call. The loop ends when the empty non-blocking pipe makes read
        // return -1.
        int count = 0;
        char buffer[64];
        for (ssize_t n; (n = read(raised_[0], buffer, sizeof(buffer))) > 0;) {
            count += static_cast<int>(n);
        }
        return count;
    }

private:
    pid_t pid_ = -1;
    int raised_[2] = {-1, -1};
    bool ok_ = false;
};

// A file a save cut short at its rename leaves behind.
const QString kLeftover = QStringLiteral("tashizan.ini.Ab3xY9");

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
        Module1::ShippedDataFolder.clear();
        Module1::ResetSettingsState();
    }

    // The rows fix three exit codes: 0 for help and version, 1 when there is no display and 2 for
    // a wrong argument. The arguments are judged first: "--no-such-option" with no display ends
    // with 2 and not with 1.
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
        QTest::newRow("an option that is not ours, no display")
            << QStringList{"--no-such-option"} << none << 2 << ""
            << "sansu: unknown argument --no-such-option";
        QTest::newRow("a word that is no option, no display")
            << QStringList{"--data-dir", "/srv", "class"} << none << 2 << ""
            << "sansu: unknown argument class";
        // The option and its value "fusion" have to be passed over without complaint, so that the
        // error names the argument after them.
        QTest::newRow("Qt's own option, then one that is not ours, no display")
            << QStringList{"-style", "fusion", "--colour"} << none << 2 << ""
            << "sansu: unknown argument --colour";
    }
    void withoutAWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QMap<QString, QString> changes;
        for (const QString& v : variables) {
            // "DISPLAY=:97" becomes DISPLAY with ":97", and "DISPLAY=" becomes DISPLAY with an
            // empty value, which RunProgram takes as an order to remove it. The value runs to the
            // end of the text, so a further equals sign would stay in it.
            changes[v.section(QLatin1Char('='), 0, 0)] = v.section(QLatin1Char('='), 1);
        }
        const Run run = RunProgram(arguments, changes);
        QCOMPARE(run.exitCode, exitCode);
        // An empty expectation is checked on its own, because any output starts with the empty
        // string and would pass.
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
        // The program's start has set AppDir to the folder it chose.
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
        // "%1" is replaced by the folder's path, so the second row names it with "/./" at its end.
        // "link" is no pattern but stands for the symbolic link made in the test.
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
        // Starts minimised so that the checks at the end can see the window being brought back.
        window.showMinimized();
        int raised = 0;
        // The first copy lives in this process, without a program of its own; the callback counts
        // the requests it gets.
        App::SingleInstance first(folder, [&] {
            ++raised;
            App::BringWindowsToFront();
        });
        QVERIFY(first.Claim());

        QProcess second;
        StartOffscreen(second, named);
        QVERIFY(second.waitForStarted());
        // This wait runs the event loop, so that the first copy in this process can answer
        // meanwhile. A blocking waitForFinished would hold it up just when the second start needs
        // its answer.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Exactly one: a start that asked twice would fail here as well.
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
        // The callback of the copy in this process stayed silent, so the request went to the other
        // folder's copy.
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
        // 077 picks the bits of the group and of others. A socket of mode 0700 or 0600 gives 0;
        // one of mode 0755 would give 055 and fail.
        QCOMPARE(info.st_mode & 077, 0u);

        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        // Sends a line and gathers the answer until the copy hangs up.
        const auto call = [&address](const QByteArray& line) {
            // The copy being called runs in this same process, so the lambda must not block while
            // it waits. It reads with MSG_DONTWAIT and lets the event loop run for 5 ms between
            // tries, for ten seconds at most.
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
        // One line that is complete but unknown, then 100 bytes without a newline. Neither may
        // reach the callback.
        QCOMPARE(call(QByteArrayLiteral("hello\n")), QByteArray());
        QCOMPARE(call(QByteArray(100, 'x')), QByteArray());
        QCOMPARE(raised, 0);
        // Sent last and to the same claim, so it also shows that the two strangers before it did
        // not stop the copy from answering.
        QCOMPARE(call(QByteArrayLiteral("raise\n")), QByteArrayLiteral("raised\n"));
        QCOMPARE(raised, 1);
    }

    // The teacher's desk and the claim's socket need none of these; a child's start loads none.
    void aStartLoadsOnlyWhatTheStartScreenNeeds() {
        QTemporaryDir folder;
        QProcess program;
        StartOffscreen(program, folder.path());
        QVERIFY(program.waitForStarted());
        // The program answers only once it is up, so the libraries its start needs are mapped by
        // then.
        QTRY_VERIFY_WITH_TIMEOUT(App::SingleInstance::AskToFront(folder.path()), 30000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        // Read before the kill, since the entry in /proc goes away with the process.
        const QByteArray mapped = maps.readAll();
        program.kill();
        program.waitForFinished();
        // This check gives the ones below their meaning: an empty or wrong list would lack the
        // unwanted libraries too.
        QVERIFY(mapped.contains("libQt6Widgets.so"));
        for (const char* library : {"libQt6Charts", "libQt6PrintSupport", "libQt6OpenGLWidgets",
                                    "libQt6Network", "sansu-teacher.so"}) {
            QVERIFY2(!mapped.contains(library), library);
        }
    }

    // Without a font for Japanese the start says so and goes on to the start screen; with one it
    // says nothing.
    void aMissingJapaneseFontIsToldAndTheStartGoesOn_data() {
        QTest::addColumn<QString>("fontconfig");
        QTest::addColumn<bool>("told");
        QTest::newRow("one Latin family")
            << QStringLiteral(SANSU_TEST_DATA "/fonts-latin-only.conf") << true;
        QTest::newRow("the fonts of this machine") << QString() << false;
    }
    void aMissingJapaneseFontIsToldAndTheStartGoesOn() {
        QFETCH(QString, fontconfig);
        QFETCH(bool, told);
        QTemporaryDir folder;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (fontconfig.isEmpty()) {
            env.remove(QStringLiteral("FONTCONFIG_FILE"));
        } else {
            env.insert(QStringLiteral("FONTCONFIG_FILE"), fontconfig);
        }
        program.setProcessEnvironment(env);
        program.start(kProgram, {QStringLiteral("--data-dir"), folder.path()});
        // The start screen is up once the copy answers for its folder.
        QVERIFY(Raised(folder.path()));
        program.kill();
        program.waitForFinished();
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(err.contains(QStringLiteral("sansu: 日本語のフォントがない")), told);
        QCOMPARE(err.contains(QStringLiteral("sansu: no installed font covers Japanese")), told);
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
        // The kernel does not delete the file of a bound socket when its process is killed, so
        // Claim has to get past what the dead copy left.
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
            // Only the unwritable temporary folder is left: no runtime folder, none of this
            // user's runtime-<user> folders that an earlier test could have made.
            qunsetenv("XDG_RUNTIME_DIR");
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

    // What a teacher can meet at the start is said in Japanese, on standard error as in the box.
    void startUpProblemsAreToldInJapanese_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("said");
        QTest::newRow("a class folder that is not there") << "missing"
                                                          << "が見つかりません";
        QTest::newRow("a class folder named in code page 932") << "cp932"
                                                               << "読めない文字";
        QTest::newRow("a class folder the user cannot write") << "read-only"
                                                              << "に書き込めません";
    }
    void startUpProblemsAreToldInJapanese() {
        QFETCH(QString, how);
        QFETCH(QString, said);
        QTemporaryDir base;
        // A QTemporaryDir is made for its owner alone. With 0755 the child's account can enter and
        // read the folder but not write in it, which the read-only row needs.
        QCOMPARE(chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        if (how == "missing") {
            // The folder is named but was not made.
            program.start(kProgram, {"--data-dir", base.filePath("クラス")});
        } else if (how == "cp932") {
            // クラス in code page 932; the name exists, but not as any UTF-8 text.
            const QByteArray name = QFile::encodeName(base.path()) + "/\x83\x4e\x83\x89\x83\x58";
            QCOMPARE(mkdir(name.constData(), 0755), 0);
            // QProcess takes its arguments as QString, which cannot carry these bytes, so the
            // shell makes them: printf turns \203N\203\211\203X into 83 4e 83 89 83 58, the name
            // made above. $0 is the program and $1 the base folder. exec puts the program in the
            // shell's place, so that kill() below reaches it.
            program.start(QStringLiteral("/bin/sh"),
                          {"-c", "exec \"$0\" --data-dir \"$1/$(printf '\\203N\\203\\211\\203X')\"",
                           kProgram, base.path()});
        } else {
            // Root would pass the permission check that this row is about, so the program has to
            // run as another account, and only root can switch to it.
            if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()) {
                QSKIP("needs root and setpriv to start as a child's account");
            }
            program.start(QStringLiteral("setpriv"),
                          {QStringLiteral("--reuid=%1").arg(kChild),
                           QStringLiteral("--regid=%1").arg(kChild), "--clear-groups", "--",
                           kProgram, "--data-dir", base.path()});
        }
        QByteArray err;
        // Reading takes the text out of the process, so every retry adds the new part to err; a
        // message that arrives in pieces is still found.
        QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains(said.toUtf8()),
                                 30000);
        program.kill();
        program.waitForFinished();
        // One whole line of the program's own, whatever Qt says around it.
        const qsizetype at = err.indexOf("sansu: ");
        QVERIFY2(at >= 0, err.constData());
        // Cuts out the text from "sansu: " up to the newline. The line has to open with the words
        // for the data folder, contain the row's reason and end with the Japanese full stop.
        const QByteArray line = err.mid(at, err.indexOf('\n', at) - at);
        QVERIFY2(line.startsWith("sansu: データのフォルダ ") && line.contains(said.toUtf8()) &&
                     line.endsWith("。"),
                 line.constData());
        if (how == "cp932") {
            // Removed by its bytes, since a path held as a QString would not give them back.
            rmdir((QFile::encodeName(base.path()) + "/\x83\x4e\x83\x89\x83\x58").constData());
        }
    }

    // A program folder whose name is no UTF-8 is still the one the teacher put the files in:
    // the start says so, and no other folder takes its place.
    void aProgramFolderWithAnUnreadableNameIsNotSwapped() {
        QTemporaryDir base;
        const QByteArray folder = QFile::encodeName(base.path()) + "/\x83\x4e\x83\x89\x83\x58";
        QCOMPARE(mkdir(folder.constData(), 0755), 0);
        const QByteArray copy = folder + "/sansu";
        // A link where the kernel allows one; else a copy, by the bytes of its name.
        std::error_code error;
        QVERIFY(link(QFile::encodeName(kProgram).constData(), copy.constData()) == 0 ||
                std::filesystem::copy_file(QFile::encodeName(kProgram).toStdString(),
                                           copy.toStdString(), error));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath("share"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral("/bin/sh"),
                      {"-c", "exec \"$0/$(printf '\\203N\\203\\211\\203X')/sansu\"", base.path()});
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains("読めない文字"),
                                 30000);
        program.kill();
        program.waitForFinished();
        unlink(copy.constData());
        rmdir(folder.constData());
        QVERIFY(!QFileInfo::exists(base.filePath("share/sansu")));
    }

    void aStartRemovesWhatCutSavesLeft() {
        QTemporaryDir folder;
        TestSupport::WriteBytes(folder.filePath(kLeftover), "[set1]\r\n");
        // It shares the settings file's name but has a shorter ending than the leftover, so the
        // start has to leave it alone. This guards against a clean-up that takes too much.
        TestSupport::WriteBytes(folder.filePath("tashizan.ini.keep"), "[set1]\r\n");
        QProcess program;
        StartOffscreen(program, folder.path());
        QVERIFY(program.waitForStarted());
        // An answer shows that the program is up; by then the leftover has to be gone.
        QVERIFY(Raised(folder.path()));
        program.kill();
        program.waitForFinished();
        QVERIFY(!QFileInfo::exists(folder.filePath(kLeftover)));
        QVERIFY(QFileInfo::exists(folder.filePath("tashizan.ini.keep")));
    }

    // Another account that took every name in the shared temporary folder first turns no start
    // away: the claim lies where only the user can write, or the copy runs unclaimed.
    void aSquatterTurnsNoStartAway_data() {
        QTest::addColumn<bool>("asChild"); // else as root
        QTest::addColumn<bool>("runtime"); // the user has a runtime folder
        QTest::newRow("root, runtime folder") << false << true;
        QTest::newRow("root, no runtime folder") << false << false;
        QTest::newRow("child, runtime folder") << true << true;
        QTest::newRow("child, no runtime folder") << true << false;
    }
    void aSquatterTurnsNoStartAway() {
        QFETCH(bool, asChild);
        QFETCH(bool, runtime);
        if (geteuid() != 0) {
            QSKIP("needs root to act as a squatting account");
        }
        QTemporaryDir temp;
        QTemporaryDir data;
        const QByteArray tempName = QFile::encodeName(temp.path());
        // The mode of a shared temporary folder such as /tmp: everyone may create files in it, and
        // the sticky bit keeps others from removing them.
        QCOMPARE(chmod(tempName.constData(), 01777), 0);
        QCOMPARE(chmod(QFile::encodeName(data.path()).constData(), 0777), 0);
        // Made before any start, so that the names are already taken when the copy looks for a
        // place. It stays in force until the test ends and its destructor kills the child.
        const Squatter squatter(temp.path(), asChild ? kChild : 0, data.path());
        QVERIFY(squatter.ok());
        if (asChild) {
            // The user's own runtime folder, private and owned by the child's account. Its name
            // differs from the squatter's folders, which have a hyphen and a further part.
            const QByteArray own = tempName + "/runtime";
            QCOMPARE(mkdir(own.constData(), 0700), 0);
            QCOMPARE(chown(own.constData(), kChild, kChild), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                // The supplementary groups and the group have to go while the process is still
                // root; after setuid it could no longer drop them.
                if (setgroups(0, nullptr) != 0 || setgid(kChild) != 0 || setuid(kChild) != 0) {
                    _exit(100);
                }
                qputenv("TMPDIR", tempName);
                if (runtime) {
                    qputenv("XDG_RUNTIME_DIR", own);
                } else {
                    // Takes away the folder that initTestCase has set, which the fork inherited.
                    qunsetenv("XDG_RUNTIME_DIR");
                }
                App::SingleInstance claim(data.path(), {});
                const bool runs = claim.Claim();
                // Claimed where it should be, or not at all.
                struct stat info {};
                const bool socketThere =
                    ::stat((own + '/' + ClaimName(kChild, data.path())).constData(), &info) == 0;
                // The copy has to run in both rows. With a runtime folder its socket must lie
                // there, and without one no socket may appear in it. 1 reports a failed
                // expectation, 100 a failed change of account.
                _exit(runs && socketThere == runtime ? 0 : 1);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        } else {
            // The leftover serves as a sign of progress, since a copy that runs without a claim
            // has no socket that could be asked.
            TestSupport::WriteBytes(data.filePath(kLeftover), "[set1]\r\n");
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("TMPDIR"), temp.path());
            if (!runtime) {
                env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            }
            program.setProcessEnvironment(env);
            program.start(kProgram, {QStringLiteral("--data-dir"), data.path()});
            QVERIFY(program.waitForStarted());
            // The leftover goes once the copy has passed its claim, with or without one; a copy
            // turned away ends instead.
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(data.filePath(kLeftover)) ||
                                         program.state() == QProcess::NotRunning,
                                     30000);
            // Nobody sent "raise" to the squatter so far. The count at the end of the test covers
            // only what came after this one.
            QCOMPARE(squatter.TurnedAway(), 0);
            QCOMPARE(program.state(), QProcess::Running);
            QVERIFY(!QFileInfo::exists(data.filePath(kLeftover)));
            // Without a runtime folder the copy may run unclaimed, and then nothing would answer.
            if (runtime) {
                QVERIFY(Raised(data.path()));
            }
            QCOMPARE(program.state(), QProcess::Running);
            program.kill();
            program.waitForFinished();
        }
        QCOMPARE(squatter.TurnedAway(), 0);
    }

    // Connections that say nothing are few and short-lived: a flood of them neither fills the
    // copy's descriptors nor keeps a later start from being answered.
    void aFloodOfSilentCallersIsShedAndTheCopyStillAnswers() {
        QTemporaryDir folder;
        QProcess program;
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        // The copy gets few descriptors, so that a flood the size of the limit is cheap here.
        const rlimit small{256, limit.rlim_max};
        // A child process inherits the limit, so it is lowered around the start alone. It goes
        // back as soon as the program has started, and before that is checked, because this
        // process needs more than 600 descriptors for the flood and a failing check would return
        // with the low limit.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &small), 0);
        StartOffscreen(program, folder.path());
        const bool started = program.waitForStarted();
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
        QVERIFY(started);
        QVERIFY(Raised(folder.path()));

        const QByteArray path = QFile::encodeName(
            App::SingleInstance::SocketPath(App::SingleInstance::ServerName(folder.path())));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
        std::vector<int> flood;
        QDeadlineTimer deadline(20000);
        // 600 connections are well over the copy's 256 descriptors, so one that kept them all
        // would run out.
        while (flood.size() < 600 && !deadline.hasExpired()) {
            // Non-blocking, so that connect fails at once when the copy's queue is full. The
            // socket is then closed, and the millisecond's wait gives the copy time to accept
            // some.
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                flood.push_back(fd);
            } else {
                close(fd);
                QTest::qWait(1);
            }
        }
        // A failing check returns from the middle of the test, so the descriptors are closed by a
        // guard.
        const auto closeFlood = qScopeGuard([&flood] {
            for (const int fd : flood) {
                close(fd);
            }
        });
        QCOMPARE(flood.size(), std::size_t(600));
        // Asked while this side still holds its 600 connections open.
        QVERIFY(Raised(folder.path()));
        // Every silent caller has been hung up on.
        const auto allHungUp = [&flood] {
            for (const int fd : flood) {
                char c = 0;
                // 0 means that the copy has hung up, while EAGAIN means that the connection is
                // still open. Other errors, such as a reset, count as hung up; a byte received
                // does not, as a silent caller is owed no answer.
                const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
                if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
                    return false;
                }
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allHungUp(), 30000);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }

    // The copy answers its own user's starts alone: a caller of another account is hung up on,
    // unanswered, even one whom permissions do not stop.
    void anotherAccountIsNotAnswered() {
        if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()) {
            QSKIP("needs root and setpriv to start as a child's account");
        }
        QTemporaryDir base;
        const QByteArray baseName = QFile::encodeName(base.path());
        QCOMPARE(chmod(baseName.constData(), 0755), 0);
        for (const char* dir : {"/data", "/run", "/home"}) {
            QCOMPARE(mkdir((baseName + dir).constData(), 0700), 0);
            QCOMPARE(chown((baseName + dir).constData(), kChild, kChild), 0);
        }
        const QString data = base.filePath("data");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base.filePath("run"));
        env.insert(QStringLiteral("HOME"), base.filePath("home"));
        const QStringList asChild{QStringLiteral("--reuid=%1").arg(kChild),
                                  QStringLiteral("--regid=%1").arg(kChild),
                                  "--clear-groups",
                                  "--",
                                  kProgram,
                                  "--data-dir",
                                  data};
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(QStringLiteral("setpriv"), asChild);
        const QByteArray socketPath = baseName + "/run/" + ClaimName(kChild, data);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QFile::decodeName(socketPath)), 30000);

        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path));
        // The socket's name appears at bind, a moment before the copy listens on it.
        int fd = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                fd = socket(AF_UNIX, SOCK_STREAM, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
                    0) {
                    return true;
                }
                close(fd);
                return false;
            }(),
            30000);
        QCOMPARE(send(fd, "raise\n", 6, MSG_NOSIGNAL), ssize_t(6));
        QByteArray answer;
        QDeadlineTimer deadline(10000);
        for (;;) {
            char buffer[16];
            const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n == 0 || deadline.hasExpired()) {
                break;
            }
            if (n > 0) {
                answer.append(buffer, n);
            }
            QTest::qWait(5);
        }
        close(fd);
        QVERIFY(!deadline.hasExpired());
        QCOMPARE(answer, QByteArray());

        // The child's own second start is handed over to the first.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral("setpriv"), asChild);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

QTEST_MAIN(ProgramStartTest)
#include "test_program_start.moc"
