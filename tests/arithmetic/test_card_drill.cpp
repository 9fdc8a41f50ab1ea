// The card drill in both layouts, opened from its menu on a scripted sheet and answered as a
// child does: marks, tallies, the five-try limit, the score, the grade line and the layout.

#include "arithmetic_test_support.h"

#include "arithmetic/arithmetic_screens.h"
#include "arithmetic/card_drill.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "support/ui_support.h"
#include "toolkit/geometry.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <utility>

using namespace ArithmeticTest;
using Arithmetic::CardDrill;

namespace {

// Runs the card drill in its two layouts, addition and relation, mostly with the same test bodies
// fed by pointers to two Kind constants. Open unloads everything, fills the sets, goes through the
// menu and scripts the draws, so SheetOf knows each problem and AnswerOf its result. The tests
// then type into box 10, the card, and read the list rows 0 to 9, the tallies, the score and the
// grade file. ExpectFinished holds the state that every completed drill must reach. The layout
// scale comes from the global screen width, which a test sets before it calls Open.
struct Kind {
    std::int16_t code;
    QString menu;
    QString card;
};

// The test tables hold the addresses of these two constants, so they must live as long as the
// program.
const Kind kAddition{1, QStringLiteral("たしざん"), QStringLiteral("カード")};
const Kind kRelation{3, QStringLiteral("かんけい"), QStringLiteral("カード1")};

// Problem i: addition (i + 1) + 2, relation (i + 5) split off 3; answers 3..12 and 2..11.
std::vector<Problem> SheetOf(const Kind& kind) {
    std::vector<Problem> problems;
    for (int i = 0; i < 10; ++i) {
        // The first number differs from row to row, so a card showing the wrong problem is
        // noticed. In the relation the whole is at least 5 and the part 3, which keeps the answer
        // positive.
        problems.push_back(kind.code == 1 ? Problem{i + 1, 2} : Problem{i + 5, 3});
    }
    return problems;
}

// Must agree with SheetOf. For i = 4 the addition is 5 + 2 = 7, that is i + 3, and the relation 9
// split off 3 leaves 6, that is i + 2.
int AnswerOf(const Kind& kind, int i) {
    return kind.code == 1 ? i + 3 : i + 2;
}

QString Right(const Kind& kind, int i) {
    return QString::number(AnswerOf(kind, i));
}
// One above the right answer, so it is a proper number that is judged and counted as a miss.
QString Wrong(const Kind& kind, int i) {
    return QString::number(AnswerOf(kind, i) + 1);
}

const QDate kDay(2003, 10, 26);

} // namespace

// Lets Qt Test carry the pointer in a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(const Kind*)

class CardDrillTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Arithmetic::RegisterArithmeticScreens();
        Toolkit::RegisterScreen(QStringLiteral("スタート"),
                                [] { return new Toolkit::Screen(QStringLiteral("スタート")); });
    }
    // No sets are filled here, because Open does that for the kind it is given.
    void init() {
        app_ = std::make_unique<TestSupport::TestAppDir>();
        boxes_ = std::make_unique<TestSupport::MessageBoxRecorder>();
        Module1::SetTodayForTesting(kDay);
    }
    void cleanup() {
        Toolkit::UnloadAll();
        // The empty date takes back the fixed day.
        Module1::SetTodayForTesting({});
        boxes_.reset();
        app_.reset();
    }

    void opensOnProblemOne_data() { Layouts(); }
    void opensOnProblemOne() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        QCOMPARE(card->windowTitle(), QStringLiteral("カード型出題画面"));
        QCOMPARE(Text(card, "Label1"), SetTitle(2));
        // Indexes 0 to 9 are the rows of the list; index 10 of the same control names is the large
        // card.
        for (int i = 0; i < 10; ++i) {
            const Problem p = SheetOf(*kind)[static_cast<std::size_t>(i)];
            QCOMPARE(Text(card, At("Label_num", i)), QString::number(i + 1));
            QCOMPARE(Text(card, At("Text_a", i)), QString::number(p.x));
            QCOMPARE(Text(card, At("Text_b", i)), QString::number(p.y));
            QCOMPARE(Text(card, At("Label_cal", i)), Module1::OperatorMark);
            QCOMPARE(Text(card, At("Label_equ", i)), Module1::EqualsMark);
            QCOMPARE(Text(card, At("Label_chk", i)), QString());
            QCOMPARE(Text(card, At("Label_batu", i)), QString());
            // Answers are typed on the card only; the boxes of the list just show them.
            QVERIFY(Control<QLineEdit>(card, At("Text_ans", i))->isReadOnly());
        }
        QCOMPARE(Text(card, "Label_num(10)"), QStringLiteral("1"));
        // The card repeats the first row of the list.
        QCOMPARE(Text(card, "Text_a(10)"), Text(card, "Text_a(0)"));
        QCOMPARE(Text(card, "Text_b(10)"), Text(card, "Text_b(0)"));
        QCOMPARE(Text(card, "Label_cal(10)"), Module1::OperatorMark);
        QCOMPARE(Text(card, "Label_equ(10)"), Module1::EqualsMark);
        QCOMPARE(Text(card, "Label_tokuten"), QString());
        QCOMPARE(Text(card, "Label_ten"), QString());
        QCOMPARE(card->focusWidget(), Box(card, 10));
        QCOMPARE(Box(card, 10)->accessibleName(), QStringLiteral("こたえ"));
        // Described by the problem on the card, as the list's boxes are by theirs.
        const auto spoken = [&kind](int i) {
            return kind->code == kRelation.code ? QStringLiteral("%1 は 3 と いくつ").arg(i + 5)
                                                : QStringLiteral("%1 たす 2").arg(i + 1);
        };
        QCOMPARE(Box(card, 10)->accessibleDescription(), spoken(0));
        // A box of the list keeps the description of its own problem, here the seventh.
        QCOMPARE(Box(card, 6)->accessibleDescription(), spoken(6));
        Answer(Box(card, 10), Right(*kind, 0));
        // After a right answer the card's box must be described by problem 2, not by the one it
        // opened with.
        QCOMPARE(Box(card, 10)->accessibleDescription(), spoken(1));
        QVERIFY(!Toolkit::Loaded(kind->menu)->isVisible());
    }

    // The numbers carry the suffix u because the type of a streamed value has to match the
    // column's type, uint.
    void coloursOfTheLayout_data() {
        QTest::addColumn<const Kind*>("kind");
        QTest::addColumn<uint>("operandA");
        // Applies to the second number and the answer in the list; the large card's own are not
        // compared.
        QTest::addColumn<uint>("listB");
        QTest::addColumn<uint>("marks");
        QTest::addColumn<uint>("backFace");
        // True for the addition layout only. It stands for the picture on the back button and,
        // further down, for the font of one equals sign.
        QTest::addColumn<bool>("star");
        QTest::newRow("カード") << &kAddition << 0x000000u << 0x000000u << 0x000000u << 0xC0FFC0u
                                << true;
        QTest::newRow("カード1") << &kRelation << 0x0080FFu << 0xFF0000u << 0x008000u << 0xC0E0FFu
                                 << false;
    }
    void coloursOfTheLayout() {
        QFETCH(const Kind*, kind);
        QFETCH(uint, operandA);
        QFETCH(uint, listB);
        QFETCH(uint, marks);
        QFETCH(uint, backFace);
        QFETCH(bool, star);
        CardDrill* card = Open(*kind);
        // Labels and boxes are both read through the Text role, so one lambda serves for either.
        const auto text = [&](const char* name) {
            return Control(card, QString::fromLatin1(name))->palette().color(QPalette::Text);
        };
        QCOMPARE(card->palette().color(QPalette::Window), Toolkit::Bgr(0x00C0FFFF));
        QCOMPARE(text("Text_a(4)"), Toolkit::Bgr(operandA));
        QCOMPARE(text("Text_a(10)"), Toolkit::Bgr(operandA));
        QCOMPARE(text("Text_b(4)"), Toolkit::Bgr(listB));
        QCOMPARE(text("Text_ans(4)"), Toolkit::Bgr(listB));
        QCOMPARE(text("Label_cal(4)"), Toolkit::Bgr(marks));
        QCOMPARE(text("Label_equ(10)"), Toolkit::Bgr(marks));
        QCOMPARE(text("Label_chk(4)"), Toolkit::Bgr(0x000000FF));
        QCOMPARE(text("Label_num(10)"), Toolkit::Bgr(0x00FF0000));
        auto* back = Control<Toolkit::CommandButton>(card, QStringLiteral("Command1"));
        QCOMPARE(back->text(), QStringLiteral("もどる"));
        QCOMPARE(back->FaceColor(), Toolkit::Bgr(backFace));
        // The button has a picture exactly when the row says so.
        QCOMPARE(!back->icon().isNull(), star);
        const auto family = [&](const char* name) {
            return Control(card, QString::fromLatin1(name))->font().family();
        };
        // The list is set in the fixed-pitch font and the card's number in the proportional one.
        QCOMPARE(family("Text_a(4)"), QStringLiteral("IPAGothic"));
        QCOMPARE(family("Text_a(10)"), QStringLiteral("IPAPGothic"));
        QCOMPARE(family("Label_equ(1)"), QStringLiteral("IPAGothic"));
        // Rows 1 and 2 of the list differ in the relation layout alone: there the third equals
        // sign is proportional, while the second is not.
        QCOMPARE(family("Label_equ(2)"),
                 star ? QStringLiteral("IPAGothic") : QStringLiteral("IPAPGothic"));
    }

    void perfectDrill_data() { Layouts(); }
    void perfectDrill() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        for (int i = 0; i < 10; ++i) {
            // The number on the card shows that each right answer moves on by one problem.
            QCOMPARE(Text(card, "Label_num(10)"), QString::number(i + 1));
            Answer(Box(card, 10), Right(*kind, i));
        }
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(Text(card, At("Label_chk", i)), QStringLiteral("○"));
            QCOMPARE(Text(card, At("Label_batu", i)), QString());
            // The list keeps what was typed on the card.
            QCOMPARE(Text(card, At("Text_ans", i)), Right(*kind, i));
        }
        ExpectFinished(card, 100);
        // 100 is the widest score, and its digits must not touch the sides of the label.
        QVERIFY(InkClearOfTheSides(Control(card, QStringLiteral("Label_tokuten"))));
    }

    void wrongTriesAndGiveUp_data() { Layouts(); }
    // Two misses on problem 1 and five on problem 2 make seven in all. At two points each the
    // score is 100 - 14 = 86.
    void wrongTriesAndGiveUp() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        QLineEdit* cardBox = Box(card, 10);
        Answer(cardBox, Wrong(*kind, 0));
        // Label_chk shows the latest verdict, while Label_batu gathers one × for each miss.
        QCOMPARE(Text(card, "Label_chk(0)"), QStringLiteral("×"));
        QCOMPARE(Text(card, "Label_batu(0)"), QStringLiteral("×"));
        // A wrong answer is cleared from the card and from the list, ready for the next try.
        QCOMPARE(cardBox->text(), QString());
        QCOMPARE(Text(card, "Text_ans(0)"), QString());
        Answer(cardBox, Wrong(*kind, 0));
        Answer(cardBox, Right(*kind, 0));
        QCOMPARE(Text(card, "Label_chk(0)"), QStringLiteral("○"));
        // The right answer replaces the verdict but leaves the tally of misses standing.
        QCOMPARE(Text(card, "Label_batu(0)"), QStringLiteral("××"));
        const QString tallies[] = {QStringLiteral("×"), QStringLiteral("××"), QStringLiteral("×××"),
                                   QStringLiteral("××××"), QStringLiteral("×××××")};
        // Holds the pixel count of the tally before the latest miss. exchange stores the new count
        // and hands back the old one, so each × must add ink; a mark cut off by the label would
        // add none.
        int inked = 0;
        for (const QString& tally : tallies) {
            // Up to the fifth miss the drill stays on the same problem.
            QCOMPARE(card->CurrentProblem(), std::int16_t{1});
            // 99 is wrong for both kinds, whose answers end at 12 and 11.
            Answer(cardBox, QStringLiteral("99"));
            QCOMPARE(Text(card, "Label_batu(1)"), tally);
            // Every mark of the tally is in sight.
            const int before =
                std::exchange(inked, InkedPixels(Control(card, QStringLiteral("Label_batu(1)"))));
            QVERIFY2(inked > before, qPrintable(tally));
        }
        // The fifth miss gives the problem up and moves on.
        QCOMPARE(card->CurrentProblem(), std::int16_t{2});
        QCOMPARE(Text(card, "Label_chk(1)"), QStringLiteral("×"));
        // The last wrong answer stays in the list when a problem is given up, unlike after the
        // earlier tries.
        QCOMPARE(Text(card, "Text_ans(1)"), QStringLiteral("99"));
        // The label counts from 1, so index 2 shows as 3.
        QCOMPARE(Text(card, "Label_num(10)"), QStringLiteral("3"));
        QCOMPARE(cardBox->text(), QString());
        for (int i = 2; i < 10; ++i) {
            Answer(cardBox, Right(*kind, i));
        }
        ExpectFinished(card, 86);
        QCOMPARE(Text(card, "Label_chk(1)"), QStringLiteral("×"));
    }

    // A screen reader hears what the marks, the tallies and the score show.
    void resultLabelsSayWhatTheyShow_data() { Layouts(); }
    void resultLabelsSayWhatTheyShow() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        const auto name = [card](const QString& label) {
            return Control(card, label)->accessibleName();
        };
        // Before an answer the name says only what the label is for; the mark is added once there
        // is one.
        QCOMPARE(name(QStringLiteral("Label_chk(0)")), QStringLiteral("もんだい 1 の まる・ばつ"));
        // The given numbers by what they are: a sum's two, or a relation's whole and its part.
        const bool relation = kind->code == kRelation.code;
        QCOMPARE(name(QStringLiteral("Text_a(10)")),
                 relation ? QStringLiteral("カードの ぜんぶの かず")
                          : QStringLiteral("カードの ひとつめの かず"));
        // Index 3 is spoken as problem 4.
        QCOMPARE(name(QStringLiteral("Text_b(3)")),
                 relation ? QStringLiteral("もんだい 4 の わけた かず")
                          : QStringLiteral("もんだい 4 の ふたつめの かず"));
        QLineEdit* cardBox = Box(card, 10);
        Answer(cardBox, Wrong(*kind, 0));
        QCOMPARE(name(QStringLiteral("Label_chk(0)")),
                 QStringLiteral("もんだい 1 の まる・ばつ ×"));
        QCOMPARE(name(QStringLiteral("Label_batu(0)")),
                 QStringLiteral("もんだい 1 の まちがえた かず ×"));
        // The spoken verdict is replaced like the visible one: the × of the first try is gone from
        // the name.
        Answer(cardBox, Right(*kind, 0));
        QCOMPARE(name(QStringLiteral("Label_chk(0)")),
                 QStringLiteral("もんだい 1 の まる・ばつ ○"));
        for (int i = 1; i < 10; ++i) {
            Answer(cardBox, Right(*kind, i));
        }
        // One miss in the whole drill, so 100 - 2. The name carries the score itself.
        QCOMPARE(name(QStringLiteral("Label_tokuten")), QStringLiteral("とくてん 98"));
        QVERIFY(!Control(card, QStringLiteral("Label_tokuten"))
                     ->accessibleDescription()
                     .contains(QStringLiteral("100 てん まんてん")));
    }

    void everyProblemGivenUpScoresZero_data() { Layouts(); }
    void everyProblemGivenUpScoresZero() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        // Ten problems with five tries each. All fifty are misses, and at two points apiece they
        // use up exactly the 100 points.
        for (int n = 0; n < 50; ++n) {
            Answer(Box(card, 10), QStringLiteral("99"));
        }
        ExpectFinished(card, 0);
    }

    void textsThatAreNoNumber_data() {
        QTest::addColumn<QString>("text");
        // Whether Enter treats the text as a number at all. If not, it costs no try and leaves no
        // mark.
        QTest::addColumn<bool>("judged");
        QTest::addColumn<bool>("right");
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("letter") << QStringLiteral("a") << false << false;
        QTest::newRow("minus") << QStringLiteral("-3") << false << false;
        QTest::newRow("digit then letter") << QStringLiteral("1a") << false << false;
        // A blank in front spoils the number, but one behind it does not, as a later row shows.
        QTest::newRow("leading blank") << QStringLiteral(" 3") << false << false;
        QTest::newRow("full-width digit") << QStringLiteral("３") << false << false;
        // The value counts, not the spelling: 03 and 3.0 both equal 3.
        QTest::newRow("leading zero") << QStringLiteral("03") << true << true;
        QTest::newRow("zero fraction") << QStringLiteral("3.0") << true << true;
        QTest::newRow("trailing blank") << QStringLiteral("3 ") << true << true;
        QTest::newRow("wrong number") << QStringLiteral("30") << true << false;
    }
    void textsThatAreNoNumber() {
        QFETCH(QString, text);
        QFETCH(bool, judged);
        QFETCH(bool, right);
        CardDrill* card = Open(kAddition); // problem 1 is 1 + 2
        Type(Box(card, 10), text);
        // The list mirrors the text as it is typed, even if it is no number.
        QCOMPARE(Text(card, "Text_ans(0)"), text);
        Enter(Box(card, 10));
        // Only a right answer moves on; after one miss or an unjudged text problem 1 stays.
        QCOMPARE(int{card->CurrentProblem()}, right ? 1 : 0);
        QCOMPARE(int{card->MissCount(0)}, judged && !right ? 1 : 0);
        QCOMPARE(Text(card, "Label_chk(0)"), !judged ? QString()
                                             : right ? QStringLiteral("○")
                                                     : QStringLiteral("×"));
        // The card's box is emptied in every case, judged or not.
        QCOMPARE(Text(card, "Text_ans(10)"), QString());
        // A right answer stays in the list just as it was typed, so 03 is not turned into 3.
        QCOMPARE(Text(card, "Text_ans(0)"), right ? text : QString());
    }

    void threeDigitsStayInSight_data() {
        QTest::addColumn<const Kind*>("kind");
        QTest::addColumn<int>("screenWidth");
        for (const Kind* kind : {&kAddition, &kRelation}) {
            for (const int width : {1024, 800}) {
                // The names are built from the loop values, so each of the four rows can be told
                // apart and run on its own.
                QTest::addRow("%s %d", qPrintable(kind->card), width) << kind << width;
            }
        }
    }
    void threeDigitsStayInSight() {
        QFETCH(const Kind*, kind);
        QFETCH(int, screenWidth);
        // Set before Open, because the drill takes its scale when it opens.
        Module1::ScreenWidthPx = static_cast<std::int16_t>(screenWidth);
        CardDrill* card = Open(*kind);
        Type(Box(card, 10), QStringLiteral("100"));
        QVERIFY(WholeTextInSight(Box(card, 10)));
        QVERIFY(WholeTextInSight(Box(card, 0)));
        // The point size must remain that of the layout: 60, or 48 at 80 %. Three digits may not
        // be made to fit by a smaller size.
        QCOMPARE(Box(card, 10)->font().pointSizeF(), screenWidth == 800 ? 48.0 : 60.0);
        // 100 is wrong in both kinds, so the box is cleared and the same problem waits.
        Enter(Box(card, 10));
        Type(Box(card, 10), QStringLiteral("7"));
        QVERIFY(WholeTextInSight(Box(card, 10)));
        // With one digit the font is back at its normal width, so a narrowing for three digits may
        // not outlast them.
        QCOMPARE(Box(card, 10)->font().stretch(), int{QFont::Unstretched});
    }

    // The mirror follows every key, not only Enter, and touches just the row of the current
    // problem.
    void typingIsMirroredIntoTheList() {
        CardDrill* card = Open(kAddition);
        Type(Box(card, 10), QStringLiteral("1"));
        QCOMPARE(Text(card, "Text_ans(0)"), QStringLiteral("1"));
        Type(Box(card, 10), QStringLiteral("2"));
        QCOMPARE(Text(card, "Text_ans(0)"), QStringLiteral("12"));
        QCOMPARE(Text(card, "Text_ans(1)"), QString());
    }

    void enterInALockedListBoxJudgesTheCard_data() { Layouts(); }
    void enterInALockedListBoxJudgesTheCard() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        Type(Box(card, 10), Right(*kind, 0));
        QLineEdit* locked = Box(card, 6);
        locked->setFocus();
        Type(locked, QStringLiteral("9")); // locked: typing is refused
        QCOMPARE(locked->text(), QString());
        // Enter counts for the drill as a whole: it judges the text on the card, not that of the
        // box with the focus.
        Enter(locked);
        QCOMPARE(card->CurrentProblem(), std::int16_t{1});
        QCOMPARE(Text(card, "Label_chk(0)"), QStringLiteral("○"));
        QCOMPARE(Text(card, "Text_ans(6)"), QString());
    }

    void enterWhenFinishedJudgesNothing() {
        CardDrill* card = Open(kAddition);
        // One miss on purpose, so that the later checks start from 98 and from a tally that is not
        // empty.
        Answer(Box(card, 10), QStringLiteral("99"));
        for (int i = 0; i < 10; ++i) {
            Answer(Box(card, 10), Right(kAddition, i));
        }
        ExpectFinished(card, 98);
        // After the end neither a number on the card nor Enter in a box of the list may change the
        // score, the tally or the last answer. The second ExpectFinished also demands that the 5
        // is gone from the card.
        Answer(Box(card, 10), QStringLiteral("5"));
        Enter(Box(card, 9));
        ExpectFinished(card, 98);
        QCOMPARE(Text(card, "Text_ans(9)"), Right(kAddition, 9));
        QCOMPARE(Text(card, "Label_batu(0)"), QStringLiteral("×"));
    }

    // Going back builds the next drill ahead; it opens exactly as a drill built at the click
    // would, on its own sheet, whatever the last drill left and at the scale of its opening.
    void openedAgainStartsAsNew_data() {
        QTest::addColumn<const Kind*>("kind");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("screenWidth");
        for (const Kind* kind : {&kAddition, &kRelation}) {
            for (const bool finished : {false, true}) {
                for (const int width : {1024, 800}) {
                    QTest::addRow("%s %s, then %d wide", qPrintable(kind->card),
                                  finished ? "finished" : "left early", width)
                        << kind << finished << width;
                }
            }
        }
    }
    // Uses a drill, goes back, and opens the next one from the same menu. Its state and picture
    // are then compared with those of a drill opened from scratch with the same problems.
    void openedAgainStartsAsNew() {
        QFETCH(const Kind*, kind);
        QFETCH(bool, finished);
        QFETCH(int, screenWidth);
        const std::int16_t width = Module1::ScreenWidthPx;
        CardDrill* used = Open(*kind);
        Answer(Box(used, 10), Wrong(*kind, 0));
        // Ten right answers finish the drill; four leave it in the middle of problem 5.
        for (int i = 0; i < (finished ? 10 : 4); ++i) {
            Answer(Box(used, 10), Right(*kind, i));
        }
        // Leaves a text in the card's box that must not turn up in the next drill.
        Type(Box(used, 10), QStringLiteral("77"));
        QPointer<CardDrill> old(used);
        Click(used, QStringLiteral("Command1"));
        // Plain processEvents does not carry out deleteLater requests made at this level, so they
        // are sent by hand. The old drill has to be gone before the search below, which looks for
        // a hidden screen of the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(old.isNull());
        Toolkit::Screen* ahead = BuiltAhead(kind->card);
        QVERIFY(ahead != nullptr);

        // Changed only after the next drill was built, so the waiting screen has to take on the
        // new scale when it opens.
        Module1::ScreenWidthPx = static_cast<std::int16_t>(screenWidth);
        {
            // The same problems again, as the two drills can only match on equal sheets.
            TestSupport::ScriptedDraws draws(DrawsFor(SheetOf(*kind)));
            Click(Toolkit::Loaded(kind->menu), QStringLiteral("カードボタン"));
        }
        auto* again = Toolkit::LoadedAs<CardDrill>(kind->card);
        // The click must use the screen that was waiting, not build another.
        QCOMPARE(again, ahead);
        QCoreApplication::processEvents();
        // Both are copied now, because Open unloads this drill before it makes the fresh one.
        const QStringList state = StateOf(again);
        const QImage look = again->grab().toImage();

        CardDrill* fresh = Open(*kind); // built at the click: nothing was built ahead
        QCoreApplication::processEvents();
        // The text is compared before the picture, since it tells which control and which property
        // differ.
        QCOMPARE(StateOf(fresh), state);
        QCOMPARE(fresh->grab().toImage(), look);
        QCOMPARE(fresh->ScalePercent(), screenWidth == 800 ? 80 : 100);
        Module1::ScreenWidthPx = width;
    }

    void leavingEarlyWritesNothing_data() { Layouts(); }
    void leavingEarlyWritesNothing() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        // A value no drill here produces by itself; if it is still there at the end, leaving early
        // has not touched the score.
        Module1::LastScore = 42;
        // Nine of ten problems, one short of the end.
        for (int i = 0; i < 9; ++i) {
            Answer(Box(card, 10), Right(*kind, i));
        }
        QPointer<CardDrill> guard(card);
        Click(card, QStringLiteral("Command1"));
        QVERIFY(Toolkit::Loaded(kind->card) == nullptr);
        QVERIFY(Toolkit::Loaded(kind->menu)->isVisible());
        QCOMPARE(Module1::LastScore, std::int16_t{42});
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))), QByteArray());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The drill is not just hidden but deleted, once the pending deletion is carried out.
        QVERIFY(guard.isNull());
    }

    void finishingWritesExactlyOneLine_data() { Layouts(); }
    void finishingWritesExactlyOneLine() {
        QFETCH(const Kind*, kind);
        CardDrill* card = Open(*kind);
        // Three misses stay below the limit of five, so problem 1 can still be solved: 100 - 6 =
        // 94.
        for (int n = 0; n < 3; ++n) {
            Answer(Box(card, 10), Wrong(*kind, 0));
        }
        for (int i = 0; i < 10; ++i) {
            Answer(Box(card, 10), Right(*kind, i));
        }
        ExpectFinished(card, 94);
        Click(card, QStringLiteral("Command1"));
        const QString title = SetTitle(2);
        const QString line = QStringLiteral("10-26-2003     ") + title.leftJustified(25) +
                             QStringLiteral("\t") + QStringLiteral("94てん").leftJustified(8) +
                             QStringLiteral("\r\n");
        // The whole file is compared, so a second line, from finishing and again from going back,
        // would fail.
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))),
                 TestSupport::Cp932(line));
        QCOMPARE(Module1::LastScore, std::int16_t{94});
        QVERIFY(Toolkit::Loaded(kind->menu)->isVisible());
        QVERIFY(Toolkit::Loaded(kind->card) == nullptr);
    }

    void closeBoxIsRefused() {
        CardDrill* card = Open(kAddition);
        // Refused like the menu's close box: the drill is left by its own button.
        QVERIFY(!card->close());
        QCOMPARE(Toolkit::Loaded(QStringLiteral("カード")), card);
        QVERIFY(card->isVisible());
    }

    // The window and every control shrink to 80 % on a screen 800 pixels wide, and only there:
    // each edge and size floor(v * 0.8) of the design twips, worked out here by hand.
    void layoutScale_data() {
        QTest::addColumn<const Kind*>("kind");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<QSize>("window"); // client size in twips
        // A plain string literal streamed into this column is stored as a QString.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips");
        const QSize card(12630, 10245);
        const QSize card80(10104, 8196);
        // 640 is narrower than 800 and still keeps the full size: the reduction hangs on the width
        // of 800 itself, not on a limit.
        for (const int width : {1024, 640}) {
            QTest::addRow("カード %d answer", width)
                << &kAddition << width << card << "Text_ans(10)" << QRect(6840, 6960, 1575, 1575);
            QTest::addRow("カード %d problem 10's miss", width)
                << &kAddition << width << card << "Label_batu(9)" << QRect(11100, 4500, 600, 480);
        }
        // From the full-size row above: 6840, 6960 and 1575 times 0.8 are 5472, 5568 and 1260.
        QTest::newRow("カード 800 answer")
            << &kAddition << 800 << card80 << "Text_ans(10)" << QRect(5472, 5568, 1260, 1260);
        QTest::newRow("カード 800 score")
            << &kAddition << 800 << card80 << "Label_tokuten" << QRect(7584, 4800, 1644, 1068);
        QTest::newRow("カード 800 back")
            << &kAddition << 800 << card80 << "Command1" << QRect(8736, 6912, 876, 876);
        QTest::newRow("カード 800 card")
            << &kAddition << 800 << card80 << "Shape1" << QRect(192, 4704, 7116, 3180);
        QTest::newRow("カード 800 problem 1's mark")
            << &kAddition << 800 << card80 << "Label_chk(0)" << QRect(384, 680, 600, 600);
        QTest::newRow("カード 800 problem 5's mark")
            << &kAddition << 800 << card80 << "Label_chk(4)" << QRect(384, 3240, 600, 600);
        // The list has two columns of five, so problem 8 is the third row of the second: 6280 *
        // 0.8 = 5024 across and (800 * 2 + 850) * 0.8 = 1960 down.
        QTest::newRow("カード 800 problem 8's mark")
            << &kAddition << 800 << card80 << "Label_chk(7)" << QRect(5024, 1960, 600, 600);
        QTest::newRow("カード 800 problem 10's answer")
            << &kAddition << 800 << card80 << "Text_ans(9)" << QRect(8240, 3360, 560, 560);
        QTest::newRow("カード 800 problem 10's miss")
            << &kAddition << 800 << card80 << "Label_batu(9)" << QRect(8880, 3600, 480, 384);

        const QSize relation(13605, 10950);
        const QSize relation80(10884, 8760);
        for (const int width : {1024, 640}) {
            QTest::addRow("カード1 %d answer", width)
                << &kRelation << width << relation << "Text_ans(10)"
                << QRect(5805, 8465, 1575, 1575);
            QTest::addRow("カード1 %d problem 8's answer", width)
                << &kRelation << width << relation << "Text_ans(7)" << QRect(6980, 5100, 700, 700);
        }
        QTest::newRow("カード1 800 answer")
            << &kRelation << 800 << relation80 << "Text_ans(10)" << QRect(4644, 6772, 1260, 1260);
        QTest::newRow("カード1 800 score")
            << &kRelation << 800 << relation80 << "Label_tokuten" << QRect(8064, 5112, 1644, 1068);
        QTest::newRow("カード1 800 back")
            << &kRelation << 800 << relation80 << "Command1" << QRect(9360, 7416, 876, 876);
        QTest::newRow("カード1 800 card")
            << &kRelation << 800 << relation80 << "Shape1" << QRect(360, 5040, 7152, 3468);
        QTest::newRow("カード1 800 problem 1's mark")
            << &kRelation << 800 << relation80 << "Label_chk(0)" << QRect(360, 648, 600, 600);
        QTest::newRow("カード1 800 problem 1's miss")
            << &kRelation << 800 << relation80 << "Label_batu(0)" << QRect(360, 1260, 480, 384);
        // Here the list is a grid of cells. Problem 5 is the fifth cell of the top row, four steps
        // of 2000 right of 360.
        QTest::newRow("カード1 800 problem 5's mark")
            << &kRelation << 800 << relation80 << "Label_chk(4)" << QRect(8360, 648, 600, 600);
        QTest::newRow("カード1 800 problem 5's answer")
            << &kRelation << 800 << relation80 << "Text_ans(4)" << QRect(9584, 2000, 560, 560);
        // Third cell of the second row: 360 + 2 * 2000 across and 648 + 2080 down.
        QTest::newRow("カード1 800 problem 8's mark")
            << &kRelation << 800 << relation80 << "Label_chk(7)" << QRect(4360, 2728, 600, 600);
        QTest::newRow("カード1 800 problem 8's answer")
            << &kRelation << 800 << relation80 << "Text_ans(7)" << QRect(5584, 4080, 560, 560);
    }
    void layoutScale() {
        QFETCH(const Kind*, kind);
        QFETCH(int, screenWidth);
        QFETCH(QSize, window);
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        // Has to come before Open, which lays the drill out.
        Module1::ScreenWidthPx = static_cast<std::int16_t>(screenWidth);
        CardDrill* card = Open(*kind);
        const int percent = screenWidth == 800 ? 80 : 100;
        QCOMPARE(card->ScalePercent(), percent);
        // The window shrinks with its layout, so that the controls fill it as at full size.
        QCOMPARE(card->size(), Toolkit::TwipsRect(0, 0, window.width(), window.height()).size());
        // Expected and actual rectangles are compared in pixels, after the toolkit's conversion
        // from twips.
        QCOMPARE(Control(card, control)->geometry(),
                 Toolkit::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        const auto points = [&](const char* name) {
            return Control(card, QString::fromLatin1(name))->font().pointSizeF();
        };
        // Font sizes are cut to whole points too: 36 * 0.8 = 28.8 gives 28, and 72 * 0.8 = 57.6
        // gives 57 for the score.
        QCOMPARE(points("Label_chk(3)"), percent == 80 ? 28.0 : 36.0);
        QCOMPARE(points("Text_a(3)"), percent == 80 ? 22.0 : 28.0);
        QCOMPARE(points("Label_batu(3)"), percent == 80 ? 8.0 : 10.0);
        QCOMPARE(points("Text_ans(10)"), percent == 80 ? 48.0 : 60.0);
        QCOMPARE(points("Label_tokuten"), percent == 80 ? 57.0 : 72.0);
    }

    void scaledPositionsWorkedByHand() {
        Module1::ScreenWidthPx = 800;
        CardDrill* card = Open(kRelation);
        // At 80 % the cells step 2000 twips across and 2080 down, squares 1920 wide.
        QCOMPARE(Control(card, QStringLiteral("Shape3(0)"))->geometry(),
                 Toolkit::TwipsRect(288, 756, 1920, 1920));
        QCOMPARE(Control(card, QStringLiteral("Shape3(1)"))->geometry(),
                 Toolkit::TwipsRect(288 + 2000, 756, 1920, 1920));
        // Index 5 is the first cell of the second row, so it is back at the left edge and one step
        // down.
        QCOMPARE(Control(card, QStringLiteral("Shape3(5)"))->geometry(),
                 Toolkit::TwipsRect(288, 756 + 2080, 1920, 1920));
        // Open unloads the relation drill first, so card must not be used from here on.
        CardDrill* plain = Open(kAddition);
        // The addition layout has no frames around its problems. findChild gives null for a name
        // that is not there.
        QVERIFY(plain->findChild<QWidget*>(QStringLiteral("Shape3(0)")) == nullptr);
        // Design 6840, 6960, 1575 x 1575 at 80 %.
        QCOMPARE(Control(plain, QStringLiteral("Text_ans(10)"))->geometry(),
                 Toolkit::TwipsRect(5472, 5568, 1260, 1260));
        // Design 5800 + 480 and 800 * 3 + 850 for problem 9's mark.
        QCOMPARE(Control(plain, QStringLiteral("Label_chk(8)"))->geometry(),
                 Toolkit::TwipsRect(5024, 2600, 600, 600));
    }

private:
    // The table shared by the tests that run unchanged in both layouts.
    static void Layouts() {
        QTest::addColumn<const Kind*>("kind");
        QTest::newRow("カード") << &kAddition;
        QTest::newRow("カード1") << &kRelation;
    }

    // The kind's menu with five sets; set 2 chosen; the card opened on SheetOf(kind).
    CardDrill* Open(const Kind& kind) {
        // Also removes a drill that was built ahead, so the click below has to build a new one.
        Toolkit::UnloadAll();
        FillKind(kind.code);
        QWidget* menu = Toolkit::Show(kind.menu);
        Click(menu, QStringLiteral("Command2(1)"));
        // Scripted only after the menu is up, so the draws go to the sheet that the card button
        // generates.
        TestSupport::ScriptedDraws draws(DrawsFor(SheetOf(kind)));
        Click(menu, QStringLiteral("カードボタン"));
        if (draws.Left() != 0) {
            // Stops the whole run, because QCOMPARE and QVERIFY return without a value and cannot
            // be used in a function that returns a pointer. A draw left over would mean that the
            // problems are not those of SheetOf.
            qFatal("the sheet did not use all scripted draws");
        }
        auto* card = Toolkit::LoadedAs<CardDrill>(kind.card);
        if (card == nullptr) {
            qFatal("no card drill opened");
        }
        return card;
    }

    static QString Text(const QWidget* screen, const QString& name) {
        // A box is looked for first and a label second, so a caller need not know which of the two
        // shows the text.
        if (auto* box = screen->findChild<QLineEdit*>(name)) {
            return box->text();
        }
        return Control<QLabel>(screen, name)->text();
    }
    static QString Text(const QWidget* screen, const char* name) {
        return Text(screen, QString::fromLatin1(name));
    }
    // 10 is the box on the card; 0 to 9 are those of the list.
    static QLineEdit* Box(const QWidget* card, int i) {
        return Control<QLineEdit>(card, At("Text_ans", i));
    }

    static void ExpectFinished(CardDrill* card, int score) {
        // One past the last index, 9: no problem is current any more.
        QCOMPARE(card->CurrentProblem(), std::int16_t{10});
        QCOMPARE(Text(card, "Label_tokuten"), QString::number(score));
        QCOMPARE(Text(card, "Label_ten"), QStringLiteral("てん"));
        // The score is also left in the global, which outlives the screen.
        QCOMPARE(Module1::LastScore, static_cast<std::int16_t>(score));
        // The card is emptied of its numbers and the answer, while the operator mark stays.
        for (const char* name : {"Label_num(10)", "Text_a(10)", "Text_b(10)", "Text_ans(10)"}) {
            QCOMPARE(Text(card, name), QString());
        }
        QCOMPARE(Text(card, "Label_cal(10)"), Module1::OperatorMark);
        // The focus moves from the answer box to the back button, the one thing left to do.
        QCOMPARE(card->focusWidget(), Control(card, QStringLiteral("Command1")));
    }

    // Both are made in init and released in cleanup, after the screens are unloaded.
    std::unique_ptr<TestSupport::TestAppDir> app_;
    std::unique_ptr<TestSupport::MessageBoxRecorder> boxes_;
};

QTEST_MAIN(CardDrillTest)
#include "test_card_drill.moc"
