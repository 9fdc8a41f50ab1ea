// Every answer a child gives on the card and worksheet drills, in all four kinds, lands in the
// answer record with its fields and seconds (a test clock); a drill left early keeps what it
// had; and the missed problems asked again are answered on the same screen, recorded, and never
// logged in the grade record.

#include "arithmetic_test_support.h"

#include "arithmetic/arithmetic_screens.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "support/ui_support.h"
#include "toolkit/grade_notice.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>

using namespace ArithmeticTest;

namespace {

struct Drill {
    std::int16_t kind;
    QString menu;
    QString button; // on the menu
    QString screen;
    bool card;
};

const Drill kDrills[] = {
    {1, QStringLiteral("たしざん"), QStringLiteral("カードボタン"), QStringLiteral("カード"), true},
    {1, QStringLiteral("たしざん"), QStringLiteral("プリントボタン"), QStringLiteral("プリント"),
     false},
    {2, QStringLiteral("ひきざん"), QStringLiteral("カードボタン"), QStringLiteral("カード"), true},
    {2, QStringLiteral("ひきざん"), QStringLiteral("プリントボタン"), QStringLiteral("プリント"),
     false},
    {3, QStringLiteral("かんけい"), QStringLiteral("カードボタン"), QStringLiteral("カード1"),
     true},
    {3, QStringLiteral("かんけい"), QStringLiteral("プリントボタン"), QStringLiteral("プリント1"),
     false},
    {4, QStringLiteral("かけざん"), QStringLiteral("カードボタン"), QStringLiteral("カード"), true},
    {4, QStringLiteral("かけざん"), QStringLiteral("プリントボタン"), QStringLiteral("プリント"),
     false},
};

// Problem i is (i + 5) and 3 in every kind.
Problem ProblemOf(int i) {
    return {i + 5, 3};
}

int AnswerOf(const Drill& drill, int i) {
    const Problem p = ProblemOf(i);
    switch (drill.kind) {
    case 1:
        return p.x + p.y;
    case 4:
        return p.x * p.y;
    default:
        return p.x - p.y;
    }
}

const QDate kDay(2024, 5, 13);

// The record's lines after the header, without their line ends, split at the commas.
QList<QStringList> AnswerLines(const QString& path) {
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(TestSupport::ReadBytes(path));
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (!rows[i].isEmpty()) {
            lines << rows[i].split(QLatin1Char(','));
        }
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(const Drill*)

class DrillAnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Arithmetic::RegisterArithmeticScreens();
        Toolkit::RegisterScreen(QStringLiteral("スタート"),
                                [] { return new Toolkit::Screen(QStringLiteral("スタート")); });
    }
    void init() {
        app_ = std::make_unique<TestSupport::TestAppDir>();
        boxes_ = std::make_unique<TestSupport::MessageBoxRecorder>();
        Module1::SetTodayForTesting(kDay);
        now_ = 1000;
        Module1::SetAnswerClockForTesting([this] { return now_; });
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Module1::SetAnswerClockForTesting(nullptr);
        Module1::SetTodayForTesting({});
        Module1::ChosenChild = {};
        boxes_.reset();
        app_.reset();
    }

