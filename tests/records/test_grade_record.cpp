// The grade record's line formats, byte for byte, and how an unwritable file is met.

#include "records/grade_record.h"
#include "settings/settings_state.h"
#include "support/test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::Cp932;
using TestSupport::ReadBytes;
using TestSupport::TestAppDir;
using TestSupport::WriteBytes;

namespace {

QString Spaces(int count) {
    return QString(count, QLatin1Char(' '));
}

const QString kDate = QStringLiteral("10-26-2003");
const QString kLongTitle =
    QStringLiteral("いちねんせいのたしざんくりあがりなしとくりあがりありのまとめ");        // 30
const QString kCut = QStringLiteral("いちねんせいのたしざんくりあがりなしとくりあがりあ"); // 25

void UseTheDay() {
    Module1::SetTodayForTesting(QDate(2003, 10, 26));
}

void ExpectWarning() {
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^grade record not written")));
}

// Runs body in a child process whose files may not grow beyond fileLimit bytes (the state of a
// full disk, which binds the superuser too) and gives back the child's exit code.
pid_t InChild(rlim_t fileLimit, const std::function<int()>& body, int startSignal = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileLimit, fileLimit};
        if (fileLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(250);
        }
        if (startSignal >= 0) {
            char go = 0;
            (void)!read(startSignal, &go, 1); // one byte per child, sent when all exist
        }
        _exit(body());
    }
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

QString TaggedLine(char tag, int number) {
    return QString::fromLatin1("%1-%2").arg(QLatin1Char(tag)).arg(number);
}

} // namespace

class TestGradeRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scoreLine_data();
    void scoreLine();
    void countingGameLine();
    void textLine();
    void generationErrorLine_data();
    void generationErrorLine();
    void linesAreOnlyAppended();
    void unwritableRecordIsLeftAlone_data();
    void unwritableRecordIsLeftAlone();
    void characterWithoutCodePage932FormBecomesQuestionMark();
    void ownRecordIsMadeOnlyWhenAsked_data();
    void ownRecordIsMadeOnlyWhenAsked();
    void partLineIsCutBack_data();
    void partLineIsCutBack();
    void twoCopiesLeaveOnlyWholeLines_data();
    void twoCopiesLeaveOnlyWholeLines();
    void fixedWidthCountsCharacters_data();
    void fixedWidthCountsCharacters();
    void dateText_data();
    void dateText();
};

void TestGradeRecord::scoreLine_data() {
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::newRow("ninety, five-character title")
        << 90 << "たしざん１"
        << kDate + Spaces(5) + "たしざん１" + Spaces(20) + "\t90てん" + Spaces(4);
    QTest::newRow("hundred") << 100 << "たしざん１"
                             << kDate + Spaces(5) + "たしざん１" + Spaces(20) + "\t100てん" +
                                    Spaces(3);
    QTest::newRow("zero") << 0 << "たしざん１"
                          << kDate + Spaces(5) + "たしざん１" + Spaces(20) + "\t0てん" + Spaces(5);
    QTest::newRow("negative") << -4 << "T"
                              << kDate + Spaces(5) + "T" + Spaces(24) + "\t-4てん" + Spaces(4);
    QTest::newRow("long title cut to 25")
        << 84 << kLongTitle << kDate + Spaces(5) + kCut + "\t84てん" + Spaces(4);
    // A line break in a typed title would split the record's line; it is written as a blank.
    QTest::newRow("line break in title")
        << 70 << "a\r\nb" << kDate + Spaces(5) + "a  b" + Spaces(21) + "\t70てん" + Spaces(4);
    QTest::newRow("empty title") << 50 << "" << kDate + Spaces(30) + "\t50てん" + Spaces(4);
}

void TestGradeRecord::scoreLine() {
    QFETCH(int, score);
    QFETCH(QString, title);
    QFETCH(QString, line);
    TestAppDir dir;
    UseTheDay();
    Module1::SetTitles[3] = title;
    Module1::CurrentSet = 3;
    Module1::LastScore = static_cast<std::int16_t>(score);
    QVERIFY(Module1::LogScore());
    QCOMPARE(ReadBytes(dir.file("seiseki.txt")), Cp932(line) + "\r\n");
}

void TestGradeRecord::countingGameLine() {
    TestAppDir dir;
    UseTheDay();
    Module1::StoreGradeDate(Module1::GradeDateText());
    Module1::StoreGradeTitle(QStringLiteral("かぞえよう"));
    Module1::StoreGradeScore(QStringLiteral("12かい"));
    QVERIFY(Module1::AppendGradeRecord());
    const QString line = kDate + Spaces(5) + "かぞえよう" + Spaces(20) + "\t12かい" + Spaces(4);
    QCOMPARE(ReadBytes(dir.file("seiseki.txt")), Cp932(line) + "\r\n");
}

