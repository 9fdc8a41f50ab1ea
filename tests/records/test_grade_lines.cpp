// Reading the grade record back: the three line formats as the record writes them, lines in no
// format counted and skipped, a file followed as it grows, the figures per title and the CSV.

#include "files/cp932.h"
#include "records/drill_log.h"
#include "records/grade_csv.h"
#include "records/grade_figures.h"
#include "records/grade_file_reader.h"
#include "records/grade_kinds.h"
#include "records/grade_line.h"
#include "records/grade_parse.h"
#include "records/grade_record.h"
#include "records/squares_line.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"

#include <QDir>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using Module1::GradeLine;
using Module1::LineKind;
using TestSupport::Cp932;

namespace {

QString Pad(const QString& text, int width) {
    return Module1::FixedWidth(text, width);
}

QString DrillLine(const QString& date, const QString& title, const QString& result) {
    return Pad(date, 15) + Pad(title, 25) + u'\t' + result;
}

void Append(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(Cp932(text));
}

} // namespace

class TestGradeLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesAsTheRecordWritesThem();
    void lineFormats_data();
    void lineFormats();
    void otherLinesAreCountedNeverFatal();
    void followsTheFileAsItGrows();
    void startsOverWhenTheFileIsReplaced();
    void startsOverWhenTheFileIsNotTheOneRead_data();
    void startsOverWhenTheFileIsNotTheOneRead();
    void unfinishedLastLineIsReadOnceSettled();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void overlongLineIsCountedNotHeld();
    void figuresPerTitle();
    void squaresLinesHoldTheRightAndTheTime_data();
    void squaresLinesHoldTheRightAndTheTime();
    void squaresFiguresAreTimes();
    void csvHasAHeaderAndQuotes();
    void csvKeepsFormulasAsText_data();
    void csvKeepsFormulasAsText();
    void kindOfALine();
    void aChangedCopyLeavesTheLinesAlone();
};

void TestGradeLines::linesAsTheRecordWritesThem() {
    TestSupport::TestAppDir dir;
    Module1::SetTodayForTesting(QDate(2026, 10, 26));
    Module1::SetTitles[2] =
        QStringLiteral("いちねんせいのたしざんくりあがりなしとくりあがりありのまとめ");
    Module1::CurrentSet = 2;
    Module1::SetParams[Module1::kRowKind][2] = Module1::kKindSubtraction;
    Module1::LastScore = 94;
    QVERIFY(Module1::LogScore());
    Module1::LastScore = 100;
    QVERIFY(Module1::LogScore());
    Module1::StoreGradeDate(Module1::GradeDateText());
    Module1::StoreGradeTitle(QStringLiteral("かぞえよう"));
    Module1::StoreGradeScore(QStringLiteral("12かい"));
    QVERIFY(Module1::AppendGradeRecord());
    Module1::StoreGradeTitle(QStringLiteral("いくつ　らんだむ"));
    QVERIFY(Module1::AppendGradeText(QStringLiteral("7しょう 3ぱい （かぞえ間違えた数字は 4　）")));
    QVERIFY(Module1::LogGenerationError());
    Module1::SetTodayForTesting({});

    Module1::GradeFileReader reader(dir.file(QStringLiteral("seiseki.txt")));
    QVERIFY(reader.Read());
    const auto& lines = reader.Lines().lines;
    QCOMPARE(reader.Lines().unreadable, 0);
    QCOMPARE(lines.size(), std::size_t{5});
    const QString cut = QStringLiteral("いちねんせいのたしざんくりあがりなしとくりあがりあ");
    QCOMPARE(lines[0].Kind(), LineKind::Score);
    QCOMPARE(lines[0].Date(), QDate(2026, 10, 26));
    QCOMPARE(lines[0].Title(), cut);
    QCOMPARE(lines[0].Value(), 94);
    QCOMPARE(lines[0].Result(), QStringLiteral("94てん"));
    QCOMPARE(lines[1].Value(), 100);
    QCOMPARE(lines[2].Kind(), LineKind::Count);
    QCOMPARE(lines[2].Value(), 12);
    QCOMPARE(lines[3].Kind(), LineKind::Text);
    QCOMPARE(lines[3].Title(), QStringLiteral("いくつ　らんだむ"));
    QCOMPARE(lines[3].Value(), 7);
    QCOMPARE(lines[3].Losses(), 3);
    QCOMPARE(lines[4].Kind(), LineKind::GenerationError);
    QCOMPARE(lines[4].KindName(), QStringLiteral("ひきざん"));
    QCOMPARE(lines[4].Set(), 2);
    // The error line holds the whole title, not the cut one.
    QCOMPARE(lines[4].Title(), Module1::SetTitles[2]);
}

