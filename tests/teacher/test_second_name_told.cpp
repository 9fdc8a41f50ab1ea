// A second name met in a child's drill is told to the teacher on another account: a classmate
// gives the child's records second names in the classmate's own home, the child drills (the
// child's program makes the fresh copies, after which each record has one name again), and the
// teacher's settings menu and クラス say which records, when and whose program met it.
//
// The test runs itself as another account: "test_second_name_told --actor UMASK WHAT DIR ..."
// does one thing under that umask and exits (started through setpriv with the account's ids).

#include "desk_support.h"
#include "records/answer_record.h"
#include "records/drill_log.h"
#include "records/fresh_copy_notice.h"
#include "records/grade_record.h"
#include "records/squares_best.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/accounts.h"
#include "teacher/class_view.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cstdio>
#include <cstring>

using TestSupport::AsAccount;
using TestSupport::kChild;
using TestSupport::kClass;
using TestSupport::kClassmate;
using TestSupport::kTeacher;
using TestSupport::Name;
using TestSupport::OpenTree;
using TestSupport::ReadBytes;
using TestSupport::RunAs;
using TestSupport::Status;

namespace {

// The records a drill of child 3 writes, as the data folder names them.
const QStringList kRecords{"seiseki.txt", "seiseki/03.txt", "seiseki/03-kotae.csv",
                           "seiseki/03-hyakumasu.ini"};

// One drill of child 3: its line, an answer and a best time of the seconds given.
bool Drill(int seconds) {
    Module1::ChosenChild = *Module1::FindChild(Module1::LoadClassList(Module1::AppDir), 3);
    Module1::LastScore = 90;
    const Module1::SquareSize& size = Module1::kSquareSizes[0];
    return Module1::LogScoreAs(QStringLiteral("たしざん")) &&
           Module1::AppendAnswer(Module1::kDrillKinds[0].code, 3, 4, 7, true, 1.5) &&
           !Module1::KeepSquaresBest(Module1::kDrillKinds[0], size, size.Cells(), seconds).lost;
}

int RunActor(int argc, char* argv[]) {
    if (argc < 5) {
        return 100;
    }
    ::umask(static_cast<mode_t>(std::strtol(argv[2], nullptr, 8)));
    const QString what = QString::fromLocal8Bit(argv[3]);
    const QString dir = Module1::WithTrailingSeparator(QString::fromLocal8Bit(argv[4]));
    Module1::AppDir = dir;
    if (what == QLatin1String("prepare")) {
        QCoreApplication app(argc, argv);
        return TestSupport::PrepareClassFolder(dir) ? 0 : 1;
    }
    if (what == QLatin1String("drill") && argc >= 6) {
        QCoreApplication app(argc, argv);
        return Drill(std::atoi(argv[5])) ? 0 : 1;
    }
    if (what == QLatin1String("teacher")) {
        // What the teacher reads: the settings menu's red line, then クラス's status line.
        QApplication app(argc, argv);
        TestSupport::PrepareDeskScreens();
        Toolkit::Show(Toolkit::kSettingsMenu);
        const QString red = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu)
                                ->GradeRecordWarning()
                                ->text();
        auto* view = TestSupport::OpenFromSettingsMenu<Teacher::ClassView>(2, Toolkit::kClassView);
        if (view == nullptr) {
            return 1;
        }
        const QString status = TestSupport::Control<QLabel>(view, "Label_status")->text();
        std::fputs((red + QStringLiteral("\n--\n") + status).toUtf8().constData(), stdout);
        return 0;
    }
    return 100;
}

int Lines(const QString& path) {
    return static_cast<int>(ReadBytes(path).count('\n'));
}

} // namespace

class SecondNameToldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        if (!TestSupport::CanActAsOthers()) {
            QSKIP("needs root and setpriv to act as the accounts of a class");
        }
    }

    void theTeacherHearsWhereverTheCopyWasMade() {
        const OpenTree tree;
        const QString dir = tree.MakeFolder("class", 0, kClass, 02775);
        const QString home = tree.MakeFolder("home", kClassmate, kClassmate, 0700);
        const QString config = tree.MakeFolder("config", kTeacher, kTeacher, 0700);
        QCOMPARE(RunAs(kChild, "022", {"prepare", dir}).exitCode, 0);
        QCOMPARE(RunAs(kChild, "022", {"drill", dir, "300"}).exitCode, 0);
        // Before anyone met a second name, nothing is told.
        const TestSupport::ActorRun before = RunAs(kTeacher, "022", {"teacher", dir}, config);
        QCOMPARE(before.exitCode, 0);
        QVERIFY2(!before.out.contains("ハードリンク"), before.out.constData());

        QVERIFY(AsAccount(kClassmate, [&] {
            for (qsizetype i = 0; i < kRecords.size(); ++i) {
                if (::link(Name(dir + u'/' + kRecords[i]).constData(),
                           Name(home + QStringLiteral("/%1").arg(i)).constData()) != 0) {
                    return false;
                }
            }
            return true;
        }));
        QList<QByteArray> linked;
        for (qsizetype i = 0; i < kRecords.size(); ++i) {
            linked << ReadBytes(home + QStringLiteral("/%1").arg(i));
        }
        QCOMPARE(RunAs(kChild, "022", {"drill", dir, "200"}).exitCode, 0);
        // Each record has one name again, holds the drill, and the classmate's names got
        // nothing new.
        for (qsizetype i = 0; i < kRecords.size(); ++i) {
            QCOMPARE(int(Status(dir + u'/' + kRecords[i]).st_nlink), 1);
            QCOMPARE(ReadBytes(home + QStringLiteral("/%1").arg(i)), linked[i]);
        }
        QCOMPARE(Lines(dir + "/seiseki/03.txt"), 2);
        QVERIFY(ReadBytes(dir + "/seiseki/03-hyakumasu.ini").contains("=200"));

        // The notice is the class's, holds the four copies of the child's account and counts
        // for any other account's program.
        const QString notice = dir + u'/' + Module1::kFreshCopyNoticeFile;
        const struct stat st = Status(notice);
        QCOMPARE(st.st_gid, kClass);
        QCOMPARE(int(st.st_mode & 0777), 0664);
        QCOMPARE(Lines(notice), 1 + int(kRecords.size()));

        const TestSupport::ActorRun after = RunAs(kTeacher, "022", {"teacher", dir}, config);
        QCOMPARE(after.exitCode, 0);
        // As read: the joiners that keep a file's name on one line left out.
        const QStringList told = QString::fromUtf8(after.out)
                                     .remove(QChar(0x2060))
                                     .replace(QChar(0xA0), u' ')
                                     .split(QStringLiteral("\n--\n"));
        QCOMPARE(told.size(), 2);
        const QDate today = QDate::currentDate();
        const QString day = QStringLiteral("（%1月%2日 ").arg(today.month()).arg(today.day());
        const QString sentence = QStringLiteral("に別の名前（ハードリンク）が付けられていたため、"
                                                "新しいファイルに移して記録を続けました。");
        // The four of one drill together, with its day, time and the child's account.
        const QString red = told[0];
        for (const QString& record : kRecords) {
            QVERIFY2(red.contains(record), qPrintable(red));
        }
        QVERIFY2(red.contains(day), qPrintable(red));
        QCOMPARE(red.count(QStringLiteral("、アカウント %1）").arg(kChild)), 1);
        QVERIFY2(red.contains(sentence), qPrintable(red));
        // クラス tells the same.
        const QStringList lines = red.split(u'\n').filter(sentence);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(told[1].contains(lines[0]), qPrintable(told[1]));
    }
};

SANSU_ACTOR_TEST_MAIN(SecondNameToldTest, QApplication, RunActor)

#include "test_second_name_told.moc"
