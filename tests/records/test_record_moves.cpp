// The children's records follow the children when a class list is saved: renumbered, swapped,
// removed, re-added, and a new child on a number that had records; moved lines go from one
// child's record to another's. Killed at any moment, a move leaves every line in one file, and
// whoever comes next finishes it so that the list and the files agree.
//
// The test runs itself as the mover: "test_record_moves --mover DIR" saves two lists of a class
// in turn (every child renumbered each time), "--liner DIR" moves a line from one child to
// another and back; each reports every finished move until it is killed.

#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/answer_record.h"
#include "records/child_record.h"
#include "records/grade_record.h"
#include "records/list_change.h"
#include "records/record_moves.h"
#include "records/squares_line.h"
#include "settings/children_folder.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/accounts.h"
#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::Cp932;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

const QDate kDay(2024, 5, 13);
// Every child of it moves at each save; a larger class makes only more of the same steps.
constexpr int kClassSize = 12;

QString Children() {
    return Module1::AppDir + Module1::kChildRecordFolder + u'/';
}

// "3=あおき" each.
std::vector<Module1::ClassMember> Members(const QStringList& entries) {
    std::vector<Module1::ClassMember> members;
    for (const QString& entry : entries) {
        if (entry != QStringLiteral("0")) {
            members.push_back({entry.section(u'=', 0, 0).toInt(), entry.section(u'=', 1)});
        }
    }
    return members;
}

Module1::SectionArray ListSections(const std::vector<Module1::ClassMember>& members) {
    std::vector<Module1::ClassListEntry> entries;
    for (const Module1::ClassMember& child : members) {
        entries.push_back({QString::number(child.number), child.name});
    }
    return {Module1::ClassListSection(entries)};
}

void SaveList(const std::vector<Module1::ClassMember>& members) {
    QCOMPARE(
        Module1::WriteIniSections(ListSections(members), Module1::AppDir + Module1::kClassListFile),
        Module1::IniWriteResult::Ok);
}

// Every file below seiseki/, by its path there, with what it holds.
QMap<QString, QByteArray> RecordFiles(const QString& dir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), ReadBytes(path));
    }
    return files;
}

// The plan's moves for rows "origin>now" ("0>35=あらい" for a new child), made.
std::vector<Module1::RecordMove> SaveRows(const QStringList& rows, QString* question = nullptr) {
    std::vector<Module1::ListRow> listRows;
    std::vector<Module1::ClassMember> now;
    for (const QString& row : rows) {
        const auto origin = Members({row.section(u'>', 0, 0)});
        const auto child = Members({row.section(u'>', 1)});
        listRows.push_back({origin.empty() ? Module1::ClassMember{} : origin.front(), child[0]});
        now.push_back(child[0]);
    }
    const QSet<int> withRecords = Module1::NumbersWithRecords(Module1::AppDir);
    const auto moves = Module1::PlanRecordMoves(
        Module1::LoadClassList(Module1::AppDir), listRows, withRecords, kDay,
        [](const QString& stem) { return Module1::AsideStemFree(Module1::AppDir, stem); });
    if (question != nullptr) {
        *question = Module1::RecordMovesQuestion(moves, listRows, withRecords);
    }
    if (Module1::SaveListMovingRecords(Module1::AppDir, ListSections(now),
                                       Module1::FilesMovesOf(moves)) !=
        Module1::RecordMoveResult::Ok) {
        qWarning("the save did not end well");
    }
    return moves;
}

// A class of kClassSize, child i at number i or, in the other list, kClassSize + 1 - i; each
// child's two files hold the child's name.
QString ChildName(int i) {
    return QStringLiteral("こ%1").arg(i);
}
int NumberOf(int i, int version) {
    return version == 0 ? i : kClassSize + 1 - i;
}
std::vector<Module1::ClassMember> ClassList(int version) {
    std::vector<Module1::ClassMember> members;
    for (int i = 1; i <= kClassSize; ++i) {
        members.push_back({NumberOf(i, version), ChildName(i)});
    }
    return members;
}

// Ends the process at the stop-th change a move makes, when stop is given.
void StopAtStep(int stop) {
    if (stop > 0) {
        Module1::SetMoveStepHookForTesting([stop, steps = 0]() mutable {
            if (++steps == stop) {
                std::_Exit(9);
            }
        });
    }
}