void TestGradeLines::lineFormats_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("result");
    const QString d = QStringLiteral("10-26-2003");
    const int score = int(LineKind::Score);
    const int text = int(LineKind::Text);
    const int error = int(LineKind::GenerationError);
    QTest::newRow("score 0") << DrillLine(d, "たし", Pad("0てん", 8)) << true << score << "たし"
                             << 0 << "0てん";
    QTest::newRow("negative score")
        << DrillLine(d, "たし", "-4てん") << true << score << "たし" << -4 << "-4てん";
    QTest::newRow("score without padding")
        << DrillLine(d, "a", "90てん") << true << score << "a" << 90 << "90てん";
    QTest::newRow("empty title") << DrillLine(d, "", "90てん") << true << score << "" << 90
                                 << "90てん";
    QTest::newRow("text without tally")
        << DrillLine(d, "t", "よくできました") << true << text << "t" << -1 << "よくできました";
    QTest::newRow("how-many with its misses")
        << DrillLine(d, "いくつ", "3しょう 2ぱい （かぞえ間違えた数字は  7 5　）") << true << text
        << "いくつ" << 3 << "3しょう 2ぱい （かぞえ間違えた数字は  7 5　）";
    QTest::newRow("unit without number")
        << DrillLine(d, "t", "てん") << true << text << "t" << -1 << "てん";
    QTest::newRow("title with 」")
        << d + "   たしざん 5 「a」b」 で、問題作成エラーが発生しました。設定を確認してください"
        << true << error << "a」b" << -1 << "問題作成エラー";
    QTest::newRow("error, unknown kind")
        << d + "   わりざん 5 「a」 で、問題作成エラーが発生しました。設定を確認してください"
        << false << 0 << "" << 0 << "";
    QTest::newRow("error, tail cut")
        << d + "   たしざん 5 「a」 で、問題作成エラー" << false << 0 << "" << 0 << "";
    QTest::newRow("month 13") << DrillLine("13-01-2003", "a", "90てん") << false << 0 << "" << 0
                              << "";
    QTest::newRow("day-month-year")
        << DrillLine("26-10-2003", "a", "90てん") << false << 0 << "" << 0 << "";
    QTest::newRow("full-width digits in date")
        << DrillLine("１0-26-2003", "a", "90てん") << false << 0 << "" << 0 << "";
    const int squares = int(LineKind::Squares);
    QTest::newRow("squares") << DrillLine(d, "百ます　たしざん", "98こ125秒") << true << squares
                             << "百ます　たしざん" << 125 << "98こ125秒";
    QTest::newRow("squares without its unit")
        << DrillLine(d, "百ます　ひきざん", "100こ1234") << true << squares << "百ます　ひきざん"
        << 1234 << "100こ1234";
    QTest::newRow("squares in 0 seconds")
        << DrillLine(d, "x", Pad("0こ0秒", 8)) << true << squares << "x" << 0 << "0こ0秒";
    QTest::newRow("squares, clock time")
        << DrillLine(d, "x", "98こ2:05") << true << text << "x" << -1 << "98こ2:05";
    QTest::newRow("squares, no time")
        << DrillLine(d, "x", "98こ秒") << true << text << "x" << -1 << "98こ秒";
    QTest::newRow("squares, full-width digits")
        << DrillLine(d, "x", "９8こ125秒") << true << text << "x" << -1 << "９8こ125秒";
    QTest::newRow("squares, signed")
        << DrillLine(d, "x", "-1こ125秒") << true << text << "x" << -1 << "-1こ125秒";
    QTest::newRow("tab in the wrong place") << d + "     a\t90てん" << false << 0 << "" << 0 << "";
    QTest::newRow("empty") << QString() << false << 0 << "" << 0 << "";
}

