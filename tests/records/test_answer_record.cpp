// The answer record: its line format, the header written once (also into a file someone
// emptied), the chosen child's own file, and the grade record left alone.

#include "records/answer_record.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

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

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(AnswerRecordTest)
#include "test_answer_record.moc"