    // Wrong, then a text that is no answer, then right; then the next problem right; then the
    // child leaves: three lines, each with the seconds since the problem was shown or the
    // previous answer, and the grade record stays empty.
    void eachAnswerLandsWithItsFields_data() { EveryDrill(); }
    void eachAnswerLandsWithItsFields() {
        QFETCH(const Drill*, drill);
        Open(*drill);
        now_ += 2500;
        AnswerNow(*drill, 0, QString::number(AnswerOf(*drill, 0) + 1));
        now_ += 400;
        AnswerNow(*drill, 0, QStringLiteral("a"));
        now_ += 1200;
        AnswerNow(*drill, 0, QStringLiteral("0") + QString::number(AnswerOf(*drill, 0)));
        now_ += 700;
        AnswerNow(*drill, 1, QString::number(AnswerOf(*drill, 1)));
        TestSupport::Click(drill->screen, QStringLiteral("Command1"));

        const QList<QStringList> lines = AnswerLines(app_->file(QStringLiteral("kotae.csv")));
        QCOMPARE(lines.size(), 3);
        const QString kind = Module1::KindName(drill->kind);
        const auto expect = [&](const QStringList& line, int i, int given, int right,
                                const char* seconds) {
            QCOMPARE(line.size(), 9);
            QCOMPARE(line[0], QStringLiteral("2024-05-13"));
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                         .match(line[1])
                         .hasMatch(),
                     qPrintable(line[1]));
            QCOMPARE(line[2], QString()); // nobody chosen
            QCOMPARE(line[3], kind);
            QCOMPARE(line[4], QString::number(ProblemOf(i).x));
            QCOMPARE(line[5], QString::number(ProblemOf(i).y));
            QCOMPARE(line[6], QString::number(given));
            QCOMPARE(line[7], QString::number(right));
            QCOMPARE(line[8], QString::fromLatin1(seconds));
        };
        expect(lines[0], 0, AnswerOf(*drill, 0) + 1, 0, "2.5");
        // The text that was no answer started nothing: 0.4 + 1.2 seconds since the wrong one.
        expect(lines[1], 0, AnswerOf(*drill, 0), 1, "1.6");
        expect(lines[2], 1, AnswerOf(*drill, 1), 1, "0.7");
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))), QByteArray());
    }

    // With a child chosen the answers go to the child's own file, which names the child; the
    // machine's file is not made, and the grade record and the child's NN.txt get only the
    // score line, byte for byte as before.
    void aChosenChildsAnswersGoToTheirFile() {
        const Drill& drill = kDrills[0];
        TestSupport::ChooseListedChild(3);
        Open(drill);
        for (int i = 0; i < 10; ++i) {
            AnswerNow(drill, i, QString::number(AnswerOf(drill, i)));
        }
        TestSupport::Click(drill.screen, QStringLiteral("Command1"));
        const QList<QStringList> lines =
            AnswerLines(app_->file(QStringLiteral("seiseki/03-kotae.csv")));
        QCOMPARE(lines.size(), 10);
        for (const QStringList& line : lines) {
            QCOMPARE(line[2], QStringLiteral("3"));
        }
        QVERIFY(!QFile::exists(app_->file(QStringLiteral("kotae.csv"))));
        const QByteArray scoreLine =
            TestSupport::Cp932(Module1::GradeDateText(kDay) + QString(5, QLatin1Char(' ')) +
                               Module1::FixedWidth(SetTitle(2), Module1::kTitleWidth) +
                               QStringLiteral("\t100てん   \r\n"));
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))), scoreLine);
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki/03.txt"))), scoreLine);
    }

    // Problems 3 and 6 missed once: the drill's score line is written when the child asks for
    // them again, they stand alone on the same screen, their answers are kept, and leaving
    // writes no further line; a problem missed again is offered once more.
    void missedProblemsAgain_data() { EveryDrill(); }
    void missedProblemsAgain() {
        QFETCH(const Drill*, drill);
        QWidget* screen = Open(*drill);
        auto* again = Control<QPushButton>(screen, QStringLiteral("Command2"));
        for (int i = 0; i < 10; ++i) {
            if (i == 2 || i == 5) {
                AnswerNow(*drill, i, QString::number(AnswerOf(*drill, i) + 1));
            }
            QVERIFY(again->isHidden());
            AnswerNow(*drill, i, QString::number(AnswerOf(*drill, i)));
        }
        QCOMPARE(Module1::LastScore, std::int16_t{96});
        QVERIFY(again->isVisibleTo(screen));
        QCOMPARE(again->accessibleName(), QStringLiteral("まちがえた もんだいを もういちど"));
        const QString record = app_->file(QStringLiteral("seiseki.txt"));
        QCOMPARE(TestSupport::ReadBytes(record), QByteArray());

        TestSupport::Click(drill->screen, QStringLiteral("Command2"));
        const QByteArray logged = TestSupport::ReadBytes(record);
        QVERIFY(logged.endsWith(TestSupport::Cp932(QStringLiteral("\t96てん    \r\n"))));
        QCOMPARE(logged.count('\n'), 1);
        QCOMPARE(Toolkit::Loaded(drill->screen), screen);
        QVERIFY(again->isHidden());
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(Control(screen, At("Text_a", k))->isVisibleTo(screen), k < 2);
            QCOMPARE(Control(screen, At("Label_chk", k))->isVisibleTo(screen), k < 2);
        }
        QCOMPARE(Text(screen, At("Text_a", 0)), QString::number(ProblemOf(2).x));
        QCOMPARE(Text(screen, At("Text_a", 1)), QString::number(ProblemOf(5).x));
        QCOMPARE(Text(screen, At("Label_num", 1)), QStringLiteral("2"));

        // The first of them wrong once more, then both right: the button comes back for it.
        AnswerNow(*drill, 0, QStringLiteral("0"));
        AnswerNow(*drill, 0, QString::number(AnswerOf(*drill, 2)));
        AnswerNow(*drill, 1, QString::number(AnswerOf(*drill, 5)));
        QCOMPARE(Text(screen, QStringLiteral("Label_tokuten")), QString());
        QCOMPARE(Module1::LastScore, std::int16_t{96});
        QVERIFY(again->isVisibleTo(screen));
        TestSupport::Click(drill->screen, QStringLiteral("Command2"));
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(Control(screen, At("Text_a", k))->isVisibleTo(screen), k < 1);
        }
        AnswerNow(*drill, 0, QString::number(AnswerOf(*drill, 2)));
        QVERIFY(again->isHidden());
        TestSupport::Click(drill->screen, QStringLiteral("Command1"));

        QCOMPARE(TestSupport::ReadBytes(record), logged);
        QVERIFY(Toolkit::Loaded(drill->menu)->isVisible());
        const QList<QStringList> lines = AnswerLines(app_->file(QStringLiteral("kotae.csv")));
        QCOMPARE(lines.size(), 12 + 3 + 1);
        QCOMPARE(lines.back()[4], QString::number(ProblemOf(2).x));
        QCOMPARE(lines.back()[7], QStringLiteral("1"));
    }

    // An answer that cannot be kept is told when the child leaves, as a lost grade line is.
    void aLostAnswerIsTold() {
        const Drill& drill = kDrills[1];
        QVERIFY(QDir(app_->path()).mkdir(QStringLiteral("kotae.csv")));
        Open(drill);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^answer record not written")));
        AnswerNow(drill, 0, QString::number(AnswerOf(drill, 0)));
        QVERIFY(boxes_->calls.empty());
        TestSupport::Click(drill.screen, QStringLiteral("Command1"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].text, Toolkit::kGradesNotKept);
    }

    void noButtonWithoutWrongAnswers_data() { EveryDrill(); }
    void noButtonWithoutWrongAnswers() {
        QFETCH(const Drill*, drill);
        QWidget* screen = Open(*drill);
        for (int i = 0; i < 10; ++i) {
            AnswerNow(*drill, i, QString::number(AnswerOf(*drill, i)));
        }
        QVERIFY(Control(screen, QStringLiteral("Command2"))->isHidden());
        QCOMPARE(screen->focusWidget(), Control(screen, QStringLiteral("Command1")));
    }