void TestGradeLines::lineFormats() {
    QFETCH(QString, line);
    QFETCH(bool, readable);
    const std::optional<GradeLine> parsed = Module1::ParseGradeLine(line);
    QCOMPARE(parsed.has_value(), readable);
    if (!readable) {
        return;
    }
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, value);
    QFETCH(QString, result);
    QCOMPARE(int(parsed->Kind()), kind);
    QCOMPARE(parsed->Date(), QDate(2003, 10, 26));
    QCOMPARE(parsed->Title(), title);
    QCOMPARE(parsed->Value(), value);
    QCOMPARE(parsed->Result(), result);
}

// The drill's line as it is written and read back: the number right and the time within the
// result's eight characters, the unit dropped only where they would not fit.
void TestGradeLines::squaresLinesHoldTheRightAndTheTime_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("readSeconds");
    QTest::newRow("a first grader") << 87 << 754 << "87こ754秒" << 754;
    QTest::newRow("all right, quick") << 100 << 95 << "100こ95秒" << 95;
    QTest::newRow("all right, slow") << 100 << 1234 << "100こ1234" << 1234;
    QTest::newRow("nothing right") << 0 << 3 << "0こ3秒" << 3;
    QTest::newRow("past the clock's end") << 99 << 20000 << "99こ9999秒" << 9999;
}

void TestGradeLines::squaresLinesHoldTheRightAndTheTime() {
    QFETCH(int, right);
    QFETCH(int, seconds);
    QFETCH(QString, result);
    QFETCH(int, readSeconds);
    TestSupport::TestAppDir dir;
    Module1::SetTodayForTesting(QDate(2026, 10, 26));
    const QString title = Module1::SquaresTitle(Module1::kSquareSizes[0], Module1::kDrillKinds[0]);
    QCOMPARE(title, QStringLiteral("百ます　たしざん"));
    QVERIFY(Module1::LogSquaresAs(title, right, seconds));
    Module1::SetTodayForTesting({});
    const QByteArray bytes = TestSupport::ReadBytes(dir.file(QStringLiteral("seiseki.txt")));
    QCOMPARE(Module1::DecodeCp932(bytes),
             DrillLine(QStringLiteral("10-26-2026"), title, Pad(result, 8)) + "\r\n");

    Module1::GradeFileReader reader(dir.file(QStringLiteral("seiseki.txt")));
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{1});
    const GradeLine& line = reader.Lines().lines.front();
    QCOMPARE(line.Kind(), LineKind::Squares);
    QCOMPARE(line.Right(), right);
    QCOMPARE(line.Value(), readSeconds);
    QCOMPARE(line.Losses(), -1);
    QCOMPARE(Module1::KindOfLine(line, {}), QStringLiteral("たしざん"));
}

// Per square the mean time and the best of the times with nine in ten right; a quick square of
// guesses is no best.
void TestGradeLines::squaresFiguresAreTimes() {
    const QString d = QStringLiteral("10-26-2003");
    const QString title = QStringLiteral("25ます　かけざん");
    std::vector<GradeLine> lines;
    for (const QString& result : {QStringLiteral("25こ100秒"), QStringLiteral("10こ20秒"),
                                  QStringLiteral("23こ80秒"), QStringLiteral("22こ40秒")}) {
        lines.push_back(*Module1::ParseGradeLine(DrillLine(d, title, result)));
    }
    const std::vector<Module1::TitleFigures> figures = Module1::FiguresByTitle(lines);
    QCOMPARE(figures.size(), std::size_t{1});
    const Module1::TitleFigures& f = figures.front();
    QVERIFY(f.timed);
    QCOMPARE(f.drills, 4);
    QCOMPARE(f.mean, 60.0);
    QCOMPARE(f.best, 80);
    QCOMPARE(Module1::MeanTextOf(f), QStringLiteral("1:00"));
    QCOMPARE(Module1::BestTextOf(f), QStringLiteral("1:20"));
    QCOMPARE(f.latestResult, QStringLiteral("22こ40秒"));

    // The CSV's number is the seconds.
    std::vector<const GradeLine*> shown{&lines.front()};
    QVERIFY(Module1::CsvText(shown, [](const GradeLine&) {
                return QStringLiteral("かけざん");
            }).endsWith(QStringLiteral("25ます　かけざん,25こ100秒,100,\r\n")));

    // A score title is no time.
    const std::vector<GradeLine> scores{*Module1::ParseGradeLine(DrillLine(d, "a", "85てん"))};
    const Module1::TitleFigures score = Module1::FiguresByTitle(scores).front();
    QVERIFY(!score.timed);
    QCOMPARE(score.best, -1);
    QCOMPARE(Module1::MeanTextOf(score), QStringLiteral("85.0"));
    QCOMPARE(Module1::BestTextOf(score), QString());
}

