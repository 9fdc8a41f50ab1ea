// A data folder that a class shares, as its members and a hostile classmate meet it: links
// planted by another account, the modes and group of every file made there, two accounts
// appending at once, saves killed at the rename, absurd file sizes.
//
// The test runs itself as another account: "test_shared_folder --actor UMASK WHAT ..." does one
// thing under that umask and exits (started through setpriv with the account's ids).

#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/grade_record.h"
#include "settings/data_folder.h"
#include "settings/drill_kinds.h"
#include "settings/ini_file.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/accounts.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Module1::IniSection;
using Module1::IniWriteResult;
using TestSupport::AsAccount;
using TestSupport::kChild;
using TestSupport::kClass;
using TestSupport::kClassmate;
using TestSupport::kOtherChild;
using TestSupport::kStranger;
using TestSupport::Name;
using TestSupport::OpenTree;
using TestSupport::RunAs;
using TestSupport::Status;
using ActorRun = TestSupport::ActorRun;

namespace {

const QString kShippedData = QStringLiteral(SANSU_SOURCE_DIR "/data/");
const QByteArray kUntouched = "nobody else's\n";

IniSection Set(const QString& title) {
    IniSection s;
    s.name = QStringLiteral("set1");
    s.keys = QStringList{"title", "xmax", "xmin", "ymax", "ymin", "xymax", "xymin", "swap"};
    s.values = QStringList{title, "9", "1", "9", "1", "18", "2", "0"};
    s.count = 8;
    return s;
}

// What a save, an append and the record's check give, as one line "save append check".
QByteArray Attempt(const QString& dir) {
    Module1::AppDir = Module1::WithTrailingSeparator(dir);
    const IniWriteResult saved =
        Module1::WriteIniSection(Set(QStringLiteral("かえた")), Module1::AppDir + "tashizan.ini");
    const bool appended =
        Module1::AppendLineToFile(Module1::AppDir + "seiseki.txt", QStringLiteral(";sh x;#"));
    return QByteArray::number(int(saved)) + ' ' + QByteArray::number(int(appended)) + ' ' +
           QByteArray::number(int(Module1::CheckGradeRecord()));
}

int RunActor(int argc, char* argv[]) {
    if (argc < 5) {
        return 100;
    }
    ::umask(static_cast<mode_t>(std::strtol(argv[2], nullptr, 8)));
    QCoreApplication app(argc, argv);
    const QString what = QString::fromLocal8Bit(argv[3]);
    const QString path = QString::fromLocal8Bit(argv[4]);
    if (what == QLatin1String("attempt")) {
        std::fputs(Attempt(path).constData(), stdout);
        return 0;
    }
    if (what == QLatin1String("prepare")) {
        Module1::DataFolderPlan plan;
        plan.kind = Module1::DataFolderKind::Named;
        plan.dataDir = Module1::WithTrailingSeparator(path);
        plan.shippedDir = kShippedData;
        return Module1::PrepareDataFolder(plan).isEmpty() ? 0 : 1;
    }
    if (what == QLatin1String("save")) {
        return Module1::WriteIniSection(Set(QStringLiteral("あたらしい")), path) ==
                       IniWriteResult::Ok
                   ? 0
                   : 1;
    }
    if (what == QLatin1String("append") && argc >= 7) {
        Module1::AppDir = Module1::WithTrailingSeparator(path);
        const QString title = QString::fromLocal8Bit(argv[5]);
        const int lines = std::atoi(argv[6]);
        for (int i = 0; i < lines; ++i) {
            Module1::StoreGradeDate(Module1::GradeDateText());
            Module1::StoreGradeTitle(title);
            Module1::StoreGradeScore(QString::number(i) + QStringLiteral("てん"));
            if (!Module1::AppendGradeRecord()) {
                return 1;
            }
        }
        return 0;
    }
    return 100;
}

} // namespace

class SharedFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Module1::ResetSettingsState(); }

    // A save and an append at a link: followed only to the user's own file from a folder that
    // is the user's alone; refused (as a file that cannot be written) everywhere else. Reading
    // through a link is never refused.
    void linksAreFollowedOnlyWhereNoOneElseCouldPlantThem_data() {
        QTest::addColumn<bool>("asChild");  // else as root
        QTest::addColumn<bool>("shared");   // the class's 2775 folder, else the user's own 0700
        QTest::addColumn<QString>("plant"); // "link to own", "link to stranger's", "second name"
        QTest::addColumn<bool>("followed");
        for (const bool asChild : {false, true}) {
            const char* who = asChild ? "child" : "root";
            QTest::addRow("%s, class folder, classmate's link to the user's file", who)
                << asChild << true << "link to own" << false;
            QTest::addRow("%s, class folder, classmate's link to a stranger's file", who)
                << asChild << true << "link to stranger's" << false;
            QTest::addRow("%s, class folder, classmate's second name of a stranger's file", who)
                << asChild << true << "second name" << false;
            QTest::addRow("%s, own folder, own link to an own file", who)
                << asChild << false << "link to own" << true;
            QTest::addRow("%s, own folder, own link to a stranger's file", who)
                << asChild << false << "link to stranger's" << false;
        }
    }
    void linksAreFollowedOnlyWhereNoOneElseCouldPlantThem() {
        QFETCH(bool, asChild);
        QFETCH(bool, shared);
        QFETCH(QString, plant);
        QFETCH(bool, followed);
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as several accounts");
        }
        const OpenTree tree;
        const uid_t user = asChild ? kChild : 0;
        const QString dir = shared ? tree.MakeFolder("class", 0, kClass, 02775)
                                   : tree.MakeFolder("own", user, user, 0700);
        tree.MakeFolder("elsewhere", 0, 0, 0777);
        const uid_t owner = plant == QLatin1String("link to own") ? user : kStranger;
        const QString settings = tree.MakeFile("elsewhere/settings.ini", owner, 0666, kUntouched);
        const QString bashrc = tree.MakeFile("elsewhere/bashrc", owner, 0666, kUntouched);
        const auto planted = [&] {
            if (plant == QLatin1String("second name")) {
                return ::link(Name(settings).constData(),
                              Name(dir + "/tashizan.ini").constData()) == 0 &&
                       ::link(Name(bashrc).constData(), Name(dir + "/seiseki.txt").constData()) ==
                           0;
            }
            return ::symlink(Name(settings).constData(), Name(dir + "/tashizan.ini").constData()) ==
                       0 &&
                   ::symlink(Name(bashrc).constData(), Name(dir + "/seiseki.txt").constData()) == 0;
        };
        // In the class folder the classmate plants them; in an own folder only the user can.
        QVERIFY(shared ? AsAccount(kClassmate, planted) : AsAccount(user, planted));

        QByteArray result;
        if (asChild) {
            const ActorRun run = RunAs(kChild, "022", {"attempt", dir});
            QCOMPARE(run.exitCode, 0);
            result = run.out;
        } else {
            if (!followed) {
                QTest::ignoreMessage(
                    QtWarningMsg, QRegularExpression(QStringLiteral("^grade record not written")));
            }
            result = Attempt(dir);
        }
        const QList<QByteArray> parts = result.split(' ');
        QCOMPARE(parts.size(), 3);
        // A second name is a file of its own to a save, which replaces the name alone.
        const bool saveWorks = followed || plant == QLatin1String("second name");
        QCOMPARE(parts[0].toInt(),
                 int(saveWorks ? IniWriteResult::Ok : IniWriteResult::LinkRefused));
        QCOMPARE(parts[1].toInt(), int(followed));
        QCOMPARE(parts[2].toInt(), int(followed ? Module1::GradeRecordState::Writable
                                                : Module1::GradeRecordState::NotWritable));
        if (followed) {
            QVERIFY(TestSupport::ReadBytes(settings).contains(TestSupport::Cp932("かえた")));
            QVERIFY(TestSupport::ReadBytes(bashrc).endsWith(";sh x;#\r\n"));
        } else {
            QCOMPARE(TestSupport::ReadBytes(settings), kUntouched);
            QCOMPARE(TestSupport::ReadBytes(bashrc), kUntouched);
            QCOMPARE(Status(settings).st_uid, owner);
        }
        if (plant != QLatin1String("second name")) {
            QVERIFY(S_ISLNK(Status(dir + "/seiseki.txt").st_mode));
            QVERIFY(S_ISLNK(Status(dir + "/tashizan.ini").st_mode));
        }
    }

    void aLinkIsStillReadThrough() {
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, 0, 02777);
        const QString elsewhere = tree.MakeFolder("elsewhere", 0, 0, 0755);
        QFile::copy(kShippedData + "tashizan.ini", elsewhere + "/tashizan.ini");
        QVERIFY(QFile::link(elsewhere + "/tashizan.ini", dir + "/tashizan.ini"));
        Module1::SectionArray sections;
        QCOMPARE(Module1::LoadIniFile(sections, dir + "/tashizan.ini"), 5);
    }

    // Every file the program makes or replaces in a group's folder is the group's to read and
    // write, and of the folder's group, whatever the umask; elsewhere the umask holds, and in a
    // folder of the user's alone the files are the user's alone.
    void filesMadeInAFolderFollowItsRule_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("umask");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("classGroup");
        QTest::newRow("class folder 2775, umask 022") << 02775 << "022" << 0664 << true;
        QTest::newRow("class folder 2775, umask 077") << 02775 << "077" << 0660 << true;
        QTest::newRow("group-writable folder without setgid, umask 027")
            << 0770 << "027" << 0660 << true;
        QTest::newRow("ordinary folder, umask 022") << 0755 << "022" << 0644 << false;
        QTest::newRow("ordinary folder, umask 027") << 0750 << "027" << 0640 << false;
        QTest::newRow("the user's own folder") << 0700 << "022" << 0600 << false;
    }
    void filesMadeInAFolderFollowItsRule() {
        QFETCH(int, folderMode);
        QFETCH(QString, umask);
        QFETCH(int, fileMode);
        QFETCH(bool, classGroup);
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as a member of the class");
        }
        const OpenTree tree;
        const bool shared = (folderMode & 020) != 0;
        const QString dir = tree.MakeFolder("class", shared ? 0 : kChild, shared ? kClass : kChild,
                                            mode_t(folderMode));
        // The child's own group comes first, so a file takes the class's group only when made so.
        QCOMPARE(RunAs(kChild, umask, {"prepare", dir}).exitCode, 0);
        QCOMPARE(RunAs(kChild, umask, {"save", dir + "/msg.ini"}).exitCode, 0);
        QCOMPARE(RunAs(kChild, umask, {"save", dir + "/new.ini"}).exitCode, 0);
        QStringList files = Module1::ShippedSettingsFiles();
        files << "seiseki.txt"
              << "new.ini";
        for (const QString& file : files) {
            const struct stat st = Status(dir + "/" + file);
            QVERIFY2(S_ISREG(st.st_mode), qPrintable(file));
            QCOMPARE(int(st.st_mode & 07777), fileMode);
            QCOMPARE(st.st_gid, classGroup ? kClass : kChild);
        }
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), files.size());
    }

    // What a classmate made there and the program replaces stays the class's.
    void aReplacedFileStaysTheClasss() {
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as members of the class");
        }
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        const QString path = dir + "/tashizan.ini";
        QFile::copy(kShippedData + "tashizan.ini", path);
        ::chown(Name(path).constData(), kOtherChild, kOtherChild);
        ::chmod(Name(path).constData(), 0664);
        ::chown(Name(path).constData(), kOtherChild, kClass);
        QCOMPARE(RunAs(kChild, "077", {"save", path}).exitCode, 0);
        QCOMPARE(int(Status(path).st_mode & 0777), 0664);
        QCOMPARE(Status(path).st_gid, kClass);
        // and the classmate can save it in turn
        QCOMPARE(RunAs(kOtherChild, "022", {"save", path}).exitCode, 0);
    }

    // Two children's accounts in one class folder: every line of both reaches the record whole.
    void twoAccountsAppendToOneRecord() {
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as two accounts");
        }
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        // The first to start fills the folder under the usual umask.
        QCOMPARE(RunAs(kChild, "022", {"prepare", dir}).exitCode, 0);
        constexpr int kLines = 300;
        const QString lines = QString::number(kLines);
        QProcess first;
        QProcess second;
        const auto start = [&](QProcess& p, uid_t uid, const QString& title) {
            TestSupport::StartAs(p, uid, "022", {"append", dir, title, lines});
        };
        start(first, kChild, QStringLiteral("たろう"));
        start(second, kOtherChild, QStringLiteral("はなこ"));
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        const QByteArray record = TestSupport::ReadBytes(dir + "/seiseki.txt");
        QVERIFY(record.endsWith("\r\n"));
        const QList<QByteArray> all = record.chopped(2).split('\n');
        QCOMPARE(all.size(), 2 * kLines);
        QSet<QString> seen;
        const QRegularExpression shape(
            QStringLiteral("^\\d\\d-\\d\\d-\\d{4} {5}(たろう|はなこ) {22}\\t(\\d+)てん *\\r?$"));
        for (const QByteArray& bytes : all) {
            const QString line = Module1::DecodeCp932(bytes);
            const QRegularExpressionMatch m = shape.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            seen.insert(m.captured(1) + m.captured(2));
        }
        QCOMPARE(seen.size(), 2 * kLines);
    }

    // A save killed between naming its new file and the rename leaves that file, already in
    // the mode and group of the folder's rule; the next start removes it and nothing else.
    void leftoversOfACutSaveAreRemoved_data() {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("mode"); // of the cut save's file; the file it replaces is 0644
        QTest::newRow("the user's own folder: the replaced file's mode") << false << 0644;
        QTest::newRow("the class's folder: the group's too") << true << 0664;
    }
    void leftoversOfACutSaveAreRemoved() {
        QFETCH(bool, shared);
        QFETCH(int, mode);
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            QSKIP("needs strace to kill a save at its rename");
        }
        if (shared && ::geteuid() != 0) {
            QSKIP("needs root to give the folder the class's group");
        }
        const OpenTree tree;
        const QString dir = shared ? tree.MakeFolder("class", 0, kClass, 02775)
                                   : tree.MakeFolder("own", ::geteuid(), ::getegid(), 0700);
        const QString path = dir + "/tashizan.ini";
        QVERIFY(QFile::copy(kShippedData + "tashizan.ini", path));
        QCOMPARE(::chmod(Name(path).constData(), 0644), 0);
        const QByteArray before = TestSupport::ReadBytes(path);
        QProcess save;
        save.start(strace,
                   {"-f", "-qq", "-o", "/dev/null", "-e",
                    "inject=rename,renameat,renameat2:signal=KILL",
                    QCoreApplication::applicationFilePath(), "--actor", "022", "save", path});
        QVERIFY(save.waitForFinished(60000));
        QVERIFY(save.exitCode() != 0);
        QCOMPARE(TestSupport::ReadBytes(path), before);
        const QStringList left =
            QDir(dir).entryList({QStringLiteral("tashizan.ini.*")}, QDir::Files);
        QCOMPARE(left.size(), 1);
        const struct stat st = Status(dir + "/" + left.first());
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(st.st_gid, shared ? kClass : ::getegid());
        QCOMPARE(Module1::RemoveLeftovers(dir), 1);
        QVERIFY(QDir(dir).entryList({QStringLiteral("tashizan.ini.*")}).isEmpty());
        QCOMPARE(TestSupport::ReadBytes(path), before);
    }

    void onlyTheProgramsOwnLeftoversAreRemoved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // file, link, folder, stranger's
        QTest::addColumn<bool>("removed");
        QTest::newRow("a cut save's file") << "tashizan.ini.Ab3xY9"
                                           << "file" << true;
        QTest::newRow("a cut append's neighbour") << "seiseki.txt.Q1w2e3"
                                                  << "file" << true;
        QTest::newRow("a cut copy") << "kazu.ini.part"
                                    << "file" << true;
        QTest::newRow("five letters") << "tashizan.ini.Ab3xY"
                                      << "file" << false;
        QTest::newRow("seven letters") << "tashizan.ini.Ab3xY9z"
                                       << "file" << false;
        QTest::newRow("a teacher's backup") << "tashizan.ini.backup"
                                            << "file" << false;
        QTest::newRow("a dated copy") << "kakezan.ini.201224"
                                      << "file" << false;
        QTest::newRow("not a letter") << "tashizan.ini.Ab3-Y9"
                                      << "file" << false;
        QTest::newRow("a file that is not the program's") << "notes.txt.Ab3xY9"
                                                          << "file" << false;
        QTest::newRow("a link") << "msg.ini.Ab3xY9"
                                << "link" << false;
        QTest::newRow("a folder") << "msg.ini.Zz9Zz9"
                                  << "folder" << false;
        QTest::newRow("someone else's") << "hikizan.ini.Ab3xY9"
                                        << "stranger's" << false;
    }
    void onlyTheProgramsOwnLeftoversAreRemoved() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        if (kind == QLatin1String("stranger's") && ::geteuid() != 0) {
            QSKIP("needs root to make another account's file");
        }
        TestSupport::TestAppDir dir;
        const QString path = dir.file(name);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(dir.file("msg.ini"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            TestSupport::WriteBytes(path, "x");
            if (kind == QLatin1String("stranger's")) {
                QCOMPARE(::chown(Name(path).constData(), kStranger, kStranger), 0);
            }
        }
        QCOMPARE(Module1::RemoveLeftovers(dir.path()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
        QVERIFY(QFileInfo::exists(dir.file("msg.ini")));
    }

    // A settings file of absurd size reads as an unreadable one: no start is stopped by it,
    // and a save leaves it as it is.
    void anAbsurdlyLargeSettingsFileIsUnreadable_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("readable");
        QTest::newRow("the shipped file") << qint64(1) << true;
        QTest::newRow("just past the limit") << qint64(Module1::kLargestWholeFile + 1) << false;
        QTest::newRow("40 GB, sparse") << qint64(40) * 1024 * 1024 * 1024 << false;
    }
    void anAbsurdlyLargeSettingsFileIsUnreadable() {
        QFETCH(qint64, size);
        QFETCH(bool, readable);
        TestSupport::TestAppDir dir;
        const QString path = dir.file("kakezan.ini");
        if (size > 1) {
            QCOMPARE(::truncate(Name(path).constData(), size), 0);
        }
        Module1::LoadDrillSettings();
        QCOMPARE(Module1::KakezanSections.size(), readable ? std::size_t(5) : std::size_t(0));
        QCOMPARE(Module1::TashizanSections.size(), std::size_t(5));
        QCOMPARE(Module1::WriteIniSection(Set(QStringLiteral("かけ")), path) == IniWriteResult::Ok,
                 readable);
        if (!readable) {
            QCOMPARE(qint64(Status(path).st_size), size);
        }
    }
};

SANSU_ACTOR_TEST_MAIN(SharedFolderTest, QCoreApplication, RunActor)

#include "test_shared_folder.moc"