void TestGradeRecord::textLine() {
    TestAppDir dir;
    UseTheDay();
    Module1::StoreGradeDate(Module1::GradeDateText());
    Module1::StoreGradeTitle(kLongTitle);
    Module1::StoreGradeScore(QStringLiteral("99てん"));
    const QString text = QStringLiteral("  ○ 8  × 2  ");
    QVERIFY(Module1::AppendGradeText(text));
    QCOMPARE(ReadBytes(dir.file("seiseki.txt")),
             Cp932(kDate + Spaces(5) + kCut + "\t" + text) + "\r\n");
}

void TestGradeRecord::generationErrorLine_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    const QString closing =
        QStringLiteral("」 で、問題作成エラーが発生しました。設定を確認してください");
    QTest::newRow("subtraction set 3") << 2 << 3 << "T" << kDate + "   ひきざん 3 「T" + closing;
    QTest::newRow("long title whole")
        << 1 << 5 << kLongTitle << kDate + "   たしざん 5 「" + kLongTitle + closing;
    QTest::newRow("relation") << 3 << 1 << "かんけい１"
                              << kDate + "   かんけい 1 「かんけい１" + closing;
    QTest::newRow("multiplication") << 4 << 2 << "九九" << kDate + "   かけざん 2 「九九" + closing;
}

void TestGradeRecord::generationErrorLine() {
    QFETCH(int, kind);
    QFETCH(int, set);
    QFETCH(QString, title);
    QFETCH(QString, line);
    TestAppDir dir;
    UseTheDay();
    Module1::SetParams[Module1::kRowKind][static_cast<std::size_t>(set)] =
        static_cast<std::int16_t>(kind);
    Module1::SetTitles[static_cast<std::size_t>(set)] = title;
    Module1::CurrentSet = static_cast<std::int16_t>(set);
    QVERIFY(Module1::LogGenerationError());
    QCOMPARE(ReadBytes(dir.file("seiseki.txt")), Cp932(line) + "\r\n");
}

void TestGradeRecord::linesAreOnlyAppended() {
    TestAppDir dir;
    UseTheDay();
    const QByteArray before = Cp932(QStringLiteral("まえのぎょう")) + "\r\n";
    WriteBytes(dir.file("seiseki.txt"), before);
    Module1::SetTitles[1] = QStringLiteral("たしざん１");
    Module1::CurrentSet = 1;
    Module1::LastScore = 90;
    QVERIFY(Module1::LogScore());
    Module1::LastScore = 100;
    QVERIFY(Module1::LogScore());
    const QString head = kDate + Spaces(5) + "たしざん１" + Spaces(20) + "\t";
    QCOMPARE(ReadBytes(dir.file("seiseki.txt")), before + Cp932(head + "90てん" + Spaces(4)) +
                                                     "\r\n" + Cp932(head + "100てん" + Spaces(3)) +
                                                     "\r\n");
}

void TestGradeRecord::unwritableRecordIsLeftAlone_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("missing") << "missing";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("FIFO without a reader") << "fifo";
    QTest::newRow("FIFO with a reader") << "fifo read";
}

void TestGradeRecord::unwritableRecordIsLeftAlone() {
    QFETCH(QString, how);
    TestAppDir dir;
    const QString path = dir.file("seiseki.txt");
    const QByteArray before = "old line\r\n";
    WriteBytes(path, before);
    if (how == "missing") {
        QVERIFY(QFile::remove(path));
    } else if (how == "dangling link") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(dir.file("gone.txt"), path));
    } else if (how == "folder") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    } else if (how == "read-only") {
        if (geteuid() == 0) {
            QSKIP("permissions do not bind the superuser");
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    } else if (how == "disk full") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    }
    // A FIFO must not stop the program in open() nor swallow the line.
    int reader = -1;
    if (how.startsWith("fifo")) {
        QVERIFY(QFile::remove(path));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (how == "fifo read") {
            reader = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader >= 0);
        }
    }
    const auto closeReader = qScopeGuard([reader] {
        if (reader >= 0) {
            close(reader);
        }
    });
    Module1::SetTitles[1] = QStringLiteral("たしざん１");
    Module1::CurrentSet = 1;
    ExpectWarning();
    QVERIFY(!Module1::LogScore());
    ExpectWarning();
    QVERIFY(!Module1::LogGenerationError());
    if (how == "missing") {
        QVERIFY(!QFile::exists(path));
    } else if (how == "dangling link") {
        QVERIFY(!QFile::exists(dir.file("gone.txt")));
    } else if (how == "read-only") {
        QCOMPARE(ReadBytes(path), before);
    }
}