void TestGradeLines::otherLinesAreCountedNeverFatal() {
    Module1::GradeLines lines;
    QByteArray junk("\x81\x81\xff\xfe garbage\r\n\r\n");
    junk += Cp932(DrillLine("10-26-2003", "a", "90てん") + "\r\n");
    junk += QByteArray("\0\0\0\r\n", 5);
    junk += Cp932(DrillLine("10-27-2003", "a", "80てん")); // no line end at all
    Module1::ParseGradeText(Module1::DecodeCp932(junk), lines);
    QCOMPARE(lines.lines.size(), std::size_t{2});
    QCOMPARE(lines.unreadable, 3);

    // The fixture of real drills and a few damaged lines.
    Module1::GradeFileReader reader(
        QStringLiteral(SANSU_SOURCE_DIR "/tests/data/seiseki_fixture.txt"));
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{10});
    QCOMPARE(reader.Lines().unreadable, 3);
}

void TestGradeLines::followsTheFileAsItGrows() {
    TestSupport::TestAppDir dir;
    const QString path = dir.file(QStringLiteral("seiseki.txt"));
    Module1::GradeFileReader reader(path);
    QVERIFY(reader.Read()); // the file is there, empty
    QVERIFY(reader.Exists());
    QVERIFY(reader.Lines().lines.empty());
    QVERIFY(!reader.Read());
    Append(path,
           DrillLine("10-26-2003", "a", "90てん") + "\r\n" + DrillLine("10-26-2003", "b", "8"));
    QVERIFY(reader.Read());
    // The second line has no end yet: it is still being written.
    QCOMPARE(reader.Lines().lines.size(), std::size_t{1});
    QCOMPARE(reader.Lines().unreadable, 0);
    Append(path, "0てん\r\n");
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
    QCOMPARE(reader.Lines().lines[1].Value(), 80);
    QVERIFY(!reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
}

void TestGradeLines::startsOverWhenTheFileIsReplaced() {
    TestSupport::TestAppDir dir;
    const QString path = dir.file(QStringLiteral("seiseki.txt"));
    Append(path, DrillLine("10-26-2003", "a", "90てん") + "\r\n" +
                     DrillLine("10-27-2003", "a", "80てん") + "\r\n");
    Module1::GradeFileReader reader(path);
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
    TestSupport::WriteBytes(path, Cp932(DrillLine("11-01-2003", "c", "70てん") + "\r\n"));
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{1});
    QCOMPARE(reader.Lines().lines[0].Title(), QStringLiteral("c"));
    QVERIFY(QFile::remove(path));
    QVERIFY(reader.Read());
    QVERIFY(!reader.Exists());
    QVERIFY(reader.Lines().lines.empty());
}

void TestGradeLines::startsOverWhenTheFileIsNotTheOneRead_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("renamed"); // a new file renamed over it, as editors save
    const QString a = DrillLine("10-26-2003", "a", "90てん") + "\r\n";
    const QString b = DrillLine("10-27-2003", "b", "80てん") + "\r\n";
    const QString fixed = DrillLine("10-26-2003", "a", "95てん") + "\r\n";
    const QString longer = DrillLine("10-26-2003", "a", "100てん") + "\r\n";
    QTest::newRow("corrected in place, same size") << a + b << fixed + b << false;
    QTest::newRow("corrected, same size, renamed over") << a + b << fixed + b << true;
    QTest::newRow("corrected, longer, renamed over") << a + b << longer + b << true;
    QTest::newRow("corrected in place, then a line added") << a + b << fixed + b + a << false;
    QTest::newRow("shorter, renamed over") << a + b << fixed << true;
}

