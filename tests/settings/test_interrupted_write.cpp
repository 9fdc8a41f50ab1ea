// A settings write killed at any moment leaves the file whole: exactly the old or the new
// content, never a mixture or a truncated file, and the next write still succeeds.
//
// The test runs itself as the writer: "test_interrupted_write --writer PATH" rewrites one
// section of PATH in a loop, alternating two versions, and reports each finished write on its
// standard output until it is killed.

#include "settings/ini_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 200;

// Version 0 or 1 of the section the writer rewrites: long enough that a write takes a while,
// and different in length so a torn write cannot look whole.
Module1::IniSection Version(int v) {
    Module1::IniSection s;
    s.name = QStringLiteral("もんだい");
    const int entries = v == 0 ? 400 : 250;
    for (int i = 0; i < entries; ++i) {
        s.keys << QString::number(i + 1);
        s.values << QStringLiteral("ばん%1 たしざん %2").arg(v).arg(i * (v + 3));
    }
    s.count = entries;
    return s;
}

// The file around the rewritten section: one section before it and one after it.
void WriteSurroundings(const QString& path) {
    Module1::IniSection before;
    before.name = QStringLiteral("title");
    before.keys = QStringList{QStringLiteral("1")};
    before.values = QStringList{QStringLiteral("まえ")};
    before.count = 1;
    Module1::IniSection after = before;
    after.name = QStringLiteral("あと");
    QCOMPARE(Module1::WriteIniSection(before, path), Module1::IniWriteResult::Ok);
    QCOMPARE(Module1::WriteIniSection(Version(0), path), Module1::IniWriteResult::Ok);
    QCOMPARE(Module1::WriteIniSection(after, path), Module1::IniWriteResult::Ok);
}

int RunWriter(const char* path) {
    const Module1::IniSection versions[2] = {Version(0), Version(1)};
    for (unsigned i = 1;; ++i) {
        const bool ok = Module1::WriteIniSection(versions[i % 2], QString::fromLocal8Bit(path)) ==
                        Module1::IniWriteResult::Ok;
        const char done = ok ? 'w' : 'E';
        if (write(STDOUT_FILENO, &done, 1) != 1 || !ok) {
            return 3;
        }
    }
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child StartWriter(const QString& self, const QString& path) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const QByteArray selfBytes = self.toLocal8Bit();
    const QByteArray pathBytes = path.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(selfBytes.constData(), selfBytes.constData(), "--writer", pathBytes.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

} // namespace

class InterruptedWrite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWriter_leavesOldOrNewFileWhole();
};

void InterruptedWrite::killedWriter_leavesOldOrNewFileWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kazu.ini"));

    // The two whole states the file may be in, made by the writer itself.
    WriteSurroundings(path);
    const QByteArray oldBytes = TestSupport::ReadBytes(path);
    QCOMPARE(Module1::WriteIniSection(Version(1), path), Module1::IniWriteResult::Ok);
    const QByteArray newBytes = TestSupport::ReadBytes(path);
    QCOMPARE(Module1::WriteIniSection(Version(0), path), Module1::IniWriteResult::Ok);
    QCOMPARE(TestSupport::ReadBytes(path), oldBytes);
    QVERIFY(oldBytes != newBytes);

    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> pauseUs(0, 4000);
    int writesSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const Child child = StartWriter(QCoreApplication::applicationFilePath(), path);
        QVERIFY(child.pid > 0);
        // Wait for a first finished write, so the kill lands among writes, not before them.
        char c = 0;
        QCOMPARE(read(child.out, &c, 1), ssize_t(1));
        QCOMPARE(c, 'w');
        usleep(static_cast<useconds_t>(pauseUs(random)));
        QCOMPARE(::kill(child.pid, SIGKILL), 0);
        int status = 0;
        QCOMPARE(waitpid(child.pid, &status, 0), child.pid);
        QVERIFY2(WIFSIGNALED(status), "the writer stopped by itself: a write failed");
        char report[4096];
        ssize_t got = 0;
        while ((got = read(child.out, report, sizeof report)) > 0) {
            QVERIFY2(std::memchr(report, 'E', static_cast<std::size_t>(got)) == nullptr,
                     "a write after an earlier kill failed");
            writesSeen += static_cast<int>(got);
        }
        close(child.out);

        const QByteArray now = TestSupport::ReadBytes(path);
        QVERIFY2(now == oldBytes || now == newBytes,
                 qPrintable(QStringLiteral("kill %1 left %2 bytes that are neither version")
                                .arg(kill + 1)
                                .arg(now.size())));
    }
    qInfo("%d kills among %d finished writes", kKills, writesSeen + kKills);

    // A kill between the rename's two steps may leave a named copy beside the file. It is a
    // whole version and gets in the way of nothing: the next write succeeds.
    QCOMPARE(Module1::WriteIniSection(Version(1), path), Module1::IniWriteResult::Ok);
    QCOMPARE(TestSupport::ReadBytes(path), newBytes);
    const QDir folder(dir.path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name == QStringLiteral("kazu.ini")) {
            continue;
        }
        QVERIFY2(name.size() == QStringLiteral("kazu.ini.XXXXXX").size() &&
                     name.startsWith(QStringLiteral("kazu.ini.")),
                 qPrintable(name));
        const QByteArray copy = TestSupport::ReadBytes(folder.filePath(name));
        QVERIFY2(copy == oldBytes || copy == newBytes, qPrintable(name));
    }
}

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--writer") == 0) {
        return RunWriter(argv[2]);
    }
    QCoreApplication app(argc, argv);
    InterruptedWrite test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_interrupted_write.moc"
