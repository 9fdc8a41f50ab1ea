#pragma once
// Acting as the accounts of a class, for the tests of a shared folder run as root: children, a
// classmate who plants links and second names, a teacher and someone outside the class, all
// accounts that exist only as numbers.
//
// A test program acts as another account by running itself again through setpriv with
// "--actor UMASK WHAT ..." (its main hands those to its own actor), or by forking a child that
// takes the account's ids for a few system calls.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The main of a test program that acts as other accounts: "--actor ..." goes to the program's
// own actor function, anything else runs the test class under the application class given.
#define SANSU_ACTOR_TEST_MAIN(TestClass, AppClass, actor)                                          \
    int main(int argc, char* argv[]) {                                                             \
        if (argc > 1 && std::strcmp(argv[1], "--actor") == 0) {                                    \
            return actor(argc, argv);                                                              \
        }                                                                                          \
        AppClass app(argc, argv);                                                                  \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

namespace TestSupport {

constexpr uid_t kChild = 61001;
constexpr uid_t kOtherChild = 61002;
constexpr uid_t kClassmate = 61003;
constexpr uid_t kStranger = 61004;
constexpr uid_t kTeacher = 61005;
constexpr gid_t kClass = 61000;

// Root, with setpriv to become the others.
bool CanActAsOthers();

struct ActorRun {
    int exitCode = -1;
    QByteArray out;
};

// Starts this test program as the account (its own group first, the class as a further group),
// with "--actor umask" and the arguments.
void StartAs(QProcess& process, uid_t uid, const QString& umask, const QStringList& arguments);
// The same, waited for; with config, the account's XDG_CONFIG_HOME.
ActorRun RunAs(uid_t uid, const QString& umask, const QStringList& arguments,
               const QString& config = {});

// For a child forked by a test: it goes when the test goes (a test that fails or is killed
// leaves no writers behind), and a crash of its own ends it at once, without the test
// framework's crash report, which would start a debugger for each child.
inline void DieWithTheTest() {
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        _exit(111);
    }
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(signal, SIG_DFL);
    }
}

// Does something as another account, in a child of the test; false when it failed.
template <typename F> bool AsAccount(uid_t uid, F&& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {kClass};
        if (::setgroups(1, groups) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
            _exit(100);
        }
        DieWithTheTest(); // after the ids change, which forgets it
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Something a process of another account keeps up (a lock held) until released: work runs in a
// child of the test, as the account when uid is not 0, and the child then waits for Release().
class KeptInChild {
public:
    template <typename F> explicit KeptInChild(F&& work, uid_t uid = 0) {
        int told[2];
        if (::pipe(told) != 0 || ::pipe(go_) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const gid_t groups[] = {kClass};
            const bool as = uid == 0 || (::setgroups(1, groups) == 0 && ::setgid(uid) == 0 &&
                                         ::setuid(uid) == 0);
            DieWithTheTest(); // after the ids change, which forgets it
            char byte = as && work() ? 'y' : 'n';
            (void)!::write(told[1], &byte, 1);
            (void)!::read(go_[0], &byte, 1);
            _exit(0);
        }
        char byte = 0;
        ok_ = pid_ > 0 && ::read(told[0], &byte, 1) == 1 && byte == 'y';
        ::close(told[0]);
        ::close(told[1]);
    }
    ~KeptInChild() { Release(); }
    KeptInChild(const KeptInChild&) = delete;
    KeptInChild& operator=(const KeptInChild&) = delete;
    bool ok() const { return ok_; }
    void Release() {
        if (pid_ > 0) {
            (void)!::write(go_[1], "x", 1);
            ::waitpid(pid_, nullptr, 0);
            ::close(go_[0]);
            ::close(go_[1]);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int go_[2] = {-1, -1};
    bool ok_ = false;
};

// Takes an open file description's write lock on the whole file at path, as another copy of the
// program (or a classmate) holds it; false when it could not. The descriptor stays open.
bool LockWholeFile(const QString& path);

// Fills the class folder dir as the program's first start there does, with a class list of 3
// (あおき) and 5 (いとう) unless an earlier start made one; false when either failed.
bool PrepareClassFolder(const QString& dir);

QByteArray Name(const QString& path);
struct stat Status(const QString& path);

// A scratch tree others may pass through.
class OpenTree {
public:
    OpenTree();
    QString Path(const QString& relative) const;
    QString MakeFolder(const QString& relative, uid_t owner, gid_t group, mode_t mode) const;
    QString MakeFile(const QString& relative, uid_t owner, mode_t mode,
                     const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

} // namespace TestSupport