void TestGradeLines::startsOverWhenTheFileIsNotTheOneRead() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, renamed);
    TestSupport::TestAppDir dir;
    const QString path = dir.file(QStringLiteral("seiseki.txt"));
    TestSupport::WriteBytes(path, Cp932(before));
    Module1::GradeFileReader reader(path);
    QVERIFY(reader.Read());
    const int generation = reader.Generation();
    if (renamed) {
        const QString edited = dir.file(QStringLiteral("edited"));
        TestSupport::WriteBytes(edited, Cp932(after));
        QVERIFY(::rename(QFile::encodeName(edited).constData(),
                         QFile::encodeName(path).constData()) == 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite)); // no truncation: the same file, rewritten
        file.write(Cp932(after));
    }
    QVERIFY(reader.Read());
    QVERIFY(reader.Generation() != generation);
    Module1::GradeLines expected;
    Module1::ParseGradeText(after, expected);
    QCOMPARE(reader.Lines().lines.size(), expected.lines.size());
    for (std::size_t i = 0; i < expected.lines.size(); ++i) {
        QCOMPARE(reader.Lines().lines[i].Result(), expected.lines[i].Result());
    }
    QVERIFY(!reader.Read());
}

void TestGradeLines::unfinishedLastLineIsReadOnceSettled() {
    TestSupport::TestAppDir dir;
    const QString path = dir.file(QStringLiteral("seiseki.txt"));
    qint64 now = 5000;
    Module1::GradeFileReader reader(path);
    reader.SetClock([&now] { return now; });
    Append(path,
           DrillLine("10-26-2003", "a", "90てん") + "\r\n" + DrillLine("10-27-2003", "b", "8"));
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{1});
    QVERIFY(reader.HasPendingLine());
    now += Module1::GradeFileReader::kSettleMs - 1;
    QVERIFY(!reader.Read()); // perhaps still being written
    now += 1;
    QVERIFY(reader.Read()); // the file stood still long enough: the line is whole as it is
    QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
    QCOMPARE(reader.Lines().lines[1].Result(), QStringLiteral("8"));
    QVERIFY(!reader.HasPendingLine());
    QVERIFY(!reader.Read());
    // It went on after all: read again as it now stands, not as a second line.
    Append(path, "0てん\r\n");
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
    QCOMPARE(reader.Lines().lines[1].Value(), 80);
    QCOMPARE(reader.Lines().unreadable, 0);
}

void TestGradeLines::onlyRegularFilesAreRead_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("state");
    QTest::newRow("FIFO") << "fifo" << int(Module1::RecordState::NotRegular);
    QTest::newRow("link to /dev/zero") << "zero" << int(Module1::RecordState::NotRegular);
    QTest::newRow("folder") << "folder" << int(Module1::RecordState::NotRegular);
    QTest::newRow("sparse 40 GB") << "sparse" << int(Module1::RecordState::TooLarge);
    QTest::newRow("missing") << "missing" << int(Module1::RecordState::Missing);
}

void TestGradeLines::onlyRegularFilesAreRead() {
    QFETCH(QString, what);
    QFETCH(int, state);
    TestSupport::TestAppDir dir;
    const QString path = dir.file(QStringLiteral("seiseki.txt"));
    Module1::GradeFileReader reader(path);
    Append(path, DrillLine("10-26-2003", "a", "90てん") + "\r\n");
    QVERIFY(reader.Read());
    QVERIFY(QFile::remove(path));
    const QByteArray name = QFile::encodeName(path);
    if (what == "fifo") {
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    } else if (what == "zero") {
        QVERIFY(::symlink("/dev/zero", name.constData()) == 0);
    } else if (what == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (what == "sparse") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (!file.resize(40LL * 1024 * 1024 * 1024)) {
            QSKIP("this file system takes no sparse 40 GB file");
        }
    }
    // Returns at once, without waiting for a writer or reading an endless device.
    QVERIFY(reader.Read());
    QCOMPARE(int(reader.State()), state);
    QVERIFY(!reader.Exists());
    QVERIFY(reader.Lines().lines.empty());
    QVERIFY(!reader.Read());
}

void TestGradeLines::overlongLineIsCountedNotHeld() {
    TestSupport::TestAppDir dir;
    const QString path = dir.file(QStringLiteral("seiseki.txt"));
    QByteArray bytes = Cp932(DrillLine("10-26-2003", "a", "90てん") + "\r\n");
    bytes += QByteArray(3 * 1024 * 1024, '\0') + "\r\n";
    bytes += Cp932(DrillLine("10-27-2003", "a", "80てん") + "\r\n");
    TestSupport::WriteBytes(path, bytes);
    Module1::GradeFileReader reader(path);
    QVERIFY(reader.Read());
    QCOMPARE(reader.Lines().lines.size(), std::size_t{2});
    QCOMPARE(reader.Lines().unreadable, 1);
    QCOMPARE(reader.Lines().lines[1].Value(), 80);
}