int RunMover(const QString& dir, int stop) {
    Module1::AppDir = Module1::WithTrailingSeparator(dir);
    StopAtStep(stop);
    for (;;) {
        const int version = Module1::LoadClassList(Module1::AppDir) == ClassList(0) ? 1 : 0;
        std::vector<Module1::ListRow> rows;
        for (int i = 1; i <= kClassSize; ++i) {
            rows.push_back(
                {{NumberOf(i, 1 - version), ChildName(i)}, {NumberOf(i, version), ChildName(i)}});
        }
        const auto moves = Module1::PlanRecordMoves(Module1::LoadClassList(Module1::AppDir), rows,
                                                    Module1::NumbersWithRecords(Module1::AppDir),
                                                    kDay, [](const QString&) { return true; });
        const bool ok = moves.size() == static_cast<std::size_t>(kClassSize) &&
                        Module1::SaveListMovingRecords(
                            Module1::AppDir, ListSections(ClassList(version)),
                            Module1::FilesMovesOf(moves)) == Module1::RecordMoveResult::Ok;
        const char done = ok ? 'w' : 'E';
        if (::write(STDOUT_FILENO, &done, 1) != 1 || !ok) {
            return 3;
        }
        if (stop > 0) {
            return 0;
        }
    }
}

QByteArray LineOf(int day, const QString& what) {
    return Module1::EncodeCp932(
               QStringLiteral("05-%1-2024     %2").arg(day, 2, 10, QChar(u'0')).arg(what))
        .value_or("");
}

// A hundred-square line of that day, 98 right.
QByteArray SquareOf(int day, const QString& kind, int seconds) {
    return Module1::EncodeCp932(
               QStringLiteral("05-%1-2024").arg(day, 2, 10, QChar(u'0')).leftJustified(15) +
               (QStringLiteral("百ます　") + kind).leftJustified(25) + u'\t' +
               Module1::SquaresResultText(98, seconds).leftJustified(8))
        .value_or("");
}

// An answer of the child's, given that day at that time, with its line end.
QByteArray AnswerOf(int day, const char* time, int child, const char* kind) {
    return QStringLiteral("2024-05-%1,%2,%3,%4,7,8,15,1,2.5\r\n")
        .arg(day, 2, 10, QChar(u'0'))
        .arg(QString::fromLatin1(time))
        .arg(child)
        .arg(QString::fromUtf8(kind))
        .toUtf8();
}

// A best file holding those entries.
QByteArray BestsOf(const QStringList& entries) {
    return Cp932(QStringLiteral("[じこベスト]\r\n") + entries.join(QStringLiteral("\r\n")) +
                 (entries.isEmpty() ? QString() : QStringLiteral("\r\n")));
}

