// Reading grade records on a thread of their own: the reader's lines are the text parser's
// lines whatever the bytes, a snapshot stays as it was while the reader goes on, a reading keeps
// within its budget and says what it left out, a cancel stops it, and a record read before is
// not read again.

#include "files/cp932.h"
#include "records/grade_file_reader.h"
#include "records/record_reading.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray DrillLine(const char* date, const QString& title, const QString& result) {
    return TestSupport::Cp932(QString::fromLatin1(date).leftJustified(15) +
                              title.leftJustified(25) + u'\t' + result.leftJustified(8)) +
           "\r\n";
}

// Each line as the screens read it, the date first.
QStringList Shown(const Module1::GradeLines& lines) {
    QStringList shown;
    for (const Module1::GradeLine& line : lines.lines) {
        shown << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(line.Date().toString(Qt::ISODate), line.Title(), line.Result())
                     .arg(static_cast<int>(line.Kind()))
                     .arg(line.Value())
                     .arg(line.Losses());
    }
    shown << QStringLiteral("unreadable %1").arg(lines.unreadable);
    return shown;
}

std::vector<Module1::FileReading> ReadAll(const QStringList& paths, Module1::ReadBudget budget,
                                          const QString& shelf = QStringLiteral("test")) {
    Module1::RecordReading reading(shelf, paths, budget, {});
    while (!reading.Wait(1000)) {
    }
    return reading.Take();
}

} // namespace

class TestRecordReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Module1::ClearRecordShelves(); }

    void readerGivesWhatTheTextParserGives_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString add = QStringLiteral("たしざん　５まで");
        QTest::newRow("drill lines")
            << DrillLine("10-01-2026", add, QStringLiteral("80てん")) +
                   DrillLine("10-01-2026", add, QStringLiteral("80てん")) +
                   DrillLine("10-02-2026", QStringLiteral("かぞえよう"), QStringLiteral("12かい"));
        QTest::newRow("tally") << DrillLine(
            "10-01-2026", add, QStringLiteral("8しょう 2ぱい （かぞえ間違えた数字は 3 5　）"));
        QTest::newRow("generation error") << TestSupport::Cp932(QStringLiteral(
            "10-01-2026   たしざん 3 「れんしゅう」 で、問題作成エラーが発生しました。"
            "設定を確認してください\r\n"));
        QTest::newRow("blanks before the date")
            << DrillLine("  10-01-2026", add, QStringLiteral("80てん"));
        QTest::newRow("no real day") << DrillLine("02-30-2026", add, QStringLiteral("80てん")) +
                                            DrillLine("10-01-2026", add, QStringLiteral("80てん"));
        QTest::newRow("full-width date")
            << TestSupport::Cp932(QStringLiteral("１０-０１-２０２６     ") +
                                  add.leftJustified(25) + QStringLiteral("\t80てん\r\n"));
        QTest::newRow("invalid bytes") << QByteArray("10-01-2026     \x81\x0a\xff\x85title\t90\r\n"
                                                     "10-01-2026     \x82\xa0\r\n\x81");
        QTest::newRow("LF alone, empty lines, no end")
            << QByteArray("\n\n") +
                   DrillLine("10-01-2026", add, QStringLiteral("70てん")).chopped(2);
        QTest::newRow("a tab where the title goes") << QByteArray("10-01-2026     \t90てん\r\n");
    }
    void readerGivesWhatTheTextParserGives() {
        QFETCH(QByteArray, bytes);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seiseki.txt"));
        TestSupport::WriteBytes(path, bytes);
        Module1::GradeFileReader reader(path);
        reader.SetClock([] { return qint64{1} << 40; }); // a last line without its end settles
        reader.Read();
        reader.SetClock([] { return (qint64{1} << 40) + Module1::GradeFileReader::kSettleMs; });
        reader.Read();
        Module1::GradeLines expected;
        Module1::ParseGradeText(Module1::DecodeCp932(bytes), expected);
        QCOMPARE(Shown(reader.Lines()), Shown(expected));
    }

    void snapshotStaysWhileTheReaderGoesOn() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seiseki.txt"));
        const QByteArray first =
            DrillLine("10-01-2026", QStringLiteral("あ"), QStringLiteral("80てん"));
        TestSupport::WriteBytes(path, first);
        Module1::GradeFileReader reader(path);
        reader.Read();
        const std::shared_ptr<const Module1::GradeLines> shown = reader.Snapshot();
        TestSupport::WriteBytes(
            path, first + DrillLine("10-02-2026", QStringLiteral("い"), QStringLiteral("90てん")));
        QVERIFY(reader.Read());
        QCOMPARE(shown->lines.size(), std::size_t{1});
        QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
        QCOMPARE(reader.Lines().lines[1].Title(), QStringLiteral("い"));
    }

    // Folders and children in order, until the bytes or files run out; what is left out is
    // told per file, and a file too large for what is left does not stop smaller ones.
    void budgetLeavesOutAndSaysSo_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("states");
        const int read = static_cast<int>(Module1::RecordState::Read);
        const int out = static_cast<int>(Module1::RecordState::LeftOut);
        const int missing = static_cast<int>(Module1::RecordState::Missing);
        QTest::newRow("enough") << qint64{1 << 20} << 10 << QList<int>{read, read, missing, read};
        QTest::newRow("two files") << qint64{1 << 20} << 2 << QList<int>{read, read, out, out};
        // The first file is 1000 lines; the others one line each.
        QTest::newRow("bytes for the small ones")
            << qint64{4000} << 10 << QList<int>{out, read, missing, read};
        // The first file alone would fit, and leave no room for the others: it gives way.
        const qsizetype line =
            DrillLine("10-01-2026", QStringLiteral("あ"), QStringLiteral("80てん")).size();
        QTest::newRow("the large one gives way")
            << qint64{line * 1001} << 10 << QList<int>{out, read, missing, read};
    }
    void budgetLeavesOutAndSaysSo() {
        QFETCH(qint64, bytes);
        QFETCH(int, files);
        QFETCH(QList<int>, states);
        const QTemporaryDir dir;
        const QByteArray line =
            DrillLine("10-01-2026", QStringLiteral("あ"), QStringLiteral("80てん"));
        QStringList paths;
        for (int i = 0; i < 4; ++i) {
            paths << dir.filePath(QStringLiteral("%1.txt").arg(i));
        }
        TestSupport::WriteBytes(paths[0], line.repeated(1000));
        TestSupport::WriteBytes(paths[1], line);
        TestSupport::WriteBytes(paths[3], line);
        Module1::ReadBudget budget;
        budget.bytes = bytes;
        budget.files = files;
        const std::vector<Module1::FileReading> done = ReadAll(paths, budget);
        QList<int> got;
        for (const Module1::FileReading& file : done) {
            got << static_cast<int>(file.state);
            QCOMPARE(file.lines != nullptr, file.state == Module1::RecordState::Read);
        }
        QCOMPARE(got, states);
        QCOMPARE(Module1::TallyOf(done).leftOut,
                 static_cast<int>(states.count(static_cast<int>(Module1::RecordState::LeftOut))));
    }

    // A classmate's link at a child's record in a folder others can write would show another
    // child's lines as this child's, while every line of this child is refused there: it is not
    // read, and told as no regular file. In a folder of this user's alone a link is this user's
    // own doing and is read.
    void aLinkWhereOthersCanWriteIsNotRead_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::newRow("a class folder")
            << 02775 << static_cast<int>(Module1::RecordState::NotRegular);
        QTest::newRow("a folder of the user's alone")
            << 0700 << static_cast<int>(Module1::RecordState::Read);
    }
    void aLinkWhereOthersCanWriteIsNotRead() {
        QFETCH(int, mode);
        QFETCH(int, state);
        const QTemporaryDir dir;
        const QString children = dir.filePath(QStringLiteral("seiseki"));
        QVERIFY(QDir().mkdir(children));
        TestSupport::WriteBytes(
            children + QStringLiteral("/01.txt"),
            DrillLine("10-01-2026", QStringLiteral("あ"), QStringLiteral("80てん")));
        QVERIFY(QFile::link(QStringLiteral("01.txt"), children + QStringLiteral("/03.txt")));
        QCOMPARE(::chmod(QFile::encodeName(children).constData(), static_cast<mode_t>(mode)), 0);
        const std::vector<Module1::FileReading> done = ReadAll(
            {children + QStringLiteral("/01.txt"), children + QStringLiteral("/03.txt")}, {});
        QCOMPARE(static_cast<int>(done[0].state), static_cast<int>(Module1::RecordState::Read));
        QCOMPARE(static_cast<int>(done[1].state), state);
        QCOMPARE(done[1].lines != nullptr, state == static_cast<int>(Module1::RecordState::Read));
        QCOMPARE(Module1::TallyOf(done).notRegular,
                 state == static_cast<int>(Module1::RecordState::NotRegular) ? 1 : 0);
    }

    void cancelStopsAndTheNextReadingGoesOn() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seiseki.txt"));
        const QByteArray line =
            DrillLine("10-01-2026", QStringLiteral("あ"), QStringLiteral("80てん"));
        TestSupport::WriteBytes(path, line.repeated(100000));
        {
            Module1::ReadBudget budget;
            budget.milliseconds = 1; // out of time at once: what was read stays for next time
            const std::vector<Module1::FileReading> done = ReadAll({path}, budget);
            QCOMPARE(done.size(), std::size_t{1});
            QVERIFY(done[0].state == Module1::RecordState::Stopped ||
                    done[0].state == Module1::RecordState::Read);
        }
        const std::vector<Module1::FileReading> done = ReadAll({path}, {});
        QCOMPARE(done[0].state, Module1::RecordState::Read);
        QCOMPARE(done[0].lines->lines.size(), std::size_t{100000});
        QCOMPARE(done[0].generation, 0);
    }

    // A record read before is taken up where it was left: bytes changed in place behind an
    // unchanged size and time are not even looked at, and a line added is read alone.
    void aRecordReadBeforeIsNotReadAgain() {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seiseki.txt"));
        const QByteArray first =
            DrillLine("10-01-2026", QStringLiteral("あ"), QStringLiteral("80てん"));
        TestSupport::WriteBytes(path, first);
        QCOMPARE(ReadAll({path}, {})[0].lines->lines.size(), std::size_t{1});
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        QByteArray changed = first;
        changed.replace("80", "10");
        TestSupport::WriteBytes(path, changed);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        const std::vector<Module1::FileReading> again = ReadAll({path}, {});
        QCOMPARE(again[0].lines->lines[0].Value(), 80);
        // Another shelf reads it for itself.
        QCOMPARE(ReadAll({path}, {}, QStringLiteral("other"))[0].lines->lines[0].Value(), 10);
    }
};

QTEST_GUILESS_MAIN(TestRecordReading)
#include "test_record_reading.moc"
