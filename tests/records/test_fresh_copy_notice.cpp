// The notice of fresh copies (oshirase.txt) that tells the teacher of a second name whoever's
// program met it: what a drill writes there, that a line of anyone else's words is no notice,
// that it stays small, shows the last days only and is never read or written through a link.

#include "files/whole_file.h"
#include "records/answer_record.h"
#include "records/fresh_copy_notice.h"
#include "records/grade_record.h"
#include "records/squares_best.h"
#include "settings/class_list.h"
#include "settings/data_folder.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using Module1::FreshCopyNotice;
using TestSupport::ReadBytes;
using TestSupport::TestAppDir;
using TestSupport::WriteBytes;

namespace {

const QDate kToday(2026, 10, 20);

QByteArray Name(const QString& path) {
    return QFile::encodeName(path);
}

QString NoticePath() {
    return Module1::AppDir + Module1::kFreshCopyNoticeFile;
}

QByteArray NoticeLine(const char* when, const char* record, const char* account = "hanako") {
    return QByteArray(when) + '\t' + record + '\t' + account + "\r\n";
}

// The records of the notices, oldest first.
QStringList Records(const std::vector<FreshCopyNotice>& notices) {
    QStringList records;
    for (const FreshCopyNotice& notice : notices) {
        records << notice.record;
    }
    return records;
}

} // namespace

class FreshCopyNoticeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestAppDir> dir_;

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TestAppDir>(TestAppDir::Contents::Empty);
        // A class's folder: the group may write it, so a second name gets a fresh copy.
        QCOMPARE(::chmod(Name(Module1::AppDir).constData(), 02775), 0);
        Module1::SetTodayForTesting(kToday);
        Module1::ResetFreshCopiesForTesting();
    }
    void cleanup() {
        Module1::SetTodayForTesting({});
        Module1::ResetFreshCopiesForTesting();
        dir_.reset();
    }

    // A drill's line, an answer and a best time to files someone gave second names: each copy is
    // one line of the notice, with the record, the day and time and this account, made the group's.
    void aFreshCopyIsNotedInTheDataFolder() {
        const QString record = Module1::AppDir + Module1::kGradeRecordFile;
        WriteBytes(record, "10-19-2026     たしざん\r\n");
        QCOMPARE(::link(Name(record).constData(), Name(Module1::AppDir + "x").constData()), 0);
        QVERIFY(Module1::AppendLineToFile(record, QStringLiteral("10-20-2026 ひきざん")));
        const QString answers = Module1::AppDir + Module1::kAnswerRecordFile;
        QVERIFY(Module1::AppendAnswer(1, 2, 3, 5, true, 1.5));
        QCOMPARE(::link(Name(answers).constData(), Name(Module1::AppDir + "y").constData()), 0);
        QVERIFY(Module1::AppendAnswer(1, 2, 4, 6, true, 1.5));
        // A line with no second name is no news.
        QVERIFY(Module1::AppendLineToFile(record, QStringLiteral("10-20-2026 かけざん")));
        // A child's best times are replaced whole by a new best: the name given is told too.
        TestSupport::ChooseListedChild(3);
        const Module1::SquareSize& size = Module1::kSquareSizes[0];
        const Module1::DrillKind& kind = Module1::kDrillKinds[0];
        QVERIFY(!Module1::KeepSquaresBest(kind, size, size.Cells(), 300).lost);
        QCOMPARE(::link(Name(Module1::SquaresBestPath(3)).constData(),
                        Name(Module1::AppDir + "z").constData()),
                 0);
        QVERIFY(Module1::KeepSquaresBest(kind, size, size.Cells(), 200).beaten);
        QCOMPARE(Module1::SquaresBest(kind, size), 200);
        Module1::ChosenChild = {};

        const QList<QByteArray> lines = ReadBytes(NoticePath()).split('\n');
        QCOMPARE(lines.size(), 5); // the heading, three notices, the end
        QVERIFY(lines[0].startsWith("# "));
        const std::vector<FreshCopyNotice> notices = Module1::RecentFreshCopies(Module1::AppDir);
        QCOMPARE(Records(notices),
                 (QStringList{"seiseki.txt", "kotae.csv", "seiseki/03-hyakumasu.ini"}));
        for (const FreshCopyNotice& notice : notices) {
            QCOMPARE(notice.date, kToday);
            QVERIFY(qAbs(notice.time.secsTo(QTime::currentTime())) < 120);
            QVERIFY(!notice.account.isEmpty());
            QCOMPARE(Module1::ParseFreshCopyNotice(Module1::FreshCopyNoticeLine(notice)), notice);
        }
        struct stat st {};
        QCOMPARE(::stat(Name(NoticePath()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0664);
    }

    // The notice is anyone's of the class to write: a line is read only as the program writes
    // it, so that no one's words reach the teacher's screen.
    void onlyTheProgramsLinesAreNotices_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("notice");
        QTest::newRow("a child's record")
            << NoticeLine("2026-10-20 09:05", "seiseki/03.txt") << true;
        QTest::newRow("an account of a domain")
            << NoticeLine("2026-10-20 09:05", "seiseki.txt", "SCHOOL\\hanako") << true;
        QTest::newRow("an account by number")
            << NoticeLine("2026-10-20 09:05", "seiseki.txt", "61001") << true;
        QTest::newRow("words of one's own")
            << NoticeLine("2026-10-20 09:05", "seiseki.txt", "せんせいへ") << false;
        QTest::newRow("markup") << NoticeLine("2026-10-20 09:05", "<b>seiseki.txt</b>") << false;
        QTest::newRow("a path outside")
            << NoticeLine("2026-10-20 09:05", "../../home/x/seiseki.txt") << false;
        QTest::newRow("no time") << NoticeLine("2026-10-20", "seiseki.txt") << false;
        QTest::newRow("no such day") << NoticeLine("2026-02-30 09:05", "seiseki.txt") << false;
        QTest::newRow("a field more")
            << QByteArray("2026-10-20 09:05\tseiseki.txt\thanako\textra\r\n") << false;
        QTest::newRow("a long account")
            << NoticeLine("2026-10-20 09:05", "seiseki.txt", QByteArray(33, 'a').constData())
            << false;
        QTest::newRow("the heading") << QByteArray("# 日時\t記録\tアカウント\r\n") << false;
    }
    void onlyTheProgramsLinesAreNotices() {
        QFETCH(QByteArray, line);
        QFETCH(bool, notice);
        QCOMPARE(Module1::ParseFreshCopyNotice(line).has_value(), notice);
        WriteBytes(NoticePath(), line);
        QCOMPARE(Module1::RecentFreshCopies(Module1::AppDir).size(), std::size_t(notice ? 1 : 0));
    }

    // Shown for two weeks after its day, not for ever; a day ahead (another machine's clock)
    // counts, a day far ahead is no notice of now.
    void aNoticeIsShownForTheLastDays() {
        WriteBytes(NoticePath(), NoticeLine("2026-10-05 09:00", "seiseki/01.txt") +
                                     NoticeLine("2026-10-06 09:00", "seiseki/02.txt") +
                                     NoticeLine("2026-10-21 09:00", "seiseki/03.txt") +
                                     NoticeLine("2027-10-20 09:00", "seiseki/04.txt"));
        QCOMPARE(Records(Module1::RecentFreshCopies(Module1::AppDir)),
                 (QStringList{"seiseki/02.txt", "seiseki/03.txt"}));
    }

    // A notice grown to its largest (the junk of a child, or months of second names) is cut to
    // its newest lines of the last days before the next one goes in; one larger than the program
    // writes is replaced. The new line is always there, last.
    void aNoticeStaysSmall_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("kept");
        QByteArray full;
        for (int i = 0; full.size() < Module1::kLargestFreshCopyNotice; ++i) {
            full += NoticeLine("2026-10-19 08:00", "seiseki/01.txt");
            full += "junk of a child's\r\n";
        }
        full += NoticeLine("2026-09-01 08:00", "seiseki/02.txt");
        full += NoticeLine("2026-10-19 09:00", "seiseki/05.txt");
        QTest::newRow("at its largest") << full << QStringList{"seiseki/01.txt", "seiseki/05.txt"};
        QTest::newRow("far too large")
            << QByteArray(Module1::kFreshCopyNoticeReadLimit + 1, 'x') << QStringList();
    }
    void aNoticeStaysSmall() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, kept);
        WriteBytes(NoticePath(), before);
        QVERIFY(Module1::NoteFreshCopy(Module1::AppDir + "seiseki/07.txt"));
        const QByteArray after = ReadBytes(NoticePath());
        QVERIFY(after.size() <= Module1::kLargestFreshCopyNotice / 2 + 200);
        QVERIFY(after.startsWith("# "));
        QVERIFY(!after.contains("junk"));
        QVERIFY(!after.contains("seiseki/02.txt"));
        // As another account reads it: the copies of the same minute once.
        Module1::ResetFreshCopiesForTesting();
        QCOMPARE(Records(Module1::RecentFreshCopies(Module1::AppDir)),
                 kept << QStringLiteral("seiseki/07.txt"));
    }

    // A link in the notice's place, in a folder the class shares, is neither read nor written
    // through; the drill's own run still tells its copy.
    void aNoticeIsNeverFollowedThroughALink() {
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("notice");
        const QByteArray planted = NoticeLine("2026-10-20 08:00", "seiseki/09.txt");
        WriteBytes(target, planted);
        QVERIFY(QFile::link(target, NoticePath()));
        QVERIFY(Module1::RecentFreshCopies(Module1::AppDir).empty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the notice of the fresh copy"));
        QVERIFY(!Module1::NoteFreshCopy(Module1::AppDir + "seiseki.txt"));
        QCOMPARE(ReadBytes(target), planted);
        QVERIFY(QFileInfo(NoticePath()).isSymLink());
        QCOMPARE(Records(Module1::RecentFreshCopies(Module1::AppDir)), QStringList{"seiseki.txt"});
    }
};

QTEST_GUILESS_MAIN(FreshCopyNoticeTest)
#include "test_fresh_copy_notice.moc"