QByteArray Lines(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// The line that goes back and forth between children 1 and 2, and what both children's files
// hold while it is child 1's or child 2's: its drill's answers and its best go with it.
QByteArray WrongSquare() {
    return SquareOf(13, QStringLiteral("たしざん"), 90);
}
QMap<QString, QByteArray> TwoRecords(int holder) {
    const QByteArray wrongAnswers = AnswerOf(13, "10:05:01", holder, "たしざん") +
                                    AnswerOf(13, "10:05:02", holder, "たしざん") +
                                    AnswerOf(13, "10:05:03", holder, "たしざん");
    const QByteArray header = Module1::AnswerRecordHeader();
    const QByteArray own1 =
        header + AnswerOf(13, "10:00:01", 1, "ひきざん") + AnswerOf(13, "10:00:02", 1, "ひきざん");
    const QByteArray own2 = header + AnswerOf(12, "09:00:00", 2, "たしざん");
    const QByteArray one = Lines({LineOf(12, "a"), SquareOf(13, QStringLiteral("ひきざん"), 200)});
    const QByteArray two = Lines({SquareOf(12, QStringLiteral("たしざん"), 120), LineOf(13, "b")});
    if (holder == 1) {
        return {{"01.txt", one + Lines({WrongSquare(), LineOf(14, "a")})},
                {"01-kotae.csv", own1 + wrongAnswers},
                {"01-hyakumasu.ini", BestsOf({"ひきざん100=200", "たしざん100=90"})},
                {"02.txt", two},
                {"02-kotae.csv", own2},
                {"02-hyakumasu.ini", BestsOf({"たしざん100=120"})}};
    }
    return {{"01.txt", one + Lines({LineOf(14, "a")})},
            {"01-kotae.csv", own1},
            {"01-hyakumasu.ini", BestsOf({"ひきざん100=200"})},
            {"02.txt", two + Lines({WrongSquare()})},
            {"02-kotae.csv", own2 + wrongAnswers},
            {"02-hyakumasu.ini", BestsOf({"たしざん100=90"})}};
}

int RunLiner(const QString& dir, int stop) {
    Module1::AppDir = Module1::WithTrailingSeparator(dir);
    StopAtStep(stop);
    for (;;) {
        const QByteArray wrong = WrongSquare();
        const int from = Module1::RecordLinesOf(Module1::AppDir, 1).contains(wrong) ? 1 : 2;
        const int to = 3 - from;
        const QList<QByteArray> lines = Module1::RecordLinesOf(Module1::AppDir, from);
        const qsizetype at = lines.indexOf(wrong);
        const bool ok =
            at >= 0 && Module1::MoveRecordLines(Module1::AppDir, from, {int(at)}, {lines[at]},
                                                to) == Module1::RecordMoveResult::Ok;
        const char done = ok ? 'w' : 'E';
        if (::write(STDOUT_FILENO, &done, 1) != 1 || !ok) {
            return 3;
        }
        if (stop > 0) {
            return 0;
        }
    }
}

// Finishes what a stopped move left, and is stopped itself at its first change.
int RunFinisher(const QString& dir) {
    StopAtStep(1);
    return Module1::RecordsWritable(Module1::WithTrailingSeparator(dir), 0) ? 0 : 3;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Start(const char* role, const QString& dir, int stop = 0) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray path = dir.toLocal8Bit();
    const QByteArray step = QByteArray::number(stop);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(self.constData(), self.constData(), role, path.constData(), step.constData(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Kills the child at a random moment after its first finished move; false when it stopped by
// itself or reported a failure.
bool KillSoon(const Child& child, std::mt19937& random) {
    char c = 0;
    if (::read(child.out, &c, 1) != 1 || c != 'w') {
        return false;
    }
    std::uniform_int_distribution<int> pauseUs(0, 3000);
    ::usleep(static_cast<useconds_t>(pauseUs(random)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    char report[4096];
    ssize_t got = 0;
    bool failed = false;
    while ((got = ::read(child.out, report, sizeof report)) > 0) {
        failed = failed || std::memchr(report, 'E', static_cast<std::size_t>(got)) != nullptr;
    }
    ::close(child.out);
    return WIFSIGNALED(status) && !failed;
}

// Waits for a child stopped at a step: 9 when it stopped there, 0 when its move ended first.
int Stopped(const Child& child) {
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class RecordMovesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::SetTodayForTesting(kDay);
    }
    void cleanup() { dir_.reset(); }

    // Each child's two files hold the child's name; after the save every file is where the
    // child now is, and nothing else is left in seiseki/.
    void theRecordsFollowTheChildren_data() {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        const QStringList two{"3=あおき", "5=いとう"};
        QTest::newRow("renamed only")
            << two << QStringList{"3", "5"}
            << QStringList{"3=あおき>3=あおき　はると", "5=いとう>5=いとう"}
            << QStringList{"03=あおき", "05=いとう"};
        QTest::newRow("renumbered")
            << two << QStringList{"3", "5"} << QStringList{"3=あおき>4=あおき", "5=いとう>5=いとう"}
            << QStringList{"04=あおき", "05=いとう"};
        QTest::newRow("swapped") << two << QStringList{"3", "5"}
                                 << QStringList{"3=あおき>5=あおき", "5=いとう>3=いとう"}
                                 << QStringList{"05=あおき", "03=いとう"};
        QTest::newRow("each onto the next")
            << QStringList{"3=あおき", "4=いとう"} << QStringList{"3", "4"}
            << QStringList{"3=あおき>4=あおき", "4=いとう>5=いとう"}
            << QStringList{"04=あおき", "05=いとう"};
        QTest::newRow("removed") << two << QStringList{"3", "5"} << QStringList{"3=あおき>3=あおき"}
                                 << QStringList{"03=あおき", "moto/05_いとう_2024-05-13=いとう"};
        QTest::newRow("removed, the number given to a new child")
            << QStringList{"35=わたなべ　けん"} << QStringList{"35"}
            << QStringList{"0>35=あらい　みく"}
            << QStringList{"moto/35_わたなべ　けん_2024-05-13=わたなべ　けん"};
        QTest::newRow("removed again the same day")
            << two << QStringList{"3", "5", "moto/05_いとう_2024-05-13"}
            << QStringList{"3=あおき>3=あおき"}
            << QStringList{"03=あおき", "moto/05_いとう_2024-05-13=moto/05_いとう_2024-05-13",
                           "moto/05_いとう_2024-05-13_2=いとう"};
        QTest::newRow("a new child on an unlisted number that has records")
            << QStringList{"3=あおき"} << QStringList{"3", "12"}
            << QStringList{"3=あおき>3=あおき", "0>12=うえだ"}
            << QStringList{"03=あおき", "moto/12_2024-05-13=12"};
        QTest::newRow("unlisted records left alone")
            << QStringList{"3=あおき"} << QStringList{"3", "12"} << QStringList{"3=あおき>3=あおき"}
            << QStringList{"03=あおき", "12=12"};
        QTest::newRow("a child without records renumbered onto another's old number")
            << two << QStringList{"5"} << QStringList{"3=あおき>5=あおき", "5=いとう>7=いとう"}
            << QStringList{"07=いとう"};
    }
    void theRecordsFollowTheChildren() {
        QFETCH(QStringList, saved);
        QFETCH(QStringList, records);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        const std::vector<Module1::ClassMember> members = Members(saved);
        SaveList(members);
        QVERIFY(QDir().mkpath(Children() + Module1::kFormerChildrenFolder));
        for (const QString& record : records) {
            const Module1::ClassMember* child = Module1::FindChild(members, record.toInt());
            const QString owner = record.contains(u'/') ? record
                                  : child != nullptr    ? child->name
                                                        : QString::number(record.toInt());
            const QString stem = record.contains(u'/')
                                     ? record
                                     : QStringLiteral("%1").arg(record.toInt(), 2, 10, QChar(u'0'));
            for (const QString& ending : Module1::kChildFileEndings) {
                WriteBytes(Children() + stem + ending, (owner + ending).toUtf8());
            }
        }
        QString question;
        const auto moves = SaveRows(rows, &question);
        QMap<QString, QByteArray> wanted;
        for (const QString& file : expected) {
            for (const QString& ending : Module1::kChildFileEndings) {
                wanted.insert(file.section(u'=', 0, 0) + ending,
                              (file.section(u'=', 1) + ending).toUtf8());
            }
        }
        QCOMPARE(RecordFiles(Children()), wanted);
        std::vector<Module1::ClassMember> now;
        for (const QString& row : rows) {
            now.push_back(Members({row.section(u'>', 1)})[0]);
        }
        QCOMPARE(Module1::LoadClassList(Module1::AppDir), now);
        QCOMPARE(moves.empty(),
                 QTest::currentDataTag() == QByteArray("renamed only") ||
                     QTest::currentDataTag() == QByteArray("unlisted records left alone"));
    }

    // The question names each child and where their records go, and the new child who starts
    // empty on a number that had records.
    void theQuestionSaysWhatMoves() {
        SaveList(Members({"3=あおき　はると", "5=いとう　ゆい", "35=わたなべ　けん"}));
        QVERIFY(QDir().mkpath(Children()));
        for (const char* name : {"03.txt", "05.txt", "35.txt"}) {
            WriteBytes(Children() + name, "x\r\n");
        }
        QString question;
        SaveRows({"3=あおき　はると>5=あおき　はると", "5=いとう　ゆい>3=いとう　ゆい",
                  "0>35=あらい　みく"},
                 &question);
        QCOMPARE(question,
                 QStringLiteral("保存すると、子どもの せいせきも いっしょに うつします。\r\r"
                                "・あおき　はるとさん：3番 から 5番へ\r"
                                "・いとう　ゆいさん：5番 から 3番へ\r"
                                "・わたなべ　けんさん（35番、名簿から けした子）："
                                "seiseki/\u2060moto フォルダへ\r\r"
                                "あたらしく 名簿に 入れた あらい　みくさん（35番）は、"
                                "せいせき なしで はじまります。\r\r保存しますか？"));
    }

    // Wrong lines go to the other child after the last line of their day; the other lines of
    // both stay as they were.
    void wrongLinesMoveToTheRightChild() {
        SaveList(Members({"4=あおき", "7=いとう"}));
        QVERIFY(QDir().mkpath(Children()));
        WriteBytes(Children() + "04.txt", LineOf(12, "a") + "\r\n" + LineOf(13, "x") + "\r\n" +
                                              LineOf(13, "a") + "\r\n" + LineOf(14, "y") + "\r\n");
        WriteBytes(Children() + "07.txt",
                   LineOf(12, "b") + "\r\n" + LineOf(13, "b") + "\r\n" + LineOf(15, "b") + "\r\n");
        const QList<QByteArray> lines = Module1::RecordLinesOf(Module1::AppDir, 4);
        QCOMPARE(lines.size(), 4);
        // A choice made on lines that changed meanwhile is refused.
        QCOMPARE(Module1::MoveRecordLines(Module1::AppDir, 4, {1}, {lines[2]}, 7),
                 Module1::RecordMoveResult::Changed);
        QCOMPARE(Module1::MoveRecordLines(Module1::AppDir, 4, {3, 1}, {lines[3], lines[1]}, 7),
                 Module1::RecordMoveResult::Ok);
        QCOMPARE(ReadBytes(Children() + "04.txt"),
                 LineOf(12, "a") + "\r\n" + LineOf(13, "a") + "\r\n");
        QCOMPARE(ReadBytes(Children() + "07.txt"),
                 LineOf(12, "b") + "\r\n" + LineOf(13, "b") + "\r\n" + LineOf(13, "x") + "\r\n" +
                     LineOf(14, "y") + "\r\n" + LineOf(15, "b") + "\r\n");
        // To a child without a record yet: it is made.
        QCOMPARE(Module1::MoveRecordLines(Module1::AppDir, 4, {0}, {LineOf(12, "a")}, 9),
                 Module1::RecordMoveResult::Ok);
        QCOMPARE(ReadBytes(Children() + "09.txt"), LineOf(12, "a") + "\r\n");
        QCOMPARE(RecordFiles(Children()).keys(), (QList<QString>{"04.txt", "07.txt", "09.txt"}));
    }

    // A moved drill's answers leave with its line (the child's own stay), and join the other
    // child's in time, theirs by their 番号; the best the drill took goes with it, and each
    // child's best is the quickest of the drills they keep. Moved back, every file is as before.
    void aDrillsAnswersAndBestGoWithItsLine() {
        StartTwoRecords();
        for (const int from : {1, 2}) {
            const QList<QByteArray> lines = Module1::RecordLinesOf(Module1::AppDir, from);
            const int at = static_cast<int>(lines.indexOf(WrongSquare()));
            QVERIFY(at >= 0);
            // The teacher was told of other answers than go now: nothing moves.
            QCOMPARE(Module1::MoveRecordLines(Module1::AppDir, from, {at}, {lines[at]}, 3 - from,
                                              {false, QList<QByteArray>{}}),
                     Module1::RecordMoveResult::Changed);
            QCOMPARE(RecordFiles(Children()), TwoRecords(from));
            QCOMPARE(Module1::MoveRecordLines(Module1::AppDir, from, {at}, {lines[at]}, 3 - from),
                     Module1::RecordMoveResult::Ok);
            QCOMPARE(RecordFiles(Children()), TwoRecords(3 - from));
        }
    }

    // A classmate's link at a child's record, to a file only the teacher may read, is neither
    // shown nor moved: うつす would otherwise copy that file into the class's folder, where
    // every member reads it. A link at the other child's place is refused as well.
    void aLinkAtARecordIsNeitherShownNorMoved_data() {
        QTest::addColumn<QString>("linked");
        QTest::newRow("the record the lines leave") << "04.txt";
        QTest::newRow("the record they join") << "07.txt";
    }
    void aLinkAtARecordIsNeitherShownNorMoved() {
        QFETCH(QString, linked);
        SaveList(Members({"4=あおき", "7=いとう"}));
        QVERIFY(QDir().mkpath(Children()));
        const QTemporaryDir teachers;
        const QString secret = teachers.filePath("secret.txt");
        WriteBytes(secret, LineOf(12, "secret") + "\r\n");
        WriteBytes(Children() + "04.txt", LineOf(13, "a") + "\r\n");
        WriteBytes(Children() + "07.txt", LineOf(13, "b") + "\r\n");
        QVERIFY(QFile::remove(Children() + linked));
        QVERIFY(QFile::link(secret, Children() + linked));
        const QList<QByteArray> lines = Module1::RecordLinesOf(Module1::AppDir, 4);
        QCOMPARE(lines.isEmpty(), linked == "04.txt");
        QVERIFY(Module1::MoveRecordLines(Module1::AppDir, 4, {0}, {LineOf(13, "a")}, 7) !=
                Module1::RecordMoveResult::Ok);
        QVERIFY(QFileInfo(Children() + linked).isSymLink());
        const QMap<QString, QByteArray> files = RecordFiles(Children());
        for (auto file = files.begin(); file != files.end(); ++file) {
            QVERIFY(file.key() == linked || !file.value().contains("secret"));
        }
        QVERIFY(!Module1::MovePlanStands(Module1::OpenChildrenFolder(Module1::AppDir, false)));
    }

    // A mover killed halfway leaves its plan; the next child's line finishes the move first and
    // lands in the child's own moved record, and the other child's record is at its number.
    void aLineAfterAKilledMoveFinishesItFirst() {
        const auto before = Members({"3=あおき", "5=いとう"});
        SaveList(before);
        QVERIFY(QDir().mkpath(Children()));
        WriteBytes(Children() + "03.txt", "aoki\r\n");
        WriteBytes(Children() + "05.txt", "itou\r\n");
        Module1::RecordPlan plan;
        plan.id = QStringLiteral("abc123");
        plan.list = ListSections(Members({"5=あおき", "3=いとう"}));
        plan.steps = {{"03.txt", ".idou-abc123-0", "05.txt"},
                      {"05.txt", ".idou-abc123-1", "03.txt"}};
        WriteBytes(Children() + Module1::kMovePlanFile, Module1::PlanBytes(plan));
        // Killed after the list and the first rename.
        SaveList(Members({"5=あおき", "3=いとう"}));
        QVERIFY(QFile::rename(Children() + "03.txt", Children() + ".idou-abc123-0"));

        Module1::ChosenChild = {5, QStringLiteral("あおき")};
        Module1::StoreGradeDate(QStringLiteral("05-13-2024"));
        Module1::StoreGradeTitle(QStringLiteral("たしざん"));
        Module1::LastScore = 90;
        QVERIFY(Module1::LogScore());
        QVERIFY(ReadBytes(Children() + "05.txt").startsWith("aoki\r\n"));
        QVERIFY(ReadBytes(Children() + "05.txt").contains("90"));
        QCOMPARE(ReadBytes(Children() + "03.txt"), QByteArray("itou\r\n"));
        QCOMPARE(RecordFiles(Children()).keys(), (QList<QString>{"03.txt", "05.txt"}));
    }

    // A plan reads back as written, names with spaces, kana and dashes included.
    void aPlanReadsBackAsWritten() {
        Module1::RecordPlan plan;
        plan.id = QStringLiteral("x1y2z3");
        plan.list = ListSections(Members({"3=あおき　はると", "35=わ-た なべ"}));
        plan.list.push_back(Module1::ClassSettingsSection(0));
        plan.steps = {{"03.txt", ".idou-x1y2z3-0", "moto/03_あおき　はると_2024-05-13.txt"},
                      {"35-kotae.csv", ".idou-x1y2z3-1", "03-kotae.csv"}};
        const std::optional<Module1::RecordPlan> back =
            Module1::ParsePlan(Module1::PlanBytes(plan));
        QVERIFY(back);
        QCOMPARE(Module1::PlanBytes(*back), Module1::PlanBytes(plan));
        QCOMPARE(back->list.size(), std::size_t{2});
        QCOMPARE(back->list[0].values, plan.list[0].values);
        QCOMPARE(back->steps[0].to, plan.steps[0].to);
    }

    // A plan the program did not write (spoilt, or naming a file outside seiseki/) is never
    // followed: it is put aside and the records stay as they are.
    void aForeignPlanIsPutAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("nonsense\n");
        QTest::newRow("outside seiseki") << QByteArray(
            "sansu-idou 1\nkind list\nid abc123\nstep 03.txt .idou-abc123-0 ..%2Fmeibo.ini\n");
        QTest::newRow("into a folder") << QByteArray(
            "sansu-idou 1\nkind list\nid abc123\nstep 03.txt .idou-abc123-0 moto%2Fa%2Fb.txt\n");
        QTest::newRow("not a child's file") << QByteArray(
            "sansu-idou 1\nkind list\nid abc123\nstep meibo.ini .idou-abc123-0 05.txt\n");
    }
    void aForeignPlanIsPutAside() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Module1::ParsePlan(bytes));
        QVERIFY(QDir().mkpath(Children()));
        WriteBytes(Children() + "03.txt", "aoki\r\n");
        WriteBytes(Children() + Module1::kMovePlanFile, bytes);
        QVERIFY(Module1::RecordsWritable(Module1::AppDir, 0));
        QCOMPARE(RecordFiles(Children()),
                 (QMap<QString, QByteArray>{{"03.txt", "aoki\r\n"}, {"moto/idou.txt", bytes}}));
    }

    // What a classmate puts at a plan's name that no copy of this program could have made a plan
    // (a folder, a link, a FIFO) would keep every child's line out for good: it goes aside as a
    // spoilt plan does, and the child's line lands.
    void whatIsNoPlanIsPutAside_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("name");
        QTest::newRow("a folder") << "folder" << Module1::kMovePlanFile;
        QTest::newRow("a link") << "link" << Module1::kMovePlanFile;
        QTest::newRow("a FIFO") << "fifo" << Module1::kMovePlanFile;
        QTest::newRow("a folder half-way") << "folder" << Module1::kMovePlanHalf;
    }
    void whatIsNoPlanIsPutAside() {
        QFETCH(QString, what);
        QFETCH(QString, name);
        SaveList(Members({"3=あおき"}));
        QVERIFY(QDir().mkpath(Children()));
        WriteBytes(Children() + "03.txt", "aoki\r\n");
        const QByteArray path = QFile::encodeName(Children() + name);
        if (what == "folder") {
            QVERIFY(QDir().mkdir(Children() + name));
        } else if (what == "link") {
            QCOMPARE(::symlink("/nowhere", path.constData()), 0);
        } else {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        }
        Module1::ChosenChild = {3, QStringLiteral("あおき")};
        Module1::StoreGradeDate(QStringLiteral("05-13-2024"));
        Module1::StoreGradeTitle(QStringLiteral("たしざん"));
        Module1::LastScore = 90;
        QVERIFY(Module1::LogScore());
        QVERIFY(ReadBytes(Children() + "03.txt").contains("90"));
        QVERIFY(!QFileInfo::exists(Children() + name) && !QFileInfo(Children() + name).isSymLink());
        const QFileInfo aside(Children() + "moto/idou.txt");
        QVERIFY(aside.exists() || aside.isSymLink());
        QVERIFY(Module1::ChosenChildRecordWritable());
    }

    // A plan whose maker keeps its lock and never ends (a stopped machine, or a classmate
    // holding it on purpose) is waited out once: the next lines only try it, none lands while
    // it stands, and once its maker has gone the next line finishes it.
    void aPlanHeldOnPurposeIsWaitedOutOnce() {
        SaveList(Members({"3=あおき", "5=いとう"}));
        QVERIFY(QDir().mkpath(Children()));
        WriteBytes(Children() + "03.txt", "aoki\r\n");
        Module1::RecordPlan plan;
        plan.id = QStringLiteral("abc123");
        plan.list = ListSections(Members({"5=あおき", "3=いとう"}));
        plan.steps = {{"03.txt", ".idou-abc123-0", "05.txt"}};
        const QString planPath = Children() + Module1::kMovePlanFile;
        // Its maker: makes the plan with its lock and holds it until released.
        TestSupport::KeptInChild maker([&plan] {
            return Module1::CreateLockedFileAt(Module1::HeldFolder::Open(Children()),
                                               Module1::kMovePlanFile,
                                               Module1::PlanBytes(plan)) >= 0;
        });
        QVERIFY(maker.ok());
        QVERIFY(!Module1::MovePlanWaitedOut(Module1::AppDir));
        QVERIFY(!Module1::RecordsWritable(Module1::AppDir, 100));
        QVERIFY(Module1::MovePlanWaitedOut(Module1::AppDir));
        Module1::ChosenChild = {3, QStringLiteral("あおき")};
        QVERIFY(!Module1::ChosenChildRecordWritable());
        QTest::ignoreMessage(QtWarningMsg,
                             "grade record not written: a move of the children's records did "
                             "not end");
        QVERIFY(!Module1::AppendToChildRecord(QStringLiteral("05-13-2024 line")));
        QVERIFY(Module1::MovePlanWaitedOut(Module1::AppDir));
        QCOMPARE(ReadBytes(Children() + "03.txt"), QByteArray("aoki\r\n"));

        maker.Release();
        // The move renumbers the child: the line is the class record's alone.
        QVERIFY(Module1::AppendToChildRecord(QStringLiteral("05-13-2024 line")));
        QCOMPARE(Module1::ChosenChild.number, 0);
        QVERIFY(!Module1::MovePlanWaitedOut(Module1::AppDir));
        QCOMPARE(ReadBytes(Children() + "05.txt"), QByteArray("aoki\r\n"));
        QVERIFY(!QFileInfo::exists(planPath));
    }

    // Saves of a whole class renumbered, stopped at each of their changes in turn (and whoever
    // finishes it stopped too, once) and killed at random moments: the list is one of the two,
    // and every child's two files are at the child's number in it, once whoever comes next has
    // finished.
    void aStoppedSaveLeavesEveryRecordWithItsChild() {
        StartTheClass();
        int stop = 1;
        for (; stop < 1000; ++stop) {
            const int end = Stopped(Start("--mover", Module1::AppDir, stop));
            QVERIFY(end == 9 || end == 0);
            if (end == 0) {
                break;
            }
            QVERIFY(Stopped(Start("--finisher", Module1::AppDir)) != 3);
            CheckTheClass();
        }
        // The plan, the list, every child's two files twice over, half-way, the end.
        QVERIFY2(stop > 4 * kClassSize, qPrintable(QString::number(stop)));
    }
    void aKilledSaveLeavesEveryRecordWithItsChild() {
        StartTheClass();
        std::mt19937 random(20240513);
        for (int kill = 0; kill < 60; ++kill) {
            const Child mover = Start("--mover", Module1::AppDir);
            QVERIFY(mover.pid > 0);
            QVERIFY2(KillSoon(mover, random), "a save failed or ended by itself");
            CheckTheClass();
        }
    }

    // Lines moved between two children, stopped at each change and killed at random: each line
    // is in exactly one record.
    void aStoppedLineMoveLeavesEveryLineOnce() {
        StartTwoRecords();
        for (int round = 0; round < 2; ++round) {
            int stop = 1;
            for (; stop < 100; ++stop) {
                const int end = Stopped(Start("--liner", Module1::AppDir, stop));
                QVERIFY(end == 9 || end == 0);
                if (end == 0) {
                    break;
                }
                QVERIFY(Stopped(Start("--finisher", Module1::AppDir)) != 3);
                CheckTwoRecords();
            }
            // The plan, both children's three files staged, half-way, the six renames.
            QVERIFY2(stop > 14, qPrintable(QString::number(stop)));
        }
    }
    void aKilledLineMoveLeavesEveryLineOnce() {
        StartTwoRecords();
        std::mt19937 random(20240514);
        for (int kill = 0; kill < 40; ++kill) {
            const Child liner = Start("--liner", Module1::AppDir);
            QVERIFY(liner.pid > 0);
            QVERIFY2(KillSoon(liner, random), "a move failed or ended by itself");
            CheckTwoRecords();
        }
    }

private:
    void StartTheClass() {
        SaveList(ClassList(0));
        QVERIFY(QDir().mkpath(Children()));
        for (int i = 1; i <= kClassSize; ++i) {
            for (const QString& ending : Module1::kChildFileEndings) {
                WriteBytes(Children() + Module1::ChildFileName(NumberOf(i, 0), ending),
                           (ChildName(i) + ending).toUtf8());
            }
        }
    }
    void CheckTheClass() {
        QVERIFY(Module1::RecordsWritable(Module1::AppDir, 0));
        const std::vector<Module1::ClassMember> list = Module1::LoadClassList(Module1::AppDir);
        const int version = list == ClassList(0) ? 0 : 1;
        QVERIFY(list == ClassList(version));
        QMap<QString, QByteArray> wanted;
        for (int i = 1; i <= kClassSize; ++i) {
            for (const QString& ending : Module1::kChildFileEndings) {
                wanted.insert(Module1::ChildFileName(NumberOf(i, version), ending),
                              (ChildName(i) + ending).toUtf8());
            }
        }
        QCOMPARE(RecordFiles(Children()), wanted);
    }
    void StartTwoRecords() {
        SaveList(Members({"1=あおき", "2=いとう"}));
        QVERIFY(QDir().mkpath(Children()));
        const QMap<QString, QByteArray> files = TwoRecords(1);
        for (auto file = files.begin(); file != files.end(); ++file) {
            WriteBytes(Children() + file.key(), file.value());
        }
    }
    // The line, its answers and its best are all of one child's.
    void CheckTwoRecords() {
        QVERIFY(Module1::RecordsWritable(Module1::AppDir, 0));
        const QMap<QString, QByteArray> files = RecordFiles(Children());
        const int holder = files.value("01.txt").contains(WrongSquare()) ? 1 : 2;
        QCOMPARE(files, TwoRecords(holder));
    }
};

int main(int argc, char* argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "--mover") == 0) {
        QCoreApplication app(argc, argv);
        return RunMover(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--liner") == 0) {
        QCoreApplication app(argc, argv);
        return RunLiner(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--finisher") == 0) {
        QCoreApplication app(argc, argv);
        return RunFinisher(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    RecordMovesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_record_moves.moc"