void TestGradeLines::figuresPerTitle() {
    Module1::GradeFileReader reader(
        QStringLiteral(SANSU_SOURCE_DIR "/tests/data/seiseki_fixture.txt"));
    QVERIFY(reader.Read());
    const auto figures = Module1::FiguresByTitle(reader.Lines().lines);
    QCOMPARE(figures.size(), std::size_t{4}); // the error line's title is no drill
    QCOMPARE(figures[0].title, QStringLiteral("たしざん　１０まで"));
    QCOMPARE(figures[0].drills, 4);
    QCOMPARE(figures[0].mean, (80 + 90 + 96 + 100) / 4.0);
    QCOMPARE(figures[0].latestResult, QStringLiteral("100てん"));
    QCOMPARE(figures[1].title, QStringLiteral("ひきざん　５まで"));
    QCOMPARE(figures[1].mean, 79.0);
    QCOMPARE(figures[2].title, QStringLiteral("かぞえよう"));
    QCOMPARE(figures[2].latestResult, QStringLiteral("12かい"));
    QCOMPARE(figures[3].drills, 2);
    QCOMPARE(figures[3].mean, 8.5); // the wins
    QCOMPARE(Module1::TitlesOf(reader.Lines().lines).size(), 4);
}

void TestGradeLines::csvHasAHeaderAndQuotes() {
    GradeLine plain;
    plain.SetDate(QDate(2003, 10, 26));
    plain.SetTitle(QStringLiteral("たしざん"));
    plain.SetResult(QStringLiteral("90てん"));
    GradeLine awkward = plain;
    awkward.SetTitle(QStringLiteral("a,\"b\""));
    const QString csv =
        Module1::CsvText({&plain, &awkward}, [](const GradeLine&) { return QStringLiteral("k"); });
    QCOMPARE(csv, QStringLiteral("日付,種類,タイトル,結果,数値,ぱい\r\n"
                                 "2003-10-26,k,たしざん,90てん,-1,\r\n"
                                 "2003-10-26,k,\"a,\"\"b\"\"\",90てん,-1,\r\n"));
}

void TestGradeLines::csvKeepsFormulasAsText_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("row");
    const QString d = QStringLiteral("10-26-2003");
    QTest::newRow("score") << DrillLine(d, "たしざん", "90てん    ")
                           << "2003-10-26,k,たしざん,90てん,90,";
    QTest::newRow("count") << DrillLine(d, "かぞえよう", "12かい    ")
                           << "2003-10-26,k,かぞえよう,12かい,12,";
    QTest::newRow("how-many, misses kept")
        << DrillLine(d, "いくつ", "3しょう 2ぱい （かぞえ間違えた数字は 3 5　）")
        << "2003-10-26,k,いくつ,3しょう 2ぱい （かぞえ間違えた数字は 3 5　）,3,2";
    QTest::newRow("text without tally")
        << DrillLine(d, "t", "よくできました") << "2003-10-26,k,t,よくできました,,";
    QTest::newRow("= title") << DrillLine(d, "=1+2", "90てん") << "2003-10-26,k,'=1+2,90てん,90,";
    QTest::newRow("@ title") << DrillLine(d, "@SUM(A1:A9)", "90てん")
                             << "2003-10-26,k,'@SUM(A1:A9),90てん,90,";
    QTest::newRow("+ title") << DrillLine(d, "+1", "90てん") << "2003-10-26,k,'+1,90てん,90,";
    QTest::newRow("- title with a comma")
        << DrillLine(d, "-1,2", "90てん") << "2003-10-26,k,\"'-1,2\",90てん,90,";
    QTest::newRow("full-width ＝ title")
        << DrillLine(d, "＝1+2", "90てん") << "2003-10-26,k,'＝1+2,90てん,90,";
    QTest::newRow("negative score") << DrillLine(d, "a", "-4てん") << "2003-10-26,k,a,'-4てん,-4,";
    QTest::newRow("formula in a text")
        << DrillLine(d, "a", "=HYPERLINK(\"x\")") << "2003-10-26,k,a,\"'=HYPERLINK(\"\"x\"\")\",,";
}

