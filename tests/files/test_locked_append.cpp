// The file layer under the records, as several copies at once and a classmate who renames things
// meet it: a held folder stays the folder that was opened when its name is swapped for a link, a
// file with a second name gets a fresh copy in its place without losing a line appended
// meanwhile, a rewrite under the lock keeps every concurrent line, and renames refuse or trade
// names as asked.

#include "files/locked_append.h"
#include "files/whole_file.h"
#include "support/accounts.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Module1::AppendLocked;
using Module1::HeldFolder;
using TestSupport::Name;
using TestSupport::ReadBytes;
using TestSupport::Status;
using TestSupport::WriteBytes;

namespace {

// A folder this user's group may write, as a class folder is (the group is the user's own, so
// that the test needs no other account).
QString GroupFolder(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    ::chmod(Name(path).constData(), 02775);
    return path;
}

QByteArray Piece(int writer, int i) {
    return "w" + QByteArray::number(writer) + " " + QByteArray::number(i) + "\r\n";
}

// Runs work in count children of the test at once; true when all of them succeeded.
template <typename F> bool InChildren(int count, F&& work) {
    std::vector<pid_t> pids;
    for (int w = 0; w < count; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            TestSupport::DieWithTheTest();
            _exit(work(w) ? 0 : 1);
        }
        pids.push_back(pid);
    }
    bool ok = true;
    for (const pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// Every piece of every writer exactly once.
void ExpectEveryPiece(const QByteArray& bytes, int writers, int pieces) {
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    QCOMPARE(lines.size(), writers * pieces);
    QSet<QByteArray> seen(lines.begin(), lines.end());
    QCOMPARE(seen.size(), writers * pieces);
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < pieces; ++i) {
            QVERIFY2(seen.contains(Piece(w, i).chopped(1)), Piece(w, i).constData());
        }
    }
}

} // namespace

class LockedAppendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A folder opened below a held one is never reached through a link, and one held stays
    // itself when its name is given to a link afterwards.
    void aHeldFolderIsTheOneThatWasOpened() {
        QTemporaryDir dir;
        const QString data = GroupFolder(dir, "class");
        const QString victim = GroupFolder(dir, "victim");
        const HeldFolder held = HeldFolder::Open(data);
        QVERIFY(held.ok());

        const HeldFolder made = held.Sub("seiseki", true);
        QVERIFY(made.ok());
        QVERIFY(S_ISDIR(Status(data + "/seiseki").st_mode));
        QCOMPARE(int(Status(data + "/seiseki").st_mode & 07777), 02775);

        // Swapped for a link to another folder after it was opened.
        QCOMPARE(
            ::rename(Name(data + "/seiseki").constData(), Name(data + "/seiseki.old").constData()),
            0);
        QCOMPARE(::symlink(Name(victim).constData(), Name(data + "/seiseki").constData()), 0);
        QVERIFY(AppendLocked(made, "03.txt", "line\r\n", true).written);
        QCOMPARE(ReadBytes(data + "/seiseki.old/03.txt"), QByteArray("line\r\n"));
        QVERIFY(QDir(victim).isEmpty());

        // Opened now, the link is refused; so is a file in the folder's place.
        const HeldFolder throughLink = held.Sub("seiseki", true);
        QVERIFY(!throughLink.ok());
        QCOMPARE(throughLink.error(), ELOOP);
        WriteBytes(data + "/plain", "x");
        QCOMPARE(held.Sub("plain", false).error(), ENOTDIR);
        QCOMPARE(held.Sub("none", false).error(), ENOENT);
        QVERIFY(QDir(victim).isEmpty());
    }

    // In a folder others can write, a record with a second name gets a fresh copy in its
    // place: the line lands there with everything the record held, the other name keeps the
    // old file and gets nothing new. Elsewhere nothing changes.
    void aSecondNameGetsAFreshCopy_data() {
        QTest::addColumn<bool>("shared");
        QTest::newRow("a class folder") << true;
        QTest::newRow("a folder of the user's alone") << false;
    }
    void aSecondNameGetsAFreshCopy() {
        QFETCH(bool, shared);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data");
        QDir().mkpath(folder);
        ::chmod(Name(folder).constData(), shared ? 02775 : 0700);
        const QString record = folder + "/seiseki.txt";
        const QString other = dir.filePath("elsewhere.txt");
        WriteBytes(record, "old\r\n");
        ::chmod(Name(record).constData(), shared ? 0664 : 0600);
        QCOMPARE(::link(Name(record).constData(), Name(other).constData()), 0);

        const Module1::AppendOutcome outcome =
            AppendLocked(HeldFolder::Open(folder), "seiseki.txt", "new\r\n", false);
        QVERIFY(outcome.written);
        QCOMPARE(outcome.freshCopy, shared);
        QCOMPARE(ReadBytes(record), QByteArray("old\r\nnew\r\n"));
        if (shared) {
            QCOMPARE(ReadBytes(other), QByteArray("old\r\n"));
            QCOMPARE(int(Status(record).st_nlink), 1);
            QCOMPARE(int(Status(record).st_mode & 0777), 0664);
            QCOMPARE(Status(record).st_gid, Status(folder).st_gid);
        } else {
            // The user's own second name is the user's business.
            QCOMPARE(ReadBytes(other), ReadBytes(record));
        }
    }

    // A classmate who holds a record's lock and never lets go costs a drill one wait, not one for
    // every answer: the next pieces try the lock once and go without it, every one of them
    // landing; once the lock is got again it is waited for as before.
    void aLockHeldOnPurposeIsWaitedOutOnce() {
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        const QString record = folder + "/kotae.csv";
        WriteBytes(record, {});
        ::chmod(Name(record).constData(), 0664);
        const HeldFolder held = HeldFolder::Open(folder);
        const auto append = [&held](int i) {
            return AppendLocked(held, "kotae.csv", Piece(0, i), false);
        };
        const auto classmate = [&record] { return TestSupport::LockWholeFile(record); };
        {
            const TestSupport::KeptInChild holder(classmate);
            QVERIFY(holder.ok());
            const Module1::AppendOutcome first = append(0);
            QVERIFY(first.written && first.unlocked && first.waitedOut);
            for (int i = 1; i < 4; ++i) {
                const Module1::AppendOutcome next = append(i);
                QVERIFY(next.written && next.unlocked && !next.waitedOut);
            }
        }
        const Module1::AppendOutcome free = append(4);
        QVERIFY(free.written && !free.unlocked && !free.waitedOut);
        {
            const TestSupport::KeptInChild holder(classmate);
            QVERIFY(holder.ok());
            const Module1::AppendOutcome again = append(5);
            QVERIFY(again.written && again.unlocked && again.waitedOut);
        }
        ExpectEveryPiece(ReadBytes(record), 1, 6);
    }

    // A classmate who makes a record huge (sparse: it costs them nothing) and gives it a second
    // name would have the next child's drill copy every byte while the child waits, and fill the
    // disk: past the largest copy the line is refused at once, nothing is copied, and the record
    // reads as not writable.
    void aSecondNameOfAHugeFileIsNeverCopied() {
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        const QString record = folder + "/seiseki.txt";
        WriteBytes(record, "old\r\n");
        ::chmod(Name(record).constData(), 0664);
        QCOMPARE(::truncate(Name(record).constData(), Module1::kLargestFreshCopy + 1), 0);
        QCOMPARE(::link(Name(record).constData(), Name(dir.filePath("elsewhere")).constData()), 0);
        const struct stat before = Status(record);

        const Module1::AppendOutcome outcome =
            AppendLocked(HeldFolder::Open(folder), "seiseki.txt", "new\r\n", false);
        QVERIFY(!outcome.written);
        QVERIFY(!outcome.freshCopy);
        QCOMPARE(outcome.error, EFBIG);
        const struct stat after = Status(record);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(int(after.st_nlink), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"seiseki.txt"});
    }

    // Three copies append while a classmate keeps giving the record second names: each second
    // name costs a fresh copy, and not one line is lost or doubled.
    void noLineIsLostWhileFreshCopiesTakeThePlace() {
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        const QString record = folder + "/seiseki.txt";
        WriteBytes(record, {});
        ::chmod(Name(record).constData(), 0664);
        constexpr int kWriters = 3;
        constexpr int kPieces = 150;
        const pid_t classmate = ::fork();
        if (classmate == 0) {
            TestSupport::DieWithTheTest();
            const QByteArray other = Name(dir.filePath("x"));
            for (;;) {
                ::link(Name(record).constData(), other.constData());
                ::usleep(300);
                ::unlink(other.constData());
            }
        }
        const bool ok = InChildren(kWriters, [&](int w) {
            const HeldFolder held = HeldFolder::Open(folder);
            for (int i = 0; i < kPieces; ++i) {
                if (!AppendLocked(held, "seiseki.txt", Piece(w, i), false).written) {
                    return false;
                }
            }
            return true;
        });
        ::kill(classmate, SIGKILL);
        ::waitpid(classmate, nullptr, 0);
        QVERIFY(ok);
        ExpectEveryPiece(ReadBytes(record), kWriters, kPieces);
    }

    // A copy that waited out the lock while another put a new file in the name's place under it
    // (a fresh copy for a second name, a rewrite) writes its piece without the lock, to the old
    // file: while the new one is made (it takes the piece with it once it holds the name), or
    // after (the writer finds the piece missing there and adds it). Either way every piece is in
    // the record once.
    void aPieceWrittenWithoutTheLockMeanwhileIsKept_data() {
        QTest::addColumn<bool>("rewrite");
        QTest::addColumn<bool>("afterTheCopy");
        QTest::newRow("fresh copy, written while it is made") << false << false;
        QTest::newRow("fresh copy, written once it holds the name") << false << true;
        QTest::newRow("rewrite, written while it is made") << true << false;
        QTest::newRow("rewrite, written once it holds the name") << true << true;
    }
    void aPieceWrittenWithoutTheLockMeanwhileIsKept() {
        QFETCH(bool, rewrite);
        QFETCH(bool, afterTheCopy);
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        const QString record = folder + "/seiseki.txt";
        WriteBytes(record, "old\r\nmore\r\n");
        ::chmod(Name(record).constData(), 0664);
        if (!rewrite) {
            QCOMPARE(::link(Name(record).constData(), Name(dir.filePath("elsewhere")).constData()),
                     0);
        }
        int ready[2];
        int go[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(go), 0);
        pid_t late = -1;
        const pid_t test = ::getpid();
        Module1::SetFreshCopyHookForTesting([&](bool inPlace) {
            if (::getpid() != test) {
                return; // the other copy's own
            }
            if (!inPlace) {
                // Another copy: finds the lock held (by this one) past its wait.
                late = ::fork();
                if (late == 0) {
                    TestSupport::DieWithTheTest();
                    Module1::SetUnlockedWriteHookForTesting([&] {
                        char byte = 'r';
                        (void)!::write(ready[1], &byte, 1);
                        if (afterTheCopy) {
                            (void)!::read(go[0], &byte, 1);
                        }
                    });
                    _exit(AppendLocked(HeldFolder::Open(folder), "seiseki.txt", "late\r\n", false)
                                  .written
                              ? 0
                              : 1);
                }
                char byte = 0;
                (void)!::read(ready[0], &byte, 1);
                if (!afterTheCopy) {
                    ::waitpid(late, nullptr, 0);
                }
            } else if (afterTheCopy) {
                (void)!::write(go[1], "g", 1);
            }
        });
        const HeldFolder held = HeldFolder::Open(folder);
        bool done = false;
        if (rewrite) {
            // Takes the first line out and puts it back at the end.
            done =
                Module1::RewriteLocked(held, "seiseki.txt", 1 << 20, [](const QByteArray& bytes) {
                    const qsizetype end = bytes.indexOf('\n') + 1;
                    return std::optional<QByteArray>(bytes.mid(end) + bytes.left(end));
                }) == Module1::RewriteResult::Ok;
        } else {
            const Module1::AppendOutcome first =
                AppendLocked(held, "seiseki.txt", "first\r\n", false);
            done = first.written && first.freshCopy;
        }
        Module1::SetFreshCopyHookForTesting({});
        int status = 0;
        ::waitpid(late, &status, 0);
        QVERIFY(done);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QByteArray bytes = ReadBytes(record);
        for (const char* line : {"old\r\n", "more\r\n", "late\r\n"}) {
            QVERIFY2(bytes.count(line) == 1, bytes.constData());
        }
        QCOMPARE(bytes.count("first\r\n"), rewrite ? 0 : 1);
        QCOMPARE(bytes.size(), qsizetype{5 + 6 + 6 + (rewrite ? 0 : 7)});
        if (rewrite) {
            QVERIFY2(bytes.startsWith("more\r\nold\r\n"), bytes.constData());
        }
    }

    // A rewrite under the lock (moving lines, say) keeps the lines other copies append
    // meanwhile: they wait and land in the new file.
    void aRewriteKeepsTheLinesAppendedMeanwhile() {
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        const QString record = folder + "/03.txt";
        WriteBytes(record, "first\r\n");
        constexpr int kWriters = 2;
        constexpr int kPieces = 150;
        constexpr int kRewrites = 40;
        const bool ok = InChildren(kWriters + 1, [&](int w) {
            const HeldFolder held = HeldFolder::Open(folder);
            if (w == kWriters) {
                for (int i = 0; i < kRewrites; ++i) {
                    // Takes the first line out and puts it back at the end.
                    const auto result = Module1::RewriteLocked(
                        held, "03.txt", 1 << 20, [](const QByteArray& bytes) {
                            const qsizetype end = bytes.indexOf('\n') + 1;
                            return std::optional<QByteArray>(bytes.mid(end) + bytes.left(end));
                        });
                    if (result == Module1::RewriteResult::Busy) {
                        --i; // a writer held the lock past the wait: nothing was written
                    } else if (result != Module1::RewriteResult::Ok) {
                        return false;
                    }
                }
                return true;
            }
            for (int i = 0; i < kPieces; ++i) {
                if (!AppendLocked(held, "03.txt", Piece(w, i), false).written) {
                    return false;
                }
            }
            return true;
        });
        QVERIFY(ok);
        QByteArray bytes = ReadBytes(record);
        QVERIFY(bytes.contains("first\r\n"));
        bytes.replace("first\r\n", "");
        ExpectEveryPiece(bytes, kWriters, kPieces);
    }

    void aRewriteRefusesWhatAnAppendRefuses() {
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        WriteBytes(dir.filePath("target"), "x\r\n");
        QCOMPARE(::symlink(Name(dir.filePath("target")).constData(),
                           Name(folder + "/03.txt").constData()),
                 0);
        const HeldFolder held = HeldFolder::Open(folder);
        const auto keep = [](const QByteArray& b) { return std::optional<QByteArray>(b); };
        QCOMPARE(Module1::RewriteLocked(held, "03.txt", 100, keep),
                 Module1::RewriteResult::Refused);
        QCOMPARE(Module1::RewriteLocked(held, "04.txt", 100, keep),
                 Module1::RewriteResult::Missing);
        WriteBytes(folder + "/05.txt", QByteArray(200, 'x'));
        QCOMPARE(Module1::RewriteLocked(held, "05.txt", 100, keep),
                 Module1::RewriteResult::TooLarge);
        QCOMPARE(Module1::RewriteLocked(held, "05.txt", 1000,
                                        [](const QByteArray&) { return std::nullopt; }),
                 Module1::RewriteResult::Unchanged);
        QCOMPARE(ReadBytes(dir.filePath("target")), QByteArray("x\r\n"));
        // Never without the lock: a copy appending under it would lose its line.
        {
            const QString record = folder + "/05.txt";
            const TestSupport::KeptInChild holder(
                [&record] { return TestSupport::LockWholeFile(record); });
            QVERIFY(holder.ok());
            const struct stat before = Status(record);
            QCOMPARE(Module1::RewriteLocked(held, "05.txt", 1000,
                                            [](const QByteArray&) { return QByteArray("y"); }),
                     Module1::RewriteResult::Busy);
            QCOMPARE(Status(record).st_ino, before.st_ino);
            QCOMPARE(ReadBytes(record), QByteArray(200, 'x'));
        }
    }

    void renamesRefuseOrTradeAsAsked() {
        QTemporaryDir dir;
        const QString folder = GroupFolder(dir, "class");
        const HeldFolder held = HeldFolder::Open(folder);
        const HeldFolder former = held.Sub("moto", true);
        WriteBytes(folder + "/03.txt", "three");
        WriteBytes(folder + "/05.txt", "five");
        using Module1::RenameMode;
        QVERIFY(!Module1::RenameAt(held, "03.txt", held, "05.txt", RenameMode::NoReplace));
        QCOMPARE(errno, EEXIST);
        QVERIFY(Module1::RenameAt(held, "03.txt", held, "05.txt", RenameMode::Exchange));
        QCOMPARE(ReadBytes(folder + "/03.txt"), QByteArray("five"));
        QCOMPARE(ReadBytes(folder + "/05.txt"), QByteArray("three"));
        QVERIFY(Module1::RenameAt(held, "05.txt", former, "05-2024.txt", RenameMode::NoReplace));
        QCOMPARE(ReadBytes(folder + "/moto/05-2024.txt"), QByteArray("three"));
        QVERIFY(!QFile::exists(folder + "/05.txt"));
        QVERIFY(Module1::RenameAt(held, "03.txt", former, "05-2024.txt", RenameMode::Replace));
        QCOMPARE(ReadBytes(folder + "/moto/05-2024.txt"), QByteArray("five"));
        QVERIFY(!Module1::RenameAt(held, "../x", held, "y", RenameMode::Replace));
    }

    // Why a file was not read is told, for the teacher's status line.
    void aRefusedReadSaysWhy() {
        QTemporaryDir dir;
        const HeldFolder held = HeldFolder::Open(dir.path());
        WriteBytes(dir.filePath("big"), QByteArray(101, 'x'));
        WriteBytes(dir.filePath("small"), QByteArray(100, 'x'));
        QDir(dir.path()).mkdir("folder");
        QCOMPARE(::mkfifo(Name(dir.filePath("fifo")).constData(), 0600), 0);
        using Module1::ReadRefusal;
        QCOMPARE(Module1::ReadWholeFileAt(held, "big", 100).refusal, ReadRefusal::TooLarge);
        QCOMPARE(Module1::ReadWholeFileAt(held, "small", 100).bytes->size(), 100);
        QCOMPARE(Module1::ReadWholeFileAt(held, "none", 100).refusal, ReadRefusal::Missing);
        QCOMPARE(Module1::ReadWholeFileAt(held, "folder", 100).refusal, ReadRefusal::NotAFile);
        QCOMPARE(Module1::ReadWholeFileAt(held, "fifo", 100).refusal, ReadRefusal::NotAFile);
        if (::geteuid() != 0) {
            ::chmod(Name(dir.filePath("small")).constData(), 0);
            QCOMPARE(Module1::ReadWholeFileAt(held, "small", 100).refusal, ReadRefusal::NotAllowed);
        }
    }
};

QTEST_GUILESS_MAIN(LockedAppendTest)
#include "test_locked_append.moc"