private:
    static void EveryDrill() {
        QTest::addColumn<const Drill*>("drill");
        for (const Drill& drill : kDrills) {
            QTest::newRow(qPrintable(drill.menu + QLatin1Char(' ') + drill.screen)) << &drill;
        }
    }

    // The kind's menu with five sets, set 2 chosen, the drill opened on problems ProblemOf(i).
    QWidget* Open(const Drill& drill) {
        Toolkit::UnloadAll();
        FillKind(drill.kind);
        QWidget* menu = Toolkit::Show(drill.menu);
        Click(menu, QStringLiteral("Command2(1)"));
        std::vector<Problem> problems;
        for (int i = 0; i < 10; ++i) {
            problems.push_back(ProblemOf(i));
        }
        TestSupport::ScriptedDraws draws(DrawsFor(problems));
        Click(menu, drill.button);
        QWidget* screen = Toolkit::Loaded(drill.screen);
        if (screen == nullptr || draws.Left() != 0) {
            qFatal("the drill did not open on the scripted sheet");
        }
        TestSupport::Settle();
        return screen;
    }

    // Types into the box the child types problem k's answer into.
    static void AnswerNow(const Drill& drill, int k, const QString& text) {
        QWidget* screen = Toolkit::Loaded(drill.screen);
        Answer(Control<QLineEdit>(screen, At("Text_ans", drill.card ? 10 : k)), text);
    }

    static QString Text(const QWidget* screen, const QString& name) {
        if (auto* box = screen->findChild<QLineEdit*>(name)) {
            return box->text();
        }
        return Control<QLabel>(screen, name)->text();
    }

    std::unique_ptr<TestSupport::TestAppDir> app_;
    std::unique_ptr<TestSupport::MessageBoxRecorder> boxes_;
    std::int64_t now_ = 0;
};

QTEST_MAIN(DrillAnswersTest)
#include "test_drill_answers.moc"