void TestGradeLines::csvKeepsFormulasAsText() {
    QFETCH(QString, line);
    QFETCH(QString, row);
    const std::optional<GradeLine> parsed = Module1::ParseGradeLine(line);
    QVERIFY(parsed.has_value());
    const QString csv =
        Module1::CsvText({&*parsed}, [](const GradeLine&) { return QStringLiteral("k"); });
    QCOMPARE(csv.section(QStringLiteral("\r\n"), 1, 1), row);
}

void TestGradeLines::kindOfALine() {
    TestSupport::TestAppDir dir;
    Module1::LoadDrillSettings();
    const auto kinds = Module1::KindsOfSettingsTitles();
    Module1::GradeFileReader reader(
        QStringLiteral(SANSU_SOURCE_DIR "/tests/data/seiseki_fixture.txt"));
    QVERIFY(reader.Read());
    const auto& lines = reader.Lines().lines;
    QCOMPARE(Module1::KindOfLine(lines[0], kinds), QStringLiteral("たしざん"));
    QCOMPARE(Module1::KindOfLine(lines[2], kinds), QStringLiteral("ひきざん"));
    QCOMPARE(Module1::KindOfLine(lines[4], kinds), QStringLiteral("かず"));
    QCOMPARE(Module1::KindOfLine(lines[6], kinds), QStringLiteral("かけざん")); // the error line
    GradeLine unknown = lines[0];
    unknown.SetTitle(QStringLiteral("けされたもんだい"));
    QCOMPARE(Module1::KindOfLine(unknown, kinds), QStringLiteral("さんすう"));
    unknown.SetKind(LineKind::Count);
    QCOMPARE(Module1::KindOfLine(unknown, kinds), QStringLiteral("かず"));
}

// Lines of the same texts share what they hold: a change to one is a change to it alone, and
// numbers far beyond any drill's come back whole.
void TestGradeLines::aChangedCopyLeavesTheLinesAlone() {
    const QString text = DrillLine(QStringLiteral("10-26-2003"), QStringLiteral("いくつ"),
                                   QStringLiteral("3しょう 2ぱい"));
    const std::optional<GradeLine> first = Module1::ParseGradeLine(text);
    const std::optional<GradeLine> second = Module1::ParseGradeLine(text);
    QVERIFY(first && second);
    GradeLine copy = *first;
    copy.SetDate(QDate(2004, 2, 29));
    copy.SetTitle(QStringLiteral("ほか"));
    copy.SetResult(QStringLiteral("よくできました"));
    copy.SetValue(1'000'000);
    copy.SetLosses(-70'000);
    copy.SetKind(LineKind::Count);
    for (const GradeLine& line : {*first, *second}) {
        QCOMPARE(line.Date(), QDate(2003, 10, 26));
        QCOMPARE(line.Title(), QStringLiteral("いくつ"));
        QCOMPARE(line.Result(), QStringLiteral("3しょう 2ぱい"));
        QCOMPARE(line.Kind(), LineKind::Text);
        QCOMPARE(line.Value(), 3);
        QCOMPARE(line.Losses(), 2);
    }
    QCOMPARE(copy.Date(), QDate(2004, 2, 29));
    QCOMPARE(copy.Title(), QStringLiteral("ほか"));
    QCOMPARE(copy.Result(), QStringLiteral("よくできました"));
    QCOMPARE(copy.Kind(), LineKind::Count);
    QCOMPARE(copy.Value(), 1'000'000);
    QCOMPARE(copy.Losses(), -70'000);
    QVERIFY(copy.TitleId() != first->TitleId());
    QCOMPARE(second->TitleId(), first->TitleId());

    GradeLine error = *Module1::ParseGradeLine(
        QStringLiteral("10-26-2003   ひきざん 70000 「ひきざん」 "
                       "で、問題作成エラーが発生しました。設定を確認してください"));
    QCOMPARE(error.Set(), 70'000);
    QCOMPARE(error.KindName(), QStringLiteral("ひきざん"));
    QCOMPARE(error.Losses(), -1);
    QVERIFY(!error.SetKindName(QStringLiteral("わりざん")));
    QCOMPARE(error.KindName(), QString());
    QCOMPARE(GradeLine().Date(), QDate());
}

QTEST_GUILESS_MAIN(TestGradeLines)
#include "test_grade_lines.moc"