void TestGradeRecord::characterWithoutCodePage932FormBecomesQuestionMark() {
    TestAppDir dir;
    UseTheDay();
    Module1::SetTitles[1] = QStringLiteral("あ\U0001F600\u00E9い");
    Module1::CurrentSet = 1;
    Module1::LastScore = 90;
    QVERIFY(Module1::LogScore());
    const QString line = kDate + Spaces(5) + "あ？？い" + Spaces(21) + "\t90てん" + Spaces(4);
    QCOMPARE(ReadBytes(dir.file("seiseki.txt")), Cp932(line) + "\r\n");
}

void TestGradeRecord::ownRecordIsMadeOnlyWhenAsked_data() {
    QTest::addColumn<QString>("how");      // what is at the path before
    QTest::addColumn<bool>("create");      // createIfMissing
    QTest::addColumn<bool>("written");     // the line reached a file
    QTest::addColumn<QByteArray>("after"); // the file's bytes afterwards, if it is one
    const QByteArray line = Cp932(QStringLiteral("きょう　１０てん")) + "\r\n";
    QTest::newRow("missing, not asked to make it") << "missing" << false << false << QByteArray();
    QTest::newRow("missing, asked to make it") << "missing" << true << true << line;
    QTest::newRow("present, asked to make it")
        << "present" << true << true << QByteArray("old\r\n") + line;
    QTest::newRow("a link to nowhere is not made through")
        << "dangling link" << true << false << QByteArray();
}

