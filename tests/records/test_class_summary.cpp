// The class at a glance without a screen: each child's files from several folders merged by
// date, the grid's columns in the settings' order, the bands of a mean, the kind columns that
// keep counts and tallies apart, the CSV, and the further folders kept in the data folder.

#include "files/cp932.h"
#include "records/class_sources.h"
#include "records/class_summary.h"
#include "records/grade_kinds.h"
#include "records/grade_parse.h"
#include "records/record_moves.h"
#include "settings/record_folders.h"
#include "settings/startup.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Line(const char* date, const QString& title, const QString& result) {
    return QString::fromLatin1(date).leftJustified(15) + title.leftJustified(25) + u'\t' +
           result.leftJustified(8);
}

void WriteChild(const QString& folder, int number, const QStringList& lines) {
    const QString path = QDir(folder).filePath(Module1::ChildRecordFileName(number));
    QDir().mkpath(QFileInfo(path).path());
    TestSupport::WriteBytes(
        path, TestSupport::Cp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

QStringList Results(const Module1::ChildRecord& record) {
    QStringList results;
    for (const Module1::GradeLine& line : record.lines) {
        results << line.Result();
    }
    return results;
}

const std::vector<Module1::ClassMember> kTwo{{4, QStringLiteral("えんどう　めい")},
                                             {12, QStringLiteral("おおの　りく")}};

} // namespace

class TestClassSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
    }
    void cleanup() { dir_.reset(); }

    void foldersMergeByDateKeepingEachDaysOrder() {
        QTemporaryDir other;
        const QString add = QStringLiteral("たしざん　５まで");
        WriteChild(dir_->path(), 4,
                   {Line("10-02-2026", add, "20てん"), Line("10-09-2026", add, "90てん"),
                    QStringLiteral("よめない")});
        WriteChild(other.path(), 4,
                   {Line("10-01-2026", add, "10てん"), Line("10-02-2026", add, "30てん"),
                    Line("10-02-2026", add, "40てん")});
        const auto records = Module1::ReadClassRecords(kTwo, {dir_->path(), other.path()});
        QCOMPARE(records.size(), std::size_t{2});
        QCOMPARE(Results(records[0]),
                 (QStringList{"10てん", "20てん", "30てん", "40てん", "90てん"}));
        QCOMPARE(records[0].files, 2);
        QCOMPARE(records[0].unreadable, 1);
        // Number 12 has no file anywhere: a row without drills.
        QCOMPARE(records[1].member.number, 12);
        QCOMPARE(records[1].files, 0);
        QVERIFY(records[1].lines.empty());
        QCOMPARE(Module1::ChildRecordFileName(4), QStringLiteral("seiseki/04.txt"));
    }

    void columnsFollowTheSettings_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("expected");
        // The arithmetic first, then the number drills.
        QTest::newRow("by title") << static_cast<int>(Module1::ClassColumns::ByTitle)
                                  << QStringList{"たしざん　５まで", "たしざん　１０まで",
                                                 "百ます　たしざん", "ひきざん　５まで",
                                                 "かぞえよう",       "いくつ　せいれつ",
                                                 "とくべつ"};
        // A square's times stand apart from its kind's scores.
        QTest::newRow("by kind") << static_cast<int>(Module1::ClassColumns::ByKind)
                                 << QStringList{"たしざん",     "百ます　たしざん", "ひきざん",
                                                "かず（かい）", "かず（しょう）",   "さんすう"};
    }
    void columnsFollowTheSettings() {
        QFETCH(int, columns);
        QFETCH(QStringList, expected);
        // Drilled in another order than the settings list them; とくべつ is in no settings.
        WriteChild(dir_->path(), 4,
                   {Line("09-30-2026", QStringLiteral("百ます　たしざん"), "95こ130秒"),
                    Line("10-01-2026", QStringLiteral("とくべつ"), "50てん"),
                    Line("10-02-2026", QStringLiteral("ひきざん　５まで"), "60てん"),
                    Line("10-03-2026", QStringLiteral("たしざん　１０まで"), "70てん")});
        WriteChild(dir_->path(), 12,
                   {Line("10-04-2026", QStringLiteral("いくつ　せいれつ"),
                         QStringLiteral("3しょう 2ぱい （かぞえ間違えた数字は 3 5　）")),
                    Line("10-05-2026", QStringLiteral("たしざん　５まで"), "80てん"),
                    Line("10-06-2026", QStringLiteral("かぞえよう"), "12かい")});
        const auto records = Module1::ReadClassRecords(kTwo, {dir_->path()});
        const Module1::ClassGrid grid =
            Module1::SummariseClass(records, static_cast<Module1::ClassColumns>(columns), {},
                                    Module1::KindsOfSettingsTitles());
        QCOMPARE(grid.columns, expected);
        // Each column's figure: scores read on 0 to 100, counts, tallies and times apart.
        using K = Module1::FigureKind;
        for (qsizetype c = 0; c < grid.columns.size(); ++c) {
            const QString& name = grid.columns[c];
            const K kind = name.startsWith(QStringLiteral("百ます")) ? K::Time
                           : name.startsWith(QStringLiteral("いくつ")) ||
                                   name == QStringLiteral("かず（しょう）")
                               ? K::Tally
                           : name.startsWith(QStringLiteral("かぞえ")) ||
                                   name == QStringLiteral("かず（かい）")
                               ? K::Count
                               : K::Score;
            QCOMPARE(grid.kinds[static_cast<std::size_t>(c)], kind);
        }
    }

    // The mark is read from the figure as it is shown: a mean of 79.95 shows as 80.0 and is ◎,
    // on the screen, on paper and in the CSV alike.
    void markFollowsTheFigureShown_data() {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("mark");
        const auto times = [](int n, const QString& result) {
            QStringList list;
            for (int i = 0; i < n; ++i) {
                list << result;
            }
            return list;
        };
        QTest::newRow("79.95 shows 80.0") << times(19, "80てん") + QStringList{"79てん"} << "80.0"
                                          << "80.0"
                                          << "◎";
        QTest::newRow("59.95 shows 60.0") << times(19, "60てん") + QStringList{"59てん"} << "60.0"
                                          << "60.0"
                                          << "○";
        QTest::newRow("79.94 shows 79.9") << times(49, "80てん") + QStringList{"77てん"} << "79.9"
                                          << "79.9"
                                          << "○";
        QTest::newRow("59.9") << QStringList{"59てん", "60てん", "60てん", "60てん", "60てん",
                                             "60てん", "60てん", "60てん", "60てん", "60てん"}
                              << "59.9"
                              << "59.9"
                              << "△";
        QTest::newRow("a tally: its share right")
            << QStringList{"1しょう 2ぱい （かぞえ間違えた数字は 3 5　）"} << "33%"
            << "33"
            << "△";
        QTest::newRow("tallies summed, 59.5% shows 60%")
            << QStringList{"119しょう 81ぱい", "0しょう 0ぱい"} << "60%"
            << "60"
            << "○";
        QTest::newRow("tallies at 80%") << QStringList{"3しょう 2ぱい", "5しょう 0ぱい"} << "80%"
                                        << "80"
                                        << "◎";
        QTest::newRow("counts have no mark") << QStringList{"12かい", "13かい"} << "12.5"
                                             << "12.5"
                                             << "";
        QTest::newRow("a square's time") << QStringList{"98こ120秒", "99こ130秒"} << "2:05"
                                         << "125"
                                         << "";
        QTest::newRow("no value") << QStringList{"がんばった"} << ""
                                  << ""
                                  << "";
    }
    void markFollowsTheFigureShown() {
        QFETCH(QStringList, results);
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QString, mark);
        std::vector<Module1::GradeLine> lines;
        for (const QString& result : results) {
            const auto line =
                Module1::ParseGradeLine(Line("10-01-2026", QStringLiteral("れんしゅう"), result));
            QVERIFY(line.has_value());
            lines.push_back(*line);
        }
        const std::vector<Module1::TitleFigures> figures = Module1::FiguresByTitle(lines);
        QCOMPARE(figures.size(), std::size_t{1});
        const Module1::ShownFigure shown = Module1::FigureOf(figures.front());
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.plain, plain);
        QCOMPARE(Module1::BandMark(shown.band), mark);
        QCOMPARE(Module1::MeanTextOf(figures.front()), text);
    }

    void csvQuotesWhatNeedsIt() {
        const std::vector<Module1::ClassMember> one{{3, QStringLiteral("あおき　はると")}};
        WriteChild(dir_->path(), 3,
                   {Line("10-01-2026", QStringLiteral("ひく,たす"), "75てん"),
                    Line("10-02-2026", QStringLiteral("ひく,たす"), "80てん")});
        const auto records = Module1::ReadClassRecords(one, {dir_->path()});
        const auto grid = Module1::SummariseClass(records, Module1::ClassColumns::ByTitle,
                                                  Module1::DatesOf(records), {});
        // A first row says which dates and what the marks mean; the header row follows.
        QCOMPARE(Module1::ClassCsvText(grid, records, Module1::DatesOf(records)),
                 QStringLiteral("期間,2026-10-01,2026-10-02,しるし,◎ 80以上,○ 60以上80未満,"
                                "△ 60未満,（平均点、しょうの列は正答率）\r\n"
                                "番号,名前,\"ひく,たす 回数\",\"ひく,たす 平均\","
                                "\"ひく,たす しるし\",\"ひく,たす さいご\"\r\n"
                                "3,あおき　はると,2,77.5,○,80てん\r\n"));
    }

    // A hundred-square column carries its best time beside its mean, both in seconds: the best
    // of the squares with nine in ten right, empty where none had.
    void csvGivesASquaresBestTime() {
        const QString squares = QStringLiteral("百ます　たしざん");
        WriteChild(dir_->path(), 4,
                   {Line("10-01-2026", squares, "100こ130秒"),
                    Line("10-02-2026", squares, "95こ110秒"),
                    Line("10-03-2026", squares, "80こ60秒")});
        WriteChild(dir_->path(), 12,
                   {Line("10-01-2026", squares, "80こ60秒"),
                    Line("10-02-2026", QStringLiteral("たしざん　５まで"), "70てん")});
        const auto records = Module1::ReadClassRecords(kTwo, {dir_->path()});
        const auto grid =
            Module1::SummariseClass(records, Module1::ClassColumns::ByTitle,
                                    Module1::DatesOf(records), Module1::KindsOfSettingsTitles());
        const QStringList rows =
            Module1::ClassCsvText(grid, records, Module1::DatesOf(records)).split("\r\n");
        QCOMPARE(rows.mid(1), (QStringList{"番号,名前,たしざん　５まで 回数,たしざん　５まで 平均,"
                                           "たしざん　５まで しるし,たしざん　５まで さいご,"
                                           "百ます　たしざん 回数,百ます　たしざん 平均(秒),"
                                           "百ます　たしざん ベスト(秒),百ます　たしざん しるし,"
                                           "百ます　たしざん さいご",
                                           "4,えんどう　めい,0,,,,3,100,110,,80こ60秒",
                                           "12,おおの　りく,1,70.0,○,70てん,1,60,,,80こ60秒", ""}));
    }

    // Further folders merged honestly: a copy, a backup, a machine copied from this one and the
    // same folder under another path count each drill once; a folder whose own list gives a
    // number another child has that number left out, and finds our child by name; records of
    // children not on this list are counted with the folder; a missing folder is told.
    void furtherFoldersMergeHonestly() {
        QTemporaryDir copy;
        QTemporaryDir backup;
        QTemporaryDir machine;
        QTemporaryDir other;
        const QString add = QStringLiteral("たしざん　５まで");
        QStringList nine;
        for (int day = 1; day <= 9; ++day) {
            nine << Line(qPrintable(QStringLiteral("10-%1-2026").arg(day, 2, 10, QChar(u'0'))), add,
                         QStringLiteral("%1てん").arg(day * 10));
        }
        WriteChild(dir_->path(), 4, nine);
        WriteChild(copy.path(), 4, nine);
        WriteChild(backup.path(), 4, nine.mid(0, 5));
        WriteChild(machine.path(), 4,
                   nine.mid(0, 3) + QStringList{Line("10-20-2026", add, "5てん")});
        QVERIFY(QFile::link(dir_->path(), copy.path() + QStringLiteral("/same")));
        // The other machine's list: 4 is someone else there; our 12 is its 8; 36 to 40 are none
        // of ours.
        TestSupport::WriteBytes(
            other.filePath(Module1::kClassListFile),
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n4=さとう　ゆい\r\n8=おおの　りく\r\n")));
        WriteChild(other.path(), 4, {Line("10-30-2026", add, "0てん")});
        WriteChild(other.path(), 8, {Line("10-30-2026", add, "70てん")});
        for (int n = 36; n <= 40; ++n) {
            WriteChild(other.path(), n, {Line("10-30-2026", add, "50てん")});
        }
        std::vector<Module1::FolderNote> notes;
        int repeated = 0;
        const auto records = Module1::ReadClassRecordsOf(kTwo,
                                                         {dir_->path(), copy.path(), backup.path(),
                                                          machine.path(), copy.path() + "/same",
                                                          other.path(), other.path() + "/gone"},
                                                         &notes, &repeated);
        QCOMPARE(Results(records[0]).size(), 10);
        QCOMPARE(Results(records[0]).last(), QStringLiteral("5てん"));
        QCOMPARE(repeated, 9 + 5 + 3 + 9);
        QCOMPARE(Results(records[1]), QStringList{QStringLiteral("70てん")});
        QCOMPARE(notes.size(), std::size_t{7});
        QCOMPARE(notes[5].otherChild, QList<int>{4});
        QCOMPARE(notes[5].unlisted, (QList<int>{36, 37, 38, 39, 40}));
        QVERIFY(notes[1].unlisted.isEmpty() && notes[1].otherChild.isEmpty());
        QVERIFY(notes[6].missing);
        QVERIFY(!notes[5].missing);
    }

    // The numbers with a record are found name by name: whatever else a classmate puts in
    // seiseki/ is not looked at (a flood of names costs nothing), and anything in a record's
    // place is a record to tell of; the moves of 名簿設定 find a child's files the same way.
    void numbersWithRecordsAreFoundByName() {
        const QString children = dir_->file(Module1::kChildRecordFolder);
        QVERIFY(QDir().mkpath(children));
        const auto at = [&children](const char* name) {
            return QFile::encodeName(children + u'/' + QLatin1String(name));
        };
        TestSupport::WriteBytes(QString::fromLocal8Bit(at("01.txt")), "x\r\n");
        QCOMPARE(::mkfifo(at("03.txt").constData(), 0600), 0);
        QVERIFY(QDir().mkdir(QString::fromLocal8Bit(at("05.txt"))));
        QCOMPARE(::symlink("01.txt", at("07.txt").constData()), 0);
        TestSupport::WriteBytes(QString::fromLocal8Bit(at("09-kotae.csv")), "x\r\n");
        for (const char* name : {"100.txt", "1.txt", "0x.txt", "00.txt", "11.txt.bak"}) {
            TestSupport::WriteBytes(QString::fromLocal8Bit(at(name)), "x\r\n");
        }
        for (int i = 0; i < 2000; ++i) {
            TestSupport::WriteBytes(children + QStringLiteral("/z%1").arg(i), {});
        }
        QCOMPARE(Module1::ReadFolderFacts(dir_->path()).withRecords, (QList<int>{1, 3, 5, 7}));
        QCOMPARE(Module1::NumbersWithRecords(dir_->path()), (QSet<int>{1, 7, 9}));
    }

    // さいご is the latest drill: a day's lines of two folders stand in the order their files
    // were last written, whatever the order of the folders.
    void theLatestIsOfTheFileWrittenLast() {
        QTemporaryDir other;
        const QString add = QStringLiteral("たしざん　５まで");
        WriteChild(dir_->path(), 4, {Line("10-02-2026", add, "100てん")});
        WriteChild(other.path(), 4, {Line("10-02-2026", add, "10てん")});
        const QDateTime day(QDate(2026, 10, 2), QTime(14, 27, 0));
        const auto touch = [](const QString& folder, const QDateTime& when) {
            QFile file(QDir(folder).filePath(Module1::ChildRecordFileName(4)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        };
        touch(other.path(), day.addSecs(30));
        touch(dir_->path(), day.addSecs(58));
        auto records = Module1::ReadClassRecordsOf(kTwo, {dir_->path(), other.path()});
        auto grid = Module1::SummariseClass(records, Module1::ClassColumns::ByTitle, {}, {});
        QCOMPARE(grid.cells[0][0].latestResult, QStringLiteral("100てん"));
        touch(other.path(), day.addSecs(90));
        records = Module1::ReadClassRecordsOf(kTwo, {dir_->path(), other.path()});
        grid = Module1::SummariseClass(records, Module1::ClassColumns::ByTitle, {}, {});
        QCOMPARE(grid.cells[0][0].latestResult, QStringLiteral("10てん"));
    }

    // A counting drill left at once stays in the record but is no result: out of the mean, the
    // latest result and the chart, and counted apart as opened.
    void aDrillLeftAtOnceIsNoResult() {
        const QString count = QStringLiteral("かぞえよう");
        const QString tally = QStringLiteral("いくつ　せいれつ");
        WriteChild(dir_->path(), 4,
                   {Line("10-01-2026", count, "12かい"), Line("10-02-2026", count, "0かい"),
                    Line("10-01-2026", tally,
                         QStringLiteral("3しょう 1ぱい （かぞえ間違えた数字は 4　）")),
                    Line("10-02-2026", tally,
                         QStringLiteral("0しょう 0ぱい （かぞえ間違えた数字は 　）"))});
        const auto records = Module1::ReadClassRecordsOf(kTwo, {dir_->path()});
        const auto grid = Module1::SummariseClass(records, Module1::ClassColumns::ByTitle, {},
                                                  Module1::KindsOfSettingsTitles());
        for (const Module1::TitleFigures& cell : grid.cells[0]) {
            QCOMPARE(cell.drills, 1);
            QCOMPARE(cell.opened, 1);
            QCOMPARE(
                Module1::CellLines(records[0], cell.title, Module1::ClassColumns::ByTitle, {}, {})
                    .size(),
                std::size_t{1});
        }
        QCOMPARE(Module1::FigureOf(grid.cells[0][0]).text, QStringLiteral("12.0"));
        QCOMPARE(grid.cells[0][0].latestResult, QStringLiteral("12かい"));
        QCOMPARE(Module1::FigureOf(grid.cells[0][1]).text, QStringLiteral("75%"));
        QVERIFY(grid.cells[0][1].latestResult.startsWith(QStringLiteral("3しょう")));
    }

    void furtherFoldersAreKeptHere() {
        QTemporaryDir a;
        QTemporaryDir b;
        // No file: this folder alone.
        QCOMPARE(Module1::AllRecordFolders(dir_->path()), QStringList{dir_->path()});
        // This folder, and a folder twice over another spelling, are read once.
        QVERIFY(Module1::SaveRecordFolders(dir_->path(),
                                           {a.path(), dir_->path(), b.path(), a.path() + u'/'}) ==
                Module1::IniWriteResult::Ok);
        QCOMPARE(Module1::LoadRecordFolders(dir_->path()), (QStringList{a.path(), b.path()}));
        QCOMPARE(Module1::AllRecordFolders(dir_->path()),
                 (QStringList{dir_->path(), a.path(), b.path()}));
        QCOMPARE(TestSupport::ReadBytes(dir_->file(Module1::kRecordFoldersFile)),
                 TestSupport::Cp932(QStringLiteral("[フォルダ]\r\n1=%1\r\n2=%2\r\n3=%3\r\n4=%4\r\n")
                                        .arg(a.path(), dir_->path(), b.path(), a.path() + u'/')));
        QVERIFY(Module1::SaveRecordFolders(dir_->path(), {QStringLiteral("/mnt/☃")}) ==
                Module1::IniWriteResult::Unencodable);
        QCOMPARE(Module1::LoadRecordFolders(dir_->path()), (QStringList{a.path(), b.path()}));
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(TestClassSummary)
#include "test_class_summary.moc"
