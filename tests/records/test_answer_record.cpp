// The answer record: its line format, the header written once (also into a file someone
// emptied), the chosen child's own file, and the grade record left alone.

#include "records/answer_reader.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using TestSupport::ReadBytes;

Q_DECLARE_METATYPE(Module1::AnswerFields)

class AnswerRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::SetTodayForTesting(QDate(2024, 5, 13));
    }
    void cleanup() {
        Module1::ChosenChild = {};
        Module1::SetTodayForTesting({});
        dir_.reset();
    }

    void lineFormat_data() {
        QTest::addColumn<Module1::AnswerFields>("fields");
        QTest::addColumn<QByteArray>("line");
        const QDate day(2024, 5, 13);
        const QTime time(9, 5, 7);
        QTest::newRow("nobody chosen, right")
            << Module1::AnswerFields{day, time, 0, 1, 7, 8, 15, true, 2.43}
            << QByteArray("2024-05-13,09:05:07,,たしざん,7,8,15,1,2.4\r\n");
        QTest::newRow("a child, wrong")
            << Module1::AnswerFields{day, time, 12, 4, 6, 7, 48, false, 11.06}
            << QByteArray("2024-05-13,09:05:07,12,かけざん,6,7,48,0,11.1\r\n");
        QTest::newRow("a relation: the whole, the part given")
            << Module1::AnswerFields{day, time, 3, 3, 9, 4, 5, true, 0}
            << QByteArray("2024-05-13,09:05:07,3,かんけい,9,4,5,1,0.0\r\n");
        QTest::newRow("an answer with a fraction")
            << Module1::AnswerFields{day, time, 0, 2, 13, 5, 7.5, false, 3}
            << QByteArray("2024-05-13,09:05:07,,ひきざん,13,5,7.5,0,3.0\r\n");
        QTest::newRow("negative numbers")
            << Module1::AnswerFields{day, time, 0, 2, -3, 4, 0, false, 1}
            << QByteArray("2024-05-13,09:05:07,,ひきざん,-3,4,0,0,1.0\r\n");
        QTest::newRow("a child who walked away")
            << Module1::AnswerFields{day, time, 0, 1, 1, 1, 2, true, 1e9}
            << QByteArray("2024-05-13,09:05:07,,たしざん,1,1,2,1,99999.9\r\n");
    }
    void lineFormat() {
        QFETCH(Module1::AnswerFields, fields);
        QFETCH(QByteArray, line);
        QCOMPARE(Module1::AnswerLine(fields), line);
    }

    // The machine's file is made with its header on the first answer and only grows after.
    void headerOnceThenLines() {
        const QString path = dir_->file(QStringLiteral("kotae.csv"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(Module1::AppendAnswer(1, 2, 3, 5, true, 1.5));
        QVERIFY(Module1::AppendAnswer(1, 2, 3, 6, false, 0.25));
        const QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 4); // header, two answers, nothing after the last line end
        QCOMPARE(QString::fromUtf8(lines[0].mid(3)),
                 QStringLiteral("日付,時刻,番号,しゅるい,かず1,かず2,こたえ,せいかい,びょう\r"));
        QVERIFY(lines[1].startsWith("2024-05-13,"));
        QVERIFY(lines[1].endsWith(",,たしざん,2,3,5,1,1.5\r"));
        QVERIFY(lines[2].endsWith(",,たしざん,2,3,6,0,0.3\r"));
        QCOMPARE(lines[3], QByteArray());
        QCOMPARE(ReadBytes(dir_->file(QStringLiteral("seiseki.txt"))), QByteArray());
    }

    // A teacher who empties the file for a fresh start gets the header back with the next line.
    void anEmptiedFileGetsItsHeaderBack() {
        const QString path = dir_->file(QStringLiteral("kotae.csv"));
        QVERIFY(Module1::AppendAnswer(1, 2, 3, 5, true, 1));
        TestSupport::WriteBytes(path, {});
        QVERIFY(Module1::AppendAnswer(4, 2, 3, 6, true, 1));
        const QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.startsWith(Module1::AnswerRecordHeader()));
        QCOMPARE(bytes.count('\n'), 2);
        QVERIFY(bytes.endsWith(",,かけざん,2,3,6,1,1.0\r\n"));
    }

    // A chosen child's answers go to seiseki/NN-kotae.csv, made with its folder; the child's
    // grade record and the machine's answer record stay as they were.
    void theChosenChildsFile() {
        TestSupport::ChooseListedChild(7);
        QCOMPARE(Module1::AnswerRecordPath(), dir_->file(QStringLiteral("seiseki/07-kotae.csv")));
        QVERIFY(Module1::AppendAnswer(2, 12, 5, 7, true, 4));
        const QByteArray bytes = ReadBytes(dir_->file(QStringLiteral("seiseki/07-kotae.csv")));
        QVERIFY(bytes.startsWith(Module1::AnswerRecordHeader()));
        QVERIFY(bytes.endsWith(",7,ひきざん,12,5,7,1,4.0\r\n"));
        QVERIFY(!QFile::exists(dir_->file(QStringLiteral("seiseki/07.txt"))));
        QVERIFY(!QFile::exists(dir_->file(QStringLiteral("kotae.csv"))));
        QCOMPARE(Module1::ChildAnswerFileName(45), QStringLiteral("seiseki/45-kotae.csv"));
    }

    // Something other than a regular file in the record's place is refused and told, never
    // written through or waited on.
    void aFolderInItsPlaceIsRefused() {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("kotae.csv")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^answer record not written: ")));
        QVERIFY(!Module1::AppendAnswer(1, 1, 1, 2, true, 1));
    }

    // What the drills append is what the grid reads back.
    void readBackWhatWasAppended() {
        TestSupport::ChooseListedChild(4);
        QVERIFY(Module1::AppendAnswer(2, 13, 5, 8, true, 2.25));
        QVERIFY(Module1::AppendAnswer(3, 9, 4, 6, false, 0.5));
        const Module1::AnswerRecord record = Module1::ReadAnswersOf(4, {dir_->path()});
        QCOMPARE(record.files, 1);
        QCOMPARE(record.unreadable, 0);
        QCOMPARE(record.answers.size(), std::size_t{2});
        const Module1::FactAnswer& first = record.answers[0];
        QCOMPARE(first.Day(), QDate(2024, 5, 13).toJulianDay());
        QCOMPARE(first.kind, std::int16_t{2});
        QCOMPARE(first.a, std::int16_t{13});
        QCOMPARE(first.b, std::int16_t{5});
        QVERIFY(first.right);
        QCOMPARE(first.seconds, 2.3F);
        QCOMPARE(record.answers[1].kind, std::int16_t{3});
        QVERIFY(!record.answers[1].right);
        QCOMPARE(Module1::ReadAnswersOf(5, {dir_->path()}).files, 0);
    }

    // Past the limit only the end is read, from its first whole line; a line still being
    // written is left for later.
    void aLargeFileIsReadFromItsEnd() {
        QByteArray bytes = Module1::AnswerRecordHeader();
        for (int i = 0; i < 1000; ++i) {
            bytes += Module1::AnswerLine({QDate(2024, 5, 13), QTime(9, 0).addSecs(i), 0, 1,
                                          static_cast<std::int16_t>(i % 10), 1, 0, true, 1});
        }
        bytes += "2024-05-13,10:00:00,,たしざん,1";
        const QString path = dir_->file(QStringLiteral("kotae.csv"));
        TestSupport::WriteBytes(path, bytes);
        Module1::AnswerRecord record;
        Module1::ReadAnswerFile(path, record, 4000);
        QCOMPARE(record.cutFiles, 1);
        QCOMPARE(record.unreadable, 0);
        QVERIFY(record.answers.size() > 50 && record.answers.size() < 120);
        QCOMPARE(record.answers.back().stamp % 86400, std::int64_t{9 * 3600 + 999});
    }

    void anythingButAFileIsNeverWaitedOn() {
        const QString fifo = dir_->file(QStringLiteral("kotae.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        Module1::AnswerRecord record;
        Module1::ReadAnswerFile(fifo, record);
        QCOMPARE(record.refusedFiles, 1);
        QCOMPARE(record.files, 0);
    }

    // Two machines' files of one child, merged by the time of each answer.
    void foldersMergedByTime() {
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkdir(QStringLiteral("seiseki")));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("seiseki")));
        const auto line = [](int hour, std::int16_t a) {
            return Module1::AnswerLine(
                {QDate(2024, 5, 13), QTime(hour, 0), 2, 1, a, 1, 0, true, 1});
        };
        TestSupport::WriteBytes(dir_->file(QStringLiteral("seiseki/02-kotae.csv")),
                                Module1::AnswerRecordHeader() + line(9, 1) + line(11, 3));
        TestSupport::WriteBytes(other.filePath(QStringLiteral("seiseki/02-kotae.csv")),
                                Module1::AnswerRecordHeader() + line(10, 2));
        const Module1::AnswerRecord record =
            Module1::ReadAnswersOf(2, {dir_->path(), other.path()});
        QCOMPARE(record.files, 2);
        QCOMPARE(record.answers.size(), std::size_t{3});
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(record.answers[i].a, static_cast<std::int16_t>(i + 1));
        }
    }

    // A further folder's answers are a child's as クラス finds the child's records there: by
    // name where that folder keeps a list of its own, so that its number 3, another child, is
    // not this list's number 3; a copy of this folder counts once, and what it holds past the
    // answers it shares from its start counts as well.
    void furtherFoldersMergedAsTheClassViewMergesThem_data() {
        QTest::addColumn<QString>("theirList");
        QTest::addColumn<QByteArray>("theirAnswers"); // a: 1 of ours; 2 of the copy's own
        QTest::addColumn<QString>("theirFile");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("repeated");
        QTest::newRow("their 3 is another child")
            << QStringLiteral("3=ほかの　こ\r\n") << QByteArray("22") << QStringLiteral("03") << 2
            << 0;
        QTest::newRow("ours as their 7") << QStringLiteral("7=あおき　はると\r\n")
                                         << QByteArray("22") << QStringLiteral("07") << 4 << 0;
        QTest::newRow("no list: by number")
            << QString() << QByteArray("22") << QStringLiteral("03") << 4 << 0;
        QTest::newRow("a copy of ours")
            << QString() << QByteArray("1") << QStringLiteral("03") << 2 << 1;
        QTest::newRow("a copy that went on")
            << QString() << QByteArray("12") << QStringLiteral("03") << 3 << 1;
        QTest::newRow("a copy with its own list")
            << QStringLiteral("3=あおき　はると\r\n") << QByteArray("1") << QStringLiteral("03")
            << 2 << 1;
    }
    void furtherFoldersMergedAsTheClassViewMergesThem() {
        QFETCH(QString, theirList);
        QFETCH(QByteArray, theirAnswers);
        QFETCH(QString, theirFile);
        QFETCH(int, expected);
        QFETCH(int, repeated);
        const auto line = [](int hour, std::int16_t a) {
            return Module1::AnswerLine(
                {QDate(2024, 5, 13), QTime(hour, 0), 3, 1, a, 1, 0, true, 1});
        };
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("seiseki")));
        TestSupport::ChooseListedChild(3);
        TestSupport::WriteBytes(dir_->file(QStringLiteral("seiseki/03-kotae.csv")),
                                Module1::AnswerRecordHeader() + line(9, 1) + line(10, 1));
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkdir(QStringLiteral("seiseki")));
        if (!theirList.isEmpty()) {
            TestSupport::WriteBytes(other.filePath(QStringLiteral("meibo.ini")),
                                    TestSupport::Cp932(QStringLiteral("[名簿]\r\n") + theirList));
        }
        QByteArray theirs = Module1::AnswerRecordHeader();
        for (qsizetype i = 0; i < theirAnswers.size(); ++i) {
            theirs += theirAnswers[i] == '1' ? line(9 + static_cast<int>(i), 1)
                                             : line(12 + static_cast<int>(i), 2);
        }
        TestSupport::WriteBytes(
            other.filePath(QStringLiteral("seiseki/%1-kotae.csv").arg(theirFile)), theirs);
        const QStringList folders{dir_->path(), other.path()};
        Module1::AnswerBudget budget;
        const Module1::ReadStop stop;
        for (const Module1::AnswerRecord& record :
             {Module1::ReadAnswersOf(3, folders),
              Module1::ReadAnswersOfEach({3}, folders, budget, stop).front()}) {
            QCOMPARE(record.answers.size(), static_cast<std::size_t>(expected));
            QCOMPARE(record.repeated, repeated);
            QVERIFY(std::is_sorted(record.answers.begin(), record.answers.end(),
                                   [](const Module1::FactAnswer& x, const Module1::FactAnswer& y) {
                                       return x.stamp < y.stamp;
                                   }));
        }
        // One folder under two paths is read once.
        const Module1::AnswerRecord twice =
            Module1::ReadAnswersOf(3, {dir_->path(), dir_->path() + QStringLiteral("seiseki/..")});
        QCOMPARE(twice.answers.size(), std::size_t{2});
        QCOMPARE(twice.repeated, 2);
    }

    // A classmate's link in a child's place would show another child's answers as this child's,
    // while the drills refuse to write through it: in a folder others can write it is refused.
    void aLinkInAFolderOthersCanWriteIsRefused() {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("seiseki")));
        const QString children = dir_->file(QStringLiteral("seiseki"));
        TestSupport::WriteBytes(
            children + QStringLiteral("/01-kotae.csv"),
            Module1::AnswerRecordHeader() +
                Module1::AnswerLine({QDate(2024, 5, 13), QTime(9, 0), 1, 1, 1, 1, 2, true, 1}));
        QVERIFY(QFile::link(QStringLiteral("01-kotae.csv"),
                            children + QStringLiteral("/03-kotae.csv")));
        QCOMPARE(::chmod(QFile::encodeName(children).constData(), 02775), 0);
        const Module1::AnswerRecord shared = Module1::ReadAnswersOf(3, {dir_->path()});
        QCOMPARE(shared.answers.size(), std::size_t{0});
        QCOMPARE(shared.refusedFiles, 1);
        // In a folder of this user's alone a link is this user's own doing.
        QCOMPARE(::chmod(QFile::encodeName(children).constData(), 0700), 0);
        QCOMPARE(Module1::ReadAnswersOf(3, {dir_->path()}).answers.size(), std::size_t{1});
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(AnswerRecordTest)
#include "test_answer_record.moc"
