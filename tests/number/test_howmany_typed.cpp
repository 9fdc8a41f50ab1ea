// The typed how-many drills as a child meets them: type the count, press Enter, ten questions.

#include "howmany_test_support.h"
#include "number/howmany_typed.h"
#include "support/ui_support.h"
#include "toolkit/screen_names.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace TestSupport;
using Number::HowManyTyped;

namespace {

// Indexed by section number, as SetKazuSection takes it: 3 is the lined drill and 4 the random
// one. The entries before them are placeholders.
const QString kTitles[] = {QString(), QString(), QString(), QStringLiteral("いくつドリル２"),
                           QStringLiteral("いくつドリルらんだむ")};

QString ScreenOf(bool random) {
    return random ? Toolkit::kHowManyTypedRandom : Toolkit::kHowManyTypedLined;
}

// The draws of one question: the count n in 1..10, the fruit k (0 to 4) and, on the random
// screen, the cells drawn among 1..19.
std::vector<float> Question(int n, int k = 1, const std::vector<int>& cells = {}) {
    // The typed drill draws the count first and the fruit second, and the fruit is numbered from
    // 0. Swapping the two would still give valid draws but a different question, so keep this
    // order in step with the screen.
    std::vector<float> draws{DrawFor(n, 1, 10), DrawFor(k, 0, 4)};
    for (int c : cells) {
        draws.push_back(DrawFor(c, 1, 19));
    }
    return draws;
}

// The fruit goes round 0 to 4 twice, so the tenth question, q = 9, shows fruit 4.
// enterWhenFinished_keepsFinishedState relies on this when it reads the last grid.
std::vector<float> TenQuestions(int n) {
    std::vector<float> all;
    for (int q = 0; q < 10; ++q) {
        const auto one = Question(n, q % 5);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

QString Text(QWidget* s, const char* name) {
    return Control<QLabel>(s, QLatin1String(name))->text();
}
// What a screen reader hears of a label.
QString Name(QWidget* s, const char* name) {
    return Control<QLabel>(s, QLatin1String(name))->accessibleName();
}
QLineEdit* AnswerBox(QWidget* s) {
    return Control<QLineEdit>(s, QStringLiteral("Text_ans"));
}

// Types the text into the answer box as a child would, then Enter.
void TypeAnswer(QWidget* s, const QString& text) {
    TestSupport::Answer(AnswerBox(s), text);
}

// Cells from..to as a string: X holds the fruit of Image1(k), _ blank.
QString Grid(QWidget* s, int from, int to, int k) {
    // The string starts at cell from, so its first character is cell 1 for a lined grid read as 1
    // to 10 and cell 0 for a random one read as 0 to 19. Reading with the wrong k makes a filled
    // grid look blank.
    const auto* fruit = Control<Toolkit::ImageBox>(s, QStringLiteral("Image1(%1)").arg(k));
    QString grid;
    for (int c = from; c <= to; ++c) {
        grid +=
            Control<Toolkit::ImageBox>(s, QStringLiteral("Image2(%1)").arg(c))->HoldsSameAs(*fruit)
                ? QLatin1Char('X')
                : QLatin1Char('_');
    }
    return grid;
}

QByteArray ScoreLine(const QString& title, int score) {
    // Score and てん together are padded with spaces to eight characters: 96てん has four and gets
    // four more, 100てん has five and gets three.
    return GradeLine(title, (QString::number(score) + QStringLiteral("てん")).leftJustified(8));
}

} // namespace

// The tests type answers into Text_ans and follow the drill through its labels. Module1 holds the
// title and the running score outside the screen, so some tests read them there while the question
// is still open. The line in seiseki.txt is checked after Command1 has been pressed.
class HowManyTypedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Registers both designs of the one screen class for the whole run. The fake menu has to be
    // there because Command1 returns to かず.
    void initTestCase() {
        UseProgramStyle();
        RegisterFakeMenu();
        Toolkit::RegisterScreen(Toolkit::kHowManyTypedLined,
                                [] { return new HowManyTyped(Number::LinedTypedDesign()); });
        Toolkit::RegisterScreen(Toolkit::kHowManyTypedRandom,
                                [] { return new HowManyTyped(Number::RandomTypedDesign()); });
    }
    // Gives each row a new directory, a fixed date and a count range of 1 to 10. That range has to
    // agree with the one Question() uses for its count draw.
    void init() {
        appDir_ = std::make_unique<TestAppDir>();
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
        SetKazuSection(3, kTitles[3], QStringLiteral("1"), QStringLiteral("10"));
        SetKazuSection(4, kTitles[4], QStringLiteral("1"), QStringLiteral("10"));
    }
    // Unloads the screens before the directory object is released, so no screen outlives the files
    // set up for it.
    void cleanup() {
        Toolkit::UnloadAll();
        appDir_.reset();
    }

    void opening_setsTitleForTheScoreLine() {
        ScriptedDraws draws(Question(3));
        auto* s = Toolkit::Show(ScreenOf(false));
        QCOMPARE(Module1::CurrentSet, std::int16_t{1});
        // The title goes into slot 1 of SetTitles and CurrentSet points to it, although the
        // drill's own section is 3. The score starts at 100 and is reduced by wrong answers, not
        // built up from right ones.
        QCOMPARE(Module1::SetTitles[1], kTitles[3]);
        QCOMPARE(Module1::LastScore, std::int16_t{100});
        QCOMPARE(Text(s, "label_num"), QStringLiteral("1"));
        QCOMPARE(Text(s, "Label_tokuten"), QString());
        QCOMPARE(Text(s, "Label_ten"), QString());
        QCOMPARE(s->windowTitle(), QStringLiteral("かずいくつドリル（せいれつ）"));
        QVERIFY(QTest::qWaitForWindowActive(s));
        QCOMPARE(s->focusWidget(), AnswerBox(s));
    }

    // Answers per question, "|" between questions; every question has 7 copies.
    void scoring_data() {
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("score");
        const QString right = QStringLiteral("7");
        QTest::newRow("all right at once") << QStringList(10, right) << 100;
        QStringList twoWrong(10, right);
        // Each wrong answer costs 2 points: 5 and 6 are wrong for seven copies, so 100 - 2 × 2
        // gives 96.
        twoWrong[0] = QStringLiteral("5|6|7");
        QTest::newRow("two wrong, then right") << twoWrong << 96;
        QStringList gaveUp(10, right);
        // The fifth wrong answer ends the question and the drill moves on without a right one.
        // Five times 2 points makes 10, hence 90; doing so in all ten questions uses up the whole
        // 100.
        gaveUp[4] = QStringLiteral("1|2|3|4|5");
        QTest::newRow("one given up") << gaveUp << 90;
        QTest::newRow("all given up") << QStringList(10, QStringLiteral("1|2|3|4|5")) << 0;
        QStringList notNumbers(10, right);
        // The text begins with the separator, so the first answer is an empty one. Up to " 7" the
        // entries are refused without being judged and the question stays open; 07 is then read as
        // 7 and closes it.
        notNumbers[0] = QStringLiteral("|a|-3|1a|５| 7|07");
        QTest::newRow("not numbers cost nothing, 07 is 7") << notNumbers << 100;
        QStringList ten(10, right);
        // Four wrong answers are one short of giving up, so the 7 still counts for the last
        // question and the score is 100 - 8 = 92.
        ten[9] = QStringLiteral("10|10|10|10|7");
        QTest::newRow("10 judged like any number") << ten << 92;
    }
    void scoring() {
        QFETCH(QStringList, questions);
        QFETCH(int, score);
        ScriptedDraws draws(TenQuestions(7));
        auto* s = Toolkit::Show(ScreenOf(false));
        // The test does not tell the screen where a question ends. If the drill moved on too early
        // or too late, the following answers would fall to the wrong question and the final score
        // would not match.
        for (const QString& question : questions) {
            for (const QString& text : question.split(QLatin1Char('|'))) {
                TypeAnswer(s, text);
            }
        }
        QCOMPARE(Text(s, "Label_tokuten"), QString::number(score));
        QCOMPARE(Text(s, "Label_ten"), QStringLiteral("てん"));
        QCOMPARE(Text(s, "label_num"), QString());
        QCOMPARE(AnswerBox(s)->text(), QString());
        QCOMPARE(s->focusWidget(), Control<QWidget>(s, QStringLiteral("Command1")));
        // The same button that leaves the drill halfway without a trace writes the score line once
        // the ten questions are done.
        QTest::mouseClick(Control<QPushButton>(s, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(ReadBytes(appDir_->file(QStringLiteral("seiseki.txt"))),
                 ScoreLine(kTitles[3], score));
        QVERIFY(Toolkit::Loaded(ScreenOf(false)) == nullptr);
        QVERIFY(Toolkit::Loaded(QStringLiteral("かず"))->isVisible());
    }

    void notANumber_onlyEmptiesTheBox_data() {
        QTest::addColumn<QString>("text");
        // A minus sign, a trailing letter and a leading space each make the entry invalid as a
        // whole; no part of it is picked out as a number.
        for (const char* text : {"", "a", "-3", "1a", " 3"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
        QTest::newRow("full-width digit") << QStringLiteral("５");
    }
    void notANumber_onlyEmptiesTheBox() {
        QFETCH(QString, text);
        // A second question must be scripted because the right answer at the end of the test
        // brings it up.
        ScriptedDraws draws(Join(Question(3), Question(3)));
        auto* s = Toolkit::Show(ScreenOf(false));
        TypeAnswer(s, text);
        QCOMPARE(AnswerBox(s)->text(), QString());
        QCOMPARE(Text(s, "Label_chk"), QString());
        QCOMPARE(Text(s, "label_num"), QStringLiteral("1"));
        // Answering correctly afterwards shows that the refused entry left the same question open,
        // and the score of 100 shows that it was not counted as a wrong try.
        TypeAnswer(s, QStringLiteral("3"));
        QCOMPARE(Text(s, "label_num"), QStringLiteral("2"));
        QCOMPARE(Module1::LastScore, std::int16_t{100});
    }

    void wrongMark_staysUntilNextQuestion() {
        ScriptedDraws draws(Join(Question(4), Question(2)));
        auto* s = Toolkit::Show(ScreenOf(false));
        // The count is 4, so 5 and 6 are both wrong and take the score to 96. The mark stays
        // through the second try and goes when 4 brings the next question. Its spoken name has to
        // go with it, or a screen reader would still announce まちがい.
        TypeAnswer(s, QStringLiteral("5"));
        QCOMPARE(Text(s, "Label_chk"), QStringLiteral("×"));
        QCOMPARE(Name(s, "Label_chk"), QStringLiteral("まちがい"));
        QCOMPARE(Name(s, "label_num"), QStringLiteral("もんだい 1"));
        QCOMPARE(AnswerBox(s)->text(), QString());
        TypeAnswer(s, QStringLiteral("6"));
        QCOMPARE(Text(s, "Label_chk"), QStringLiteral("×"));
        TypeAnswer(s, QStringLiteral("4"));
        QCOMPARE(Text(s, "Label_chk"), QString());
        QCOMPARE(Name(s, "Label_chk"), QString());
        QCOMPARE(Text(s, "label_num"), QStringLiteral("2"));
        QCOMPARE(Name(s, "label_num"), QStringLiteral("もんだい 2"));
        QCOMPARE(Module1::LastScore, std::int16_t{96});
    }

    void enterWhenFinished_keepsFinishedState() {
        ScriptedDraws draws(TenQuestions(2));
        auto* s = Toolkit::Show(ScreenOf(false));
        TypeAnswer(s, QStringLiteral("3"));
        // The 3 typed before the loop costs 2 points and leaves question one open, so ten right
        // answers are still needed to finish, with 98 as the score.
        for (int q = 0; q < 10; ++q) {
            TypeAnswer(s, QStringLiteral("2"));
        }
        const QString grid = Grid(s, 1, 10, 4);
        // A right number, a wrong one and an empty entry are tried after the end, because each
        // would take a different path if the drill were still running.
        for (const char* text : {"2", "5", ""}) {
            TypeAnswer(s, QString::fromUtf8(text));
        }
        QCOMPARE(Text(s, "Label_tokuten"), QStringLiteral("98"));
        QCOMPARE(Name(s, "Label_tokuten"), QStringLiteral("とくてん 98"));
        QCOMPARE(Text(s, "label_num"), QString());
        QCOMPARE(AnswerBox(s)->text(), QString());
        QCOMPARE(Grid(s, 1, 10, 4), grid);
        // The script holds exactly ten questions, so an empty script here means that they were all
        // drawn during the drill. The grid compared above is still that of the tenth.
        QCOMPARE(draws.Left(), 0);
        QTest::mouseClick(Control<QPushButton>(s, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(ReadBytes(appDir_->file(QStringLiteral("seiseki.txt"))),
                 ScoreLine(kTitles[3], 98));
    }

    void leavingEarly_writesNothing_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("answered");
        QTest::newRow("lined, at once") << false << 0;
        QTest::newRow("random, after nine") << true << 9;
    }
    void leavingEarly_writesNothing() {
        QFETCH(bool, random);
        QFETCH(int, answered);
        std::vector<float> script;
        // The loop runs once more than there are answers, since the next question is drawn as soon
        // as one is answered: nine answers need ten questions. The random drill is thus left with
        // its last question open.
        for (int q = 0; q <= answered; ++q) {
            // One copy in cell 5 keeps the right answer at 1 throughout. Only the random screen
            // uses the cell draw.
            const auto one = Question(1, 0, {5});
            script.insert(script.end(), one.begin(), one.end());
        }
        ScriptedDraws draws(script);
        auto* s = Toolkit::Show(ScreenOf(random));
        for (int q = 0; q < answered; ++q) {
            TypeAnswer(s, QStringLiteral("1"));
        }
        QTest::mouseClick(Control<QPushButton>(s, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(ReadBytes(appDir_->file(QStringLiteral("seiseki.txt"))), QByteArray());
        QVERIFY(Toolkit::Loaded(ScreenOf(random)) == nullptr);
        QVERIFY(Toolkit::Loaded(QStringLiteral("かず"))->isVisible());
    }

    void placement_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("n");
        QTest::addColumn<std::vector<int>>("cells");
        QTest::addColumn<QString>("grid");
        // In this drill the lined copies start at cell 1, so seven fill cells 1 to 7 of the ten,
        // five in the top row and two below.
        QTest::newRow("lined 7: top row and two below")
            << false << 7 << std::vector<int>{} << QStringLiteral("XXXXXXX___");
        // Four draws place three copies: the second 1 is taken and drawn again. The X marks at
        // positions 1, 10 and 19 are cell numbers, because this grid is read from cell 0.
        QTest::newRow("random: an occupied cell is drawn again")
            << true << 3 << std::vector<int>{1, 1, 19, 10}
            << QStringLiteral("_X________X________X");
    }
    void placement() {
        QFETCH(bool, random);
        QFETCH(int, n);
        QFETCH(std::vector<int>, cells);
        QFETCH(QString, grid);
        ScriptedDraws draws(Question(n, 3, cells));
        auto* s = Toolkit::Show(ScreenOf(random));
        QCOMPARE(Grid(s, random ? 0 : 1, random ? 19 : 10, 3), grid);
        QCOMPARE(draws.Left(), 0);
    }

    // Bounds that the editor would refuse still give a question the grid can show.
    void countRange_outOfBoundsIsClamped_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<QString>("xmin");
        QTest::addColumn<QString>("xmax");
        QTest::addColumn<float>("r");
        QTest::addColumn<int>("n");
        // The upper limit is what the grid can hold and differs by design: an Xmax of 50 is cut to
        // 10 on the lined screen and to 19 on the random one, where cell 0 is never a candidate.
        QTest::newRow("lined, Xmax 50") << false << "1"
                                        << "50" << 0.9999f << 10;
        QTest::newRow("random, Xmax 50: all 19 candidates") << true << "1"
                                                            << "50" << 0.9999f << 19;
        QTest::newRow("not numbers") << true << "abc"
                                     << "abc" << 0.5f << 1;
        QTest::newRow("Xmin above Xmax") << false << "8"
                                         << "3" << 0.9999f << 3;
    }
    void countRange_outOfBoundsIsClamped() {
        QFETCH(bool, random);
        QFETCH(QString, xmin);
        QFETCH(QString, xmax);
        QFETCH(float, r);
        QFETCH(int, n);
        SetKazuSection(random ? 4 : 3, kTitles[random ? 4 : 3], xmin, xmax);
        // r stands first as the raw count draw, since the range it falls into is under test. The
        // cells 1 to 19 follow once each, so even nineteen copies find a free cell at every draw.
        std::vector<float> script{r, DrawFor(0, 0, 4)};
        for (int c = 1; c <= 19; ++c) {
            script.push_back(DrawFor(c, 1, 19));
        }
        ScriptedDraws draws(script);
        auto* s = qobject_cast<HowManyTyped*>(Toolkit::Show(ScreenOf(random)));
        QCOMPARE(s->TargetCount(), n);
        const QString grid = random ? Grid(s, 0, 19, 0) : Grid(s, 1, 10, 0);
        QCOMPARE(grid.count(QLatin1Char('X')), n);
        // The first character means different cells: on the random screen it is cell 0, which must
        // stay blank, and on the lined one it is cell 1, where the first copy goes.
        QCOMPARE(grid.at(0), random ? QLatin1Char('_') : QLatin1Char('X'));
    }

private:
    // Takes its first argument by value and appends to that copy, so the caller's draws stay as
    // they are. It stands outside the private slots, or Qt Test would look at it as a possible
    // test function.
    static std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    std::unique_ptr<TestAppDir> appDir_;
};

// The .moc include has to come after the class, since it holds the generated code for the Q_OBJECT
// class defined in this .cpp file.
QTEST_MAIN(HowManyTypedTest)
#include "test_howmany_typed.moc"