// Each child's own record is made on its first line, in the private folder's mode; the class's
// record never is.
void TestGradeRecord::ownRecordIsMadeOnlyWhenAsked() {
    QFETCH(QString, how);
    QFETCH(bool, create);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    TestAppDir dir;
    QVERIFY(
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString path = dir.file("たろう.txt");
    if (how == "present") {
        WriteBytes(path, "old\r\n");
    } else if (how == "dangling link") {
        QVERIFY(QFile::link(dir.file("gone.txt"), path));
    }
    if (!written) {
        ExpectWarning();
    }
    QCOMPARE(Module1::AppendLineToFile(path, QStringLiteral("きょう　１０てん"), create), written);
    QVERIFY(!QFile::exists(dir.file("gone.txt")));
    if (written) {
        QCOMPARE(ReadBytes(path), after);
        if (how == "missing") {
            QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
        }
    } else if (how == "missing") {
        QVERIFY(!QFile::exists(path));
    }
}

void TestGradeRecord::partLineIsCutBack_data() {
    QTest::addColumn<int>("room"); // bytes the disk still takes; -1 for exactly the new line
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing written") << 0 << false;
    QTest::newRow("inside the date") << 4 << false;
    QTest::newRow("inside the title") << 20 << false;
    QTest::newRow("before the line end") << -2 << false;
    QTest::newRow("between CR and LF") << -3 << false;
    QTest::newRow("at the last line end") << -1 << true;
}

void TestGradeRecord::partLineIsCutBack() {
    QFETCH(int, room);
    QFETCH(bool, written);
    TestAppDir dir;
    UseTheDay();
    const QString path = dir.file("seiseki.txt");
    const QByteArray before = Cp932(QStringLiteral("まえのぎょう")) + "\r\n";
    WriteBytes(path, before);
    Module1::SetTitles[1] = QStringLiteral("たしざん１");
    Module1::CurrentSet = 1;
    Module1::LastScore = 90;
    const QByteArray line =
        Cp932(kDate + Spaces(5) + "たしざん１" + Spaces(20) + "\t90てん" + Spaces(4)) + "\r\n";
    // -2 stops just before CR LF, -3 between them.
    const qsizetype bytes = room == -1   ? line.size()
                            : room == -2 ? line.size() - 2
                            : room == -3 ? line.size() - 1
                                         : room;
    const int code = ExitCode(InChild(static_cast<rlim_t>(before.size() + bytes),
                                      [] { return Module1::LogScore() ? 0 : 1; }));
    QCOMPARE(code, written ? 0 : 1);
    QCOMPARE(ReadBytes(path), written ? before + line : before);
}

void TestGradeRecord::twoCopiesLeaveOnlyWholeLines_data() {
    QTest::addColumn<int>("lines");  // each copy appends this many
    QTest::addColumn<int>("room");   // in lines, -1 for no limit
    QTest::addColumn<int>("rounds"); // the full disk's race is repeated to meet its moment
    QTest::newRow("many lines at once") << 200 << -1 << 1;
    QTest::newRow("nearly full disk") << 12 << 5 << 25;
}

// Each copy's count of lines reported written must be the count of its lines in the file, and
// the file must hold whole lines only.
void TestGradeRecord::twoCopiesLeaveOnlyWholeLines() {
    QFETCH(int, lines);
    QFETCH(int, room);
    QFETCH(int, rounds);
    TestAppDir dir;
    UseTheDay();
    Module1::StoreGradeDate(Module1::GradeDateText());
    Module1::StoreGradeTitle(QStringLiteral("かぞえよう"));
    const QString head = kDate + Spaces(5) + "かぞえよう" + Spaces(20) + "\t";
    const QString path = dir.file("seiseki.txt");
    const qsizetype lineBytes = Cp932(head + TaggedLine('A', 10)).size() + 2;
    for (int round = 0; round < rounds; ++round) {
        WriteBytes(path, {});
        const rlim_t limit =
            room < 0 ? RLIM_INFINITY : static_cast<rlim_t>(room * lineBytes + lineBytes / 2);
        int start[2];
        QCOMPARE(pipe(start), 0);
        std::array<pid_t, 2> copies{};
        for (std::size_t c = 0; c < copies.size(); ++c) {
            const char tag = static_cast<char>('A' + c);
            copies[c] = InChild(
                limit,
                [tag, lines] {
                    int count = 0;
                    for (int i = 10; i < 10 + lines; ++i) {
                        count += Module1::AppendGradeText(TaggedLine(tag, i)) ? 1 : 0;
                    }
                    return count;
                },
                start[0]);
        }
        QCOMPARE(write(start[1], "go", 2), 2);
        close(start[0]);
        close(start[1]);
        const std::array<int, 2> reported{ExitCode(copies[0]), ExitCode(copies[1])};
        std::array<int, 2> found{};
        const QByteArray bytes = ReadBytes(path);
        QVERIFY2(bytes.isEmpty() || bytes.endsWith("\r\n"), "a torn last line");
        const QList<QByteArray> parts = bytes.split('\n');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const QByteArray tail = parts[i].mid(Cp932(head).size());
            QVERIFY2(parts[i].startsWith(Cp932(head)) && parts[i].endsWith('\r') &&
                         (tail.startsWith("A-") || tail.startsWith("B-")),
                     parts[i].constData());
            ++found[static_cast<std::size_t>(tail[0] - 'A')];
        }
        QCOMPARE(found[0], reported[0]);
        QCOMPARE(found[1], reported[1]);
        if (room < 0) {
            QCOMPARE(found[0] + found[1], 2 * lines);
        } else {
            QCOMPARE(found[0] + found[1], room);
        }
    }
}

void TestGradeRecord::fixedWidthCountsCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("field");
    QTest::newRow("padded") << "ab" << 5 << "ab   ";
    QTest::newRow("exact") << "abcde" << 5 << "abcde";
    QTest::newRow("cut") << "abcdefg" << 5 << "abcde";
    QTest::newRow("kana count one each") << "たしざん" << 6 << "たしざん  ";
    QTest::newRow("pair of surrogates is one") << "\U0001F600a" << 2 << "\U0001F600a";
    QTest::newRow("pair never split") << "a\U0001F600" << 1 << "a";
    QTest::newRow("empty") << "" << 3 << "   ";
}

void TestGradeRecord::fixedWidthCountsCharacters() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, field);
    QCOMPARE(Module1::FixedWidth(text, width), field);
}

void TestGradeRecord::dateText_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("two-digit month and day") << QDate(2003, 10, 26) << "10-26-2003";
    QTest::newRow("leading zeros") << QDate(2024, 1, 5) << "01-05-2024";
    QTest::newRow("end of year") << QDate(1999, 12, 31) << "12-31-1999";
}

void TestGradeRecord::dateText() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    Module1::SetTodayForTesting(date);
    QCOMPARE(Module1::GradeDateText(), text);
    QCOMPARE(Module1::GradeDateText(date), text);
    Module1::SetTodayForTesting({});
    QCOMPARE(Module1::Today(), QDate::currentDate());
}

QTEST_APPLESS_MAIN(TestGradeRecord)
#include "test_grade_record.moc"
