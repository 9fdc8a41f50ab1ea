// The class's records in a shared folder, as the children's accounts, a classmate and the
// teacher meet them: a second name given in a classmate's home never stops the record, a
// children's folder its owner closed is told and mended, and a classmate who swaps seiseki/ for
// a link while a child drills (once at the worst moment, through a test hook, and in a loop)
// leads no line anywhere else.
//
// The test runs itself as another account: "test_shared_records --actor UMASK WHAT ..." does
// one thing under that umask and exits (started through setpriv with the account's ids).

#include "files/locked_append.h"
#include "files/whole_file.h"
#include "records/child_record.h"
#include "records/drill_log.h"
#include "records/grade_record.h"
#include "records/list_change.h"
#include "records/record_moves.h"
#include "settings/children_folder.h"
#include "settings/class_list.h"
#include "settings/data_folder.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/accounts.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>

using TestSupport::AsAccount;
using TestSupport::kChild;
using TestSupport::kClass;
using TestSupport::kClassmate;
using TestSupport::kOtherChild;
using TestSupport::kTeacher;
using TestSupport::Name;
using TestSupport::OpenTree;
using TestSupport::ReadBytes;
using TestSupport::RunAs;
using TestSupport::Status;

namespace {

int RunActor(int argc, char* argv[]) {
    if (argc < 5) {
        return 100;
    }
    ::umask(static_cast<mode_t>(std::strtol(argv[2], nullptr, 8)));
    QCoreApplication app(argc, argv);
    const QString what = QString::fromLocal8Bit(argv[3]);
    const QString dir = Module1::WithTrailingSeparator(QString::fromLocal8Bit(argv[4]));
    if (what == QLatin1String("prepare")) {
        return TestSupport::PrepareClassFolder(dir) ? 0 : 1;
    }
    if (what == QLatin1String("drill") && argc >= 7) {
        // The child's drills: prints how many lines reached both records.
        Module1::AppDir = dir;
        Module1::ChosenChild = *Module1::FindChild(Module1::LoadClassList(dir), std::atoi(argv[5]));
        const int drills = std::atoi(argv[6]);
        int landed = 0;
        for (int i = 0; i < drills; ++i) {
            Module1::LastScore = static_cast<std::int16_t>(i % 101);
            landed += Module1::LogScoreAs(QStringLiteral("たしざん")) ? 1 : 0;
        }
        std::printf("%d", landed);
        return landed == drills ? 0 : 1;
    }
    if (what == QLatin1String("drill-as") && argc >= 7) {
        // One drill by the child of that number and name, listed or not any more.
        Module1::AppDir = dir;
        Module1::ChosenChild = {std::atoi(argv[5]), QString::fromUtf8(argv[6])};
        return Module1::LogScoreAs(QStringLiteral("ひきざん")) ? 0 : 1;
    }
    if (what == QLatin1String("relist") && argc >= 6) {
        // The teacher saves the list "number=name ..." given, each child known by name, as the
        // editor does: the records follow the children.
        Module1::AppDir = dir;
        const std::vector<Module1::ClassMember> saved = Module1::LoadClassList(dir);
        std::vector<Module1::ListRow> rows;
        std::vector<Module1::ClassListEntry> entries;
        for (int i = 5; i < argc; ++i) {
            const QString entry = QString::fromUtf8(argv[i]);
            const Module1::ClassMember now{entry.section(u'=', 0, 0).toInt(),
                                           entry.section(u'=', 1)};
            Module1::ClassMember origin;
            for (const Module1::ClassMember& child : saved) {
                origin = child.name == now.name ? child : origin;
            }
            rows.push_back({origin, now});
            entries.push_back({QString::number(now.number), now.name});
        }
        const auto moves = Module1::PlanRecordMoves(
            saved, rows, Module1::NumbersWithRecords(dir), Module1::Today(),
            [&dir](const QString& stem) { return Module1::AsideStemFree(dir, stem); });
        return Module1::SaveListMovingRecords(dir, {Module1::ClassListSection(entries)},
                                              Module1::FilesMovesOf(moves)) ==
                       Module1::RecordMoveResult::Ok
                   ? 0
                   : 1;
    }
    if (what == QLatin1String("drill-swapped") && argc >= 6) {
        // One drill; once seiseki/ is open, it is swapped for a link to the folder given.
        Module1::AppDir = dir;
        Module1::ChosenChild = *Module1::FindChild(Module1::LoadClassList(dir), 3);
        const QByteArray folder = QFile::encodeName(dir + "seiseki");
        const QByteArray aside = QFile::encodeName(dir + "seiseki.aside");
        const QByteArray target = argv[5];
        Module1::SetChildFolderOpenedHookForTesting([&] {
            if (::rename(folder.constData(), aside.constData()) != 0 ||
                ::symlink(target.constData(), folder.constData()) != 0) {
                std::_Exit(101);
            }
        });
        return Module1::LogScoreAs(QStringLiteral("たしざん")) ? 0 : 1;
    }
    if (what == QLatin1String("kept") && argc >= 6) {
        // Whether the child of that number would be told that grades are not kept now.
        Module1::AppDir = dir;
        Module1::ChosenChild = *Module1::FindChild(Module1::LoadClassList(dir), std::atoi(argv[5]));
        std::printf("%d", int(Module1::ChosenChildRecordWritable()));
        return 0;
    }
    if (what == QLatin1String("children")) {
        std::printf("%d", int(Module1::CheckChildrenFolder(dir).problem));
        return 0;
    }
    return 100;
}

int Lines(const QString& path) {
    return static_cast<int>(ReadBytes(path).count("\r\n"));
}

// A class folder where child 3 (an account of its own) did two drills and child 5 (another) one;
// empty when that could not be made.
QString TwoChildrensRecords(const OpenTree& tree) {
    const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
    const bool made = RunAs(kChild, "022", {"prepare", dir}).exitCode == 0 &&
                      RunAs(kChild, "022", {"drill", dir, "3", "2"}).out == "2" &&
                      RunAs(kOtherChild, "022", {"drill", dir, "5", "1"}).out == "1";
    return made ? dir : QString();
}

// A class folder whose child 3 did one drill, and a classmate who gives the class's record and the
// child's record second names in the classmate's own home (the kernel lets a member of the
// group link a file it may write), the class's record first made recordSize bytes (sparse)
// unless that is negative.
struct LinkedRecords {
    QString dir;
    QString home;
    QString record;
    QString own;
    bool made = false;
};
LinkedRecords LinkInClassmatesHome(const OpenTree& tree, qint64 recordSize) {
    LinkedRecords linked;
    linked.dir = tree.MakeFolder("class", 0, kClass, 02775);
    linked.home = tree.MakeFolder("home", kClassmate, kClassmate, 0700);
    linked.record = linked.dir + "/seiseki.txt";
    linked.own = linked.dir + "/seiseki/03.txt";
    linked.made =
        RunAs(kChild, "022", {"prepare", linked.dir}).exitCode == 0 &&
        RunAs(kChild, "022", {"drill", linked.dir, "3", "1"}).out == "1" &&
        AsAccount(kClassmate, [&] {
            return (recordSize < 0 ||
                    ::truncate(Name(linked.record).constData(), recordSize) == 0) &&
                   ::link(Name(linked.record).constData(), Name(linked.home + "/x").constData()) ==
                       0 &&
                   ::link(Name(linked.own).constData(), Name(linked.home + "/y").constData()) == 0;
        });
    return linked;
}

} // namespace

class SharedRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as the accounts of a class");
        }
    }

    // A classmate gives the record and a child's record second names in the classmate's own
    // home: the next drill's line lands in both records all the same, each now a fresh copy of the
    // class's, and the classmate's names get nothing more.
    void aSecondNameInAClassmatesHomeNeverStopsTheRecord() {
        const OpenTree tree;
        const LinkedRecords linked = LinkInClassmatesHome(tree, -1);
        QVERIFY(linked.made);
        const QString& dir = linked.dir;
        const QString& home = linked.home;
        const QString& record = linked.record;
        const QString& own = linked.own;
        Module1::AppDir = Module1::WithTrailingSeparator(dir);
        QCOMPARE(Module1::CheckGradeRecord(), Module1::GradeRecordState::SecondName);

        QCOMPARE(RunAs(kOtherChild, "077", {"drill", dir, "3", "2"}).out, QByteArray("2"));
        for (const QString& path : {record, own}) {
            QCOMPARE(Lines(path), 3);
            const struct stat st = Status(path);
            QCOMPARE(int(st.st_nlink), 1);
            QCOMPARE(st.st_gid, kClass);
            QCOMPARE(int(st.st_mode & 0777), 0664);
        }
        QCOMPARE(Lines(home + "/x"), 1);
        QCOMPARE(Lines(home + "/y"), 1);
        QCOMPARE(Module1::CheckGradeRecord(), Module1::GradeRecordState::Writable);
        // And the first child, whose file the old record was, goes on writing the new one.
        QCOMPARE(RunAs(kChild, "022", {"drill", dir, "3", "1"}).out, QByteArray("1"));
        QCOMPARE(Lines(own), 4);
    }

    // The same classmate first makes the class's record huge, sparse so that it costs nothing:
    // the next drill copies none of it (it would hold the child and fill the disk), the line is
    // refused and the teacher's red line says the record cannot be written; the child's own
    // record, of a size to copy, gets its fresh copy as before.
    void aSecondNameOfAHugeRecordIsRefusedNotCopied() {
        const OpenTree tree;
        const LinkedRecords linked = LinkInClassmatesHome(tree, Module1::kLargestFreshCopy + 1);
        QVERIFY(linked.made);
        Module1::AppDir = Module1::WithTrailingSeparator(linked.dir);
        QCOMPARE(Module1::CheckGradeRecord(), Module1::GradeRecordState::NotWritable);

        QCOMPARE(RunAs(kOtherChild, "022", {"drill", linked.dir, "3", "1"}).out, QByteArray("0"));
        const struct stat big = Status(linked.record);
        QCOMPARE(int(big.st_nlink), 2);
        QCOMPARE(big.st_size, Module1::kLargestFreshCopy + 1);
        QVERIFY(big.st_blocks * 512 < 1024 * 1024);
        QCOMPARE(Lines(linked.own), 2);
        QCOMPARE(int(Status(linked.own).st_nlink), 1);
        QCOMPARE(Module1::CheckGradeRecord(), Module1::GradeRecordState::NotWritable);
    }

    // A classmate puts a file of their own at the name of a move's plan, one the group may not
    // write, so that no other copy can take its lock: no copy of the program made it, and it
    // goes aside at the next child's line, which lands.
    void aClassmatesFileAtThePlansNameGoesAside() {
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        QCOMPARE(RunAs(kChild, "022", {"prepare", dir}).exitCode, 0);
        QCOMPARE(RunAs(kChild, "022", {"drill", dir, "3", "1"}).out, QByteArray("1"));
        const QString plan = dir + "/seiseki/" + Module1::kMovePlanFile;
        QVERIFY(AsAccount(kClassmate, [&] {
            const int fd = ::open(Name(plan).constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            return fd >= 0 && ::write(fd, "x", 1) == 1 && ::close(fd) == 0;
        }));
        QCOMPARE(RunAs(kOtherChild, "022", {"drill", dir, "3", "2"}).out, QByteArray("2"));
        QCOMPARE(Lines(dir + "/seiseki/03.txt"), 3);
        QVERIFY(!QFile::exists(plan));
        QCOMPARE(Status(dir + "/seiseki/moto/idou.txt").st_uid, kClassmate);
    }

    // The teacher swaps two children whose records two other accounts made, then takes one out
    // of the list: each record keeps its maker, the class's group and the group's rights, the
    // folder of former children is the group's, each child goes on writing their own record at
    // the new number, and a child taken out writes no child's record any more.
    void theTeachersMovesKeepTheClasssRights() {
        const OpenTree tree;
        const QString dir = TwoChildrensRecords(tree);
        QVERIFY(!dir.isEmpty());
        const QString children = dir + "/seiseki/";
        QCOMPARE(RunAs(kTeacher, "077", {"relist", dir, "5=あおき", "3=いとう"}).exitCode, 0);
        const auto check = [](const QString& path, uid_t owner, int lines) {
            const struct stat st = Status(path);
            QCOMPARE(st.st_uid, owner);
            QCOMPARE(st.st_gid, kClass);
            QCOMPARE(int(st.st_mode & 0777), 0664);
            QCOMPARE(Lines(path), lines);
        };
        check(children + "05.txt", kChild, 2);
        check(children + "03.txt", kOtherChild, 1);
        QCOMPARE(RunAs(kChild, "022", {"drill", dir, "5", "1"}).out, QByteArray("1"));
        QCOMPARE(RunAs(kOtherChild, "022", {"drill", dir, "3", "1"}).out, QByteArray("1"));
        check(children + "05.txt", kChild, 3);
        check(children + "03.txt", kOtherChild, 2);

        QCOMPARE(RunAs(kTeacher, "077", {"relist", dir, "5=あおき"}).exitCode, 0);
        const QString aside =
            children +
            QStringLiteral("moto/03_いとう_%1.txt").arg(QDate::currentDate().toString(Qt::ISODate));
        check(aside, kOtherChild, 2);
        const struct stat moto = Status(children + "moto");
        QCOMPARE(moto.st_gid, kClass);
        QCOMPARE(int(moto.st_mode & 07777), 02770);
        QVERIFY(!QFile::exists(children + "03.txt"));
        // いとう's start screen had not heard of it yet: the line is the class's record's alone.
        QCOMPARE(RunAs(kOtherChild, "022", {"drill-as", dir, "3", "いとう"}).exitCode, 0);
        QVERIFY(!QFile::exists(children + "03.txt"));
        QCOMPARE(Lines(aside), 2);
        QCOMPARE(QDir(children).entryList(QDir::Files | QDir::Hidden), (QStringList{"05.txt"}));
    }

    // A classmate holds the lock of every child's record while the teacher swaps two children:
    // the move does not wait for each file in turn, and every file still goes to its child.
    void aMoveGoesOnPastRecordsAClassmateHoldsLocked() {
        const OpenTree tree;
        const QString dir = TwoChildrensRecords(tree);
        QVERIFY(!dir.isEmpty());
        const QString children = dir + "/seiseki/";
        TestSupport::KeptInChild classmate(
            [&children] {
                return TestSupport::LockWholeFile(children + "03.txt") &&
                       TestSupport::LockWholeFile(children + "05.txt");
            },
            kClassmate);
        QVERIFY(classmate.ok());
        QCOMPARE(RunAs(kTeacher, "077", {"relist", dir, "5=あおき", "3=いとう"}).exitCode, 0);
        classmate.Release();
        QCOMPARE(Status(children + "05.txt").st_uid, kChild);
        QCOMPARE(Lines(children + "05.txt"), 2);
        QCOMPARE(Status(children + "03.txt").st_uid, kOtherChild);
        QCOMPARE(Lines(children + "03.txt"), 1);
    }

    // The first to start owns seiseki/ and closes it: every other child's line is refused and
    // the teacher is told why; the owner's next start gives the group its rights back.
    void aChildrenFolderClosedByItsOwnerIsToldAndMended() {
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        QCOMPARE(RunAs(kChild, "077", {"prepare", dir}).exitCode, 0);
        const QString children = dir + "/seiseki";
        QCOMPARE(Status(children).st_uid, kChild);
        QCOMPARE(int(Status(children).st_mode & 07777), 02770);
        QVERIFY(AsAccount(kChild, [&] { return ::chmod(Name(children).constData(), 0700) == 0; }));

        // The other child is told before drilling, and the line is refused.
        QCOMPARE(RunAs(kOtherChild, "022", {"kept", dir, "5"}).out, QByteArray("0"));
        QCOMPARE(RunAs(kChild, "022", {"kept", dir, "3"}).out, QByteArray("1"));
        QCOMPARE(RunAs(kOtherChild, "022", {"drill", dir, "5", "1"}).exitCode, 1);
        QCOMPARE(RunAs(kTeacher, "022", {"children", dir}).out,
                 QByteArray::number(int(Module1::ChildrenFolderProblem::GroupCannotWrite)));

        QCOMPARE(RunAs(kChild, "022", {"prepare", dir}).exitCode, 0);
        QCOMPARE(int(Status(children).st_mode & 07777), 02770);
        QCOMPARE(RunAs(kTeacher, "022", {"children", dir}).out,
                 QByteArray::number(int(Module1::ChildrenFolderProblem::None)));
        QCOMPARE(RunAs(kOtherChild, "022", {"kept", dir, "5"}).out, QByteArray("1"));
        QCOMPARE(RunAs(kOtherChild, "022", {"drill", dir, "5", "1"}).out, QByteArray("1"));
    }

    // seiseki/ swapped for a link to a folder of a classmate's choosing just after the drill
    // opened it: the line lands in the folder that was opened.
    void aChildrenFolderSwappedAfterItsOpeningIsStillTheOneWritten() {
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        const QString bait = tree.MakeFolder("bait", kClassmate, kClass, 02777);
        QCOMPARE(RunAs(kChild, "022", {"prepare", dir}).exitCode, 0);
        QCOMPARE(RunAs(kChild, "022", {"drill-swapped", dir, bait}).exitCode, 0);
        QVERIFY(QDir(bait).isEmpty());
        QCOMPARE(Lines(dir + "/seiseki.aside/03.txt"), 1);
    }

    // A classmate swaps seiseki/ for a link again and again while a child drills: each line
    // lands in the class's seiseki/ or is refused (and told), never in the classmate's folder.
    void aChildrenFolderSwappedInALoopLeadsNoLineAway() {
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        const QString bait = tree.MakeFolder("bait", kClassmate, kClass, 02777);
        QCOMPARE(RunAs(kChild, "022", {"prepare", dir}).exitCode, 0);
        const pid_t classmate = ::fork();
        if (classmate == 0) {
            const gid_t groups[] = {kClass};
            if (::setgroups(1, groups) != 0 || ::setgid(kClassmate) != 0 ||
                ::setuid(kClassmate) != 0) {
                _exit(100);
            }
            TestSupport::DieWithTheTest();
            const QByteArray folder = Name(dir + "/seiseki");
            const QByteArray aside = Name(dir + "/seiseki.aside");
            const QByteArray target = Name(bait);
            for (;;) {
                ::rename(folder.constData(), aside.constData());
                ::symlink(target.constData(), folder.constData());
                ::usleep(200);
                ::unlink(folder.constData());
                ::rename(aside.constData(), folder.constData());
                ::usleep(200);
            }
        }
        constexpr int kDrills = 300;
        const TestSupport::ActorRun run =
            RunAs(kChild, "022", {"drill", dir, "3", QString::number(kDrills)});
        ::kill(classmate, SIGKILL);
        ::waitpid(classmate, nullptr, 0);
        QVERIFY(QDir(bait).isEmpty());
        // Every line the child was told had landed is in a real seiseki/ of the class folder.
        int kept = 0;
        QDirIterator found(dir, {QStringLiteral("03.txt")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext()) {
            kept += Lines(found.next());
        }
        QCOMPARE(kept, run.out.toInt());
        QVERIFY(run.out.toInt() > 0);
        QCOMPARE(Lines(dir + "/seiseki.txt"), kDrills);
    }
};

SANSU_ACTOR_TEST_MAIN(SharedRecordsTest, QCoreApplication, RunActor)

#include "test_shared_records.moc"
