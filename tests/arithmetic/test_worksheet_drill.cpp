// The worksheets プリント and プリント1 as a child meets them: a known sheet, typed answers and
// Enter, the marks, tallies and score on screen, the way back and the line in seiseki.txt.

#include "arithmetic_test_support.h"

#include "arithmetic/arithmetic_screens.h"
#include "arithmetic/worksheet_drill.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/geometry.h"
#include "toolkit/widgets.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <utility>

using TestSupport::Control;

namespace {

// Plays worksheets through key presses and mouse clicks, then compares the labels, boxes, focus
// and grade file with rows of expected values. PrepareSheet puts one fixed sheet into the Module1
// globals before the screen is shown, since the drill takes its problems, signs and answers from
// there. RunStep then enters one answer after another, and Marks, Tallies and Boxes turn the
// screen into short values that a data row can state. Rows meant for both layouts are doubled by
// AddBothLayouts. The globals and registered screens are shared by the whole run, so each test
// gets its own app folder and unloads its screens at the end.
const QString kSheet = QStringLiteral("プリント");
const QString kRelationSheet = QStringLiteral("プリント1");
const QString kTitle = QStringLiteral("くりあがり　なし");
// No row ends with this score (they end with 84, 90 or 100), so finding it still in LastScore
// shows that an unfinished sheet has reported nothing.
constexpr std::int16_t kUntouchedScore = 77;
constexpr int kSet = 2;

// Problem 5 has a negative operand, 14 and -3 giving 11, and problem 10 gives 100, the only answer
// of three digits. Changing an operand means changing kAnswers, kPerfect and kMixed by hand as
// well.
constexpr std::array<std::int16_t, 10> kA{1, 2, 3, 4, 14, 6, 7, 8, 90, 50};
constexpr std::array<std::int16_t, 10> kB{2, 3, 4, 5, -3, 7, 8, 9, 5, 50};
// These are the sums kA + kB, and the drill judges against this table whatever the kind: goingBack
// expects 100てん for the same sums under かけざん.
constexpr std::array<std::int16_t, 10> kAnswers{3, 5, 7, 9, 11, 13, 15, 17, 95, 100};

const QStringList kPerfect{"3", "5", "7", "9", "11", "13", "15", "17", "95", "100"};
// 1 wrong try on problem 1, a give-up on problem 2, 2 wrong tries on problem 9: 84.
const QStringList kMixed{"4",  "3",  "1",  "2",  "4",  "6",  "8",  "7",  "9",
                         "11", "13", "15", "17", "96", "97", "95", "100"};

// Takes the place of a real menu, so that going back has a window to land on. Counting FormLoad
// lets goingBack tell a hidden menu shown again (still 1) from one that was loaded a second time.
class FakeMenu : public Toolkit::Screen {
public:
    explicit FakeMenu(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(3000, 3000);
    }
    void FormLoad() override { ++loads; }
    int loads = 0;
};

// Gives the kind Open prepares for a layout. プリント also serves subtraction and multiplication, so
// goingBack, which needs those, calls PrepareSheet with its own kind instead.
std::int16_t KindOf(const QString& screen) {
    return screen == kRelationSheet ? Module1::kKindRelation : Module1::kKindAddition;
}

// The sheet a menu would have generated, for set kSet of the kind.
void PrepareSheet(std::int16_t kind) {
    Module1::OperandA = kA;
    Module1::OperandB = kB;
    Module1::Answers = kAnswers;
    const bool relation = kind == Module1::kKindRelation;
    Module1::OperatorMark = relation ? QStringLiteral("／") : QStringLiteral("+");
    Module1::EqualsMark = relation ? QStringLiteral("＼") : QStringLiteral("=");
    // All five sets get the kind but each its own title, and only set 2 is then given kTitle. A
    // drill that read the wrong set would show セット1, for example, and fail on Label1.
    for (int set = 1; set <= 5; ++set) {
        Module1::SetParams[Module1::kRowKind][static_cast<std::size_t>(set)] = kind;
        Module1::SetTitles[static_cast<std::size_t>(set)] = QStringLiteral("セット%1").arg(set);
    }
    Module1::SetTitles[kSet] = kTitle;
    Module1::CurrentSet = kSet;
    Module1::LastScore = kUntouchedScore;
}

Toolkit::TextBox* AnswerBox(QWidget* screen, int k) {
    return Control<Toolkit::TextBox>(screen, QStringLiteral("Text_ans(%1)").arg(k));
}

// ASCII through key clicks, anything else as an input method would deliver it.
void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            // The character travels only as the text of the event, because a character such as the
            // full-width ５ has no Latin-1 form that keyClick could send.
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// A step is "text" (typed into the current problem's box, Enter there) or "text|T|E": typed
// into box T after clicking it, then Enter in box E after clicking it; an empty T or E is the
// current problem's box, reached without a click.
void RunStep(Arithmetic::WorksheetDrill* drill, const QString& step) {
    // Splitting keeps empty parts, so parts[0] exists even for the step "", which presses Enter
    // without typing. In "4||5" the middle part is empty: 4 goes into the current problem's box
    // and Enter is pressed in box 5.
    const QStringList parts = step.split(QLatin1Char('|'));
    const auto boxAt = [&](int part) -> Toolkit::TextBox* {
        if (part < parts.size() && !parts[part].isEmpty()) {
            Toolkit::TextBox* box = AnswerBox(drill, parts[part].toInt());
            QTest::mouseClick(box, Qt::LeftButton);
            return box;
        }
        // The current problem is asked for at each call and its box is not clicked. Where the
        // focus stands after such a step is therefore the drill's own doing, which the focus
        // column of judging relies on.
        return AnswerBox(drill, drill->Progress().CurrentProblem());
    };
    Toolkit::TextBox* typed = boxAt(1);
    // A click leaves the cursor where it hit, so End makes sure new text is added behind the old:
    // 7 typed into a box holding 9 gives 97, not 79.
    QTest::keyClick(typed, Qt::Key_End);
    Type(typed, parts[0]);
    QTest::keyClick(boxAt(2), Qt::Key_Return);
}

// Gives one character per problem, in order, with a dot for an empty mark. The dots keep the
// positions, so "○×........" can only mean problem 1 right and problem 2 wrong.
QString Marks(QWidget* drill) {
    QString marks;
    for (int k = 0; k < 10; ++k) {
        const QString mark = Control<QLabel>(drill, QStringLiteral("Label_chk(%1)").arg(k))->text();
        marks += mark.isEmpty() ? QStringLiteral(".") : mark;
    }
    return marks;
}

// Gives one digit per problem, the length of its row of ×. One digit is enough because the fifth
// wrong try ends a problem. A label holding anything but × is returned as "bad tally" with its
// text, so that the failed comparison shows it.
QString Tallies(QWidget* drill) {
    QString tallies;
    for (int k = 0; k < 10; ++k) {
        const QString tally =
            Control<QLabel>(drill, QStringLiteral("Label_batu(%1)").arg(k))->text();
        if (tally != QString(tally.size(), u'×')) {
            return QStringLiteral("bad tally ") + tally;
        }
        tallies += QString::number(tally.size());
    }
    return tallies;
}

QStringList Boxes(QWidget* drill) {
    QStringList boxes;
    for (int k = 0; k < 10; ++k) {
        boxes << AnswerBox(drill, k)->text();
    }
    return boxes;
}

// Builds the expected line by hand: the date of ten characters filled to 15, the title to 25, a
// tab, the score to 8 and a line end. Widths count characters, not bytes, so the eight characters
// of kTitle are followed by 17 spaces.
QString GradeLine(const QString& score) {
    return QStringLiteral("10-26-2003") + QString(5, u' ') + kTitle.leftJustified(25) +
           QLatin1Char('\t') + score.leftJustified(8) + QStringLiteral("\r\n");
}

} // namespace

// Each test function opens its sheet through Open, or through PrepareSheet and Toolkit::Show when
// the kind matters. Rows are told apart by the screen name, and the same checks run on either
// layout, since both are the same WorksheetDrill class.
class WorksheetDrillTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TestAppDir> appDir_;

    // Fills the globals before showing the screen, which reads them as it opens. A screen that
    // does not open ends the run with qFatal, because the QVERIFY macros cannot leave a function
    // that has to return a value. The events are run so that the tests look at a settled window.
    Arithmetic::WorksheetDrill* Open(const QString& screen) {
        PrepareSheet(KindOf(screen));
        auto* drill = qobject_cast<Arithmetic::WorksheetDrill*>(Toolkit::Show(screen));
        if (drill == nullptr) {
            qFatal("screen %s did not open", qUtf8Printable(screen));
        }
        QCoreApplication::processEvents();
        return drill;
    }

    // Adds one row per layout, with the layout's name in front of the row name. The screen goes in
    // first, so it must be the first column declared; `row` then supplies the other columns in the
    // order they were added, or nothing when there are none.
    static void AddBothLayouts(const char* name, const std::function<void(QTestData&)>& row) {
        for (const QString& screen : {kSheet, kRelationSheet}) {
            QTestData& data =
                QTest::newRow(qPrintable(screen + QLatin1Char(' ') + QLatin1String(name)));
            data << screen;
            row(data);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Arithmetic::RegisterWorksheetScreens();
        for (const char* menu : {"たしざん", "ひきざん", "かんけい", "かけざん"}) {
            const QString name = QString::fromUtf8(menu);
            // The name is captured by value, since the factory runs long after this loop variable
            // is gone.
            Toolkit::RegisterScreen(name, [name] { return new FakeMenu(name); });
        }
    }
    void init() {
        appDir_ = std::make_unique<TestSupport::TestAppDir>();
        // The fixed day is the one GradeLine writes out, so the two must be changed together.
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
    }
    // The screens are unloaded while the app folder still exists, and the folder goes last.
    // Screens left loaded would otherwise be met by the next test, whose Show expects to open a
    // new sheet.
    void cleanup() {
        Toolkit::UnloadAll();
        appDir_.reset();
    }

    void loadShowsTheSheet_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("operatorMark");
        QTest::addColumn<QString>("backCaption");
        QTest::addColumn<QStringList>("images");
        QTest::newRow("プリント") << kSheet << QStringLiteral("+") << QStringLiteral("も ど る")
                                  << QStringList{"Image1", "Image2"};
        QTest::newRow("プリント1")
            << kRelationSheet << QStringLiteral("／") << QStringLiteral("もどる")
            << QStringList{"Image2", "Image3", "Image4"};
    }
    // Checks a sheet before any key is pressed: numbers, signs and names filled in, answers, marks
    // and score empty, the operands locked and the first answer box holding the focus.
    void loadShowsTheSheet() {
        QFETCH(QString, screen);
        QFETCH(QString, operatorMark);
        QFETCH(QString, backCaption);
        QFETCH(QStringList, images);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        QCOMPARE(drill->objectName(), screen);
        QCOMPARE(drill->windowTitle(), QStringLiteral("プリント型出題画面"));
        QCOMPARE(Control<QLabel>(drill, "Label1")->text(), kTitle);
        for (int k = 0; k < 10; ++k) {
            const auto name = [k](const char* base) {
                return QStringLiteral("%1(%2)").arg(base).arg(k);
            };
            QCOMPARE(Control<QLabel>(drill, name("Label_num"))->text(), QString::number(k + 1));
            QCOMPARE(Control<Toolkit::TextBox>(drill, name("Text_a"))->text(),
                     QString::number(kA[k]));
            QCOMPARE(Control<Toolkit::TextBox>(drill, name("Text_b"))->text(),
                     QString::number(kB[k]));
            QVERIFY(Control<Toolkit::TextBox>(drill, name("Text_a"))->IsLocked());
            QVERIFY(!AnswerBox(drill, k)->IsLocked());
            // Numbered as on the card, so that a screen reader tells the ten boxes apart.
            QCOMPARE(AnswerBox(drill, k)->accessibleName(),
                     QStringLiteral("もんだい %1 の こたえ").arg(k + 1));
            // and each described by its problem, whose numbers the Tab order passes by.
            QCOMPARE(AnswerBox(drill, k)->accessibleDescription(),
                     screen == kRelationSheet
                         ? QStringLiteral("%1 は %2 と いくつ").arg(kA[k]).arg(kB[k])
                         : QStringLiteral("%1 たす %2").arg(kA[k]).arg(kB[k]));
            QCOMPARE(Control<QLabel>(drill, name("Label_cal"))->text(), operatorMark);
            QCOMPARE(Control<QLabel>(drill, name("Label_equ"))->text(), Module1::EqualsMark);
            QVERIFY(!Control<QLabel>(drill, name("Label_chk"))->accessibleDescription().isEmpty());
            QVERIFY(!Control<QLabel>(drill, name("Label_batu"))->accessibleDescription().isEmpty());
        }
        // The negative operand must keep its minus sign on the sheet.
        QCOMPARE(Control<Toolkit::TextBox>(drill, "Text_b(4)")->text(), QStringLiteral("-3"));
        QCOMPARE(Boxes(drill), QStringList(10, QString()));
        QCOMPARE(Marks(drill), QStringLiteral(".........."));
        QCOMPARE(Control<QLabel>(drill, "Label_tokuten")->text(), QString());
        QVERIFY(!Control<QLabel>(drill, "Label_tokuten")->accessibleDescription().isEmpty());
        QCOMPARE(Control<QLabel>(drill, "Label_ten")->text(), QString());
        QCOMPARE(Control<QPushButton>(drill, "Command1")->text(), backCaption);
        QCOMPARE(drill->focusWidget(), AnswerBox(drill, 0));
        for (const QString& image : images) {
            QVERIFY2(Control<Toolkit::ImageBox>(drill, image)->GetPicture() != nullptr,
                     qPrintable(image));
        }
        // Together with the loop above, this makes the list of pictures complete: an extra picture
        // on a layout fails here, a missing one there.
        QCOMPARE(drill->findChildren<Toolkit::ImageBox*>().size(), images.size());
    }

    // Colours are given in blue, green, red order as Toolkit::Bgr takes them, so 0x000000FF is red
    // and 0x00FF0000 is blue. The layouts differ in places: the tally is bold IPAGothic on プリント
    // but plain IPAPGothic on プリント1.
    void look_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<uint>("foreBgr");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        const QString fixed = QStringLiteral("IPAGothic");
        const QString proportional = QStringLiteral("IPAPGothic");
        const auto row = [](const QString& screen, const char* control, uint bgr,
                            const QString& family, bool bold) {
            QTest::newRow(qPrintable(screen + QLatin1Char(' ') + QLatin1String(control)))
                << screen << QString::fromLatin1(control) << bgr << family << bold;
        };
        for (const QString& screen : {kSheet, kRelationSheet}) {
            row(screen, "Label_chk(0)", 0x000000FF, fixed, false);
            row(screen, "Label1", 0x00FF0000, proportional, false);
            row(screen, "Label_tokuten", 0x000000FF, proportional, false);
            row(screen, "Label_ten", 0x00FF0000, proportional, false);
            row(screen, "Text_ans(9)", screen == kSheet ? 0x00000000 : 0x00FF0000, fixed, false);
        }
        row(kSheet, "Label_batu(2)", 0x000000FF, fixed, true);
        row(kSheet, "Text_a(0)", 0x00000000, fixed, false);
        row(kRelationSheet, "Label_batu(2)", 0x000000FF, proportional, false);
        row(kRelationSheet, "Text_b(5)", 0x00FF0000, fixed, false);
    }
    void look() {
        QFETCH(QString, screen);
        QFETCH(QString, control);
        QFETCH(uint, foreBgr);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        auto* widget = Control<QWidget>(Open(screen), control);
        QCOMPARE(widget->palette().color(QPalette::WindowText), Toolkit::Bgr(foreBgr));
        // QFont::family gives the family that was asked for, not the one found on the machine, so
        // this also holds where the font is not installed.
        QCOMPARE(widget->font().family(), family);
        QCOMPARE(widget->font().bold(), bold);
    }

    // Each row plays its steps on a fresh sheet and states the whole screen afterwards. The
    // expected scores fit two points off for each wrong try, with the fifth try giving the problem
    // up.
    void judging_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("marks");   // one per problem, "." for none
        QTest::addColumn<QString>("tallies"); // the number of "×" beside each problem
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("score"); // empty while the sheet is open
        QTest::addColumn<QString>("focus");
        const QString allRight = QStringLiteral("○○○○○○○○○○");
        const QString noTally = QStringLiteral("0000000000");
        AddBothLayouts("perfect sheet", [&](QTestData& d) {
            d << kPerfect << allRight << noTally << kPerfect << "100"
              << "Command1";
        });
        // Problem 1 has one wrong try, problem 2 five and problem 9 two, eight in all: 100 - 8 × 2
        // = 84. Box 2 keeps 8, the last wrong try, because giving up leaves the text standing,
        // while earlier wrong tries are emptied.
        AddBothLayouts("wrong tries and a give-up", [&](QTestData& d) {
            d << kMixed << "○×○○○○○○○○"
              << "1500000020"
              << QStringList{"3", "8", "7", "9", "11", "13", "15", "17", "95", "100"} << "84"
              << "Command1";
        });
        // Nine right answers and five wrong tries on the last give 100 - 5 × 2 = 90. The give-up
        // counts as an end like a right answer: the score appears and the focus moves to the back
        // button.
        AddBothLayouts("give-up on the last problem ends the sheet", [&](QTestData& d) {
            d << (kPerfect.mid(0, 9) + QStringList{"1", "2", "3", "4", "99"}) << "○○○○○○○○○×"
              << "0000000005" << (kPerfect.mid(0, 9) << "99") << "90"
              << "Command1";
        });
        // The first seven texts are all refused on problem 1 without a tally, and each is emptied,
        // or the next would be typed behind it. A minus sign, a letter, a full-width digit and a
        // leading space are refused; had " 3" counted as 3, the next step would have been a wrong
        // try on problem 2. Leading zeros, 9.0 and a trailing space are accepted and stay as
        // typed.
        AddBothLayouts("texts that are no number cost nothing", [&](QTestData& d) {
            d << QStringList{"", "a", "-3", "1a", "a1", "５", " 3", "3", "05", "07", "9.0", "11 "}
              << "○○○○○....." << noTally
              << QStringList{"3", "05", "07", "9.0", "11 ", "", "", "", "", ""} << ""
              << "Text_ans(5)";
        });
        // The × mark already shows while the problem is still open; a right answer later turns it
        // into ○, as problem 1 of kMixed does.
        AddBothLayouts("wrong tries empty the box and keep the focus", [&](QTestData& d) {
            d << QStringList{"4", "2"} << "×........."
              << "2000000000" << QStringList(10, QString()) << ""
              << "Text_ans(0)";
        });
        // After 3 is right, problem 2 is current. Enter in box 5 finds its box still empty and
        // costs nothing, 4 is then a wrong try and 5 is right, though Enter is pressed in boxes 5
        // and 7. The 5 typed ahead in box 5 stays there unjudged.
        AddBothLayouts("Enter in a later box judges the current one", [&](QTestData& d) {
            d << QStringList{"3", "5|5|5", "4||5", "5||7"} << "○○........"
              << "0100000000" << QStringList{"3", "5", "", "", "", "5", "", "", "", ""} << ""
              << "Text_ans(2)";
        });
        QStringList typedAfterTheEnd = kPerfect;
        typedAfterTheEnd[3] = QStringLiteral("97");
        // The extra steps name both their boxes, as no problem is current any more. The boxes can
        // still be typed in, so box 3 turns from 9 into 97, but marks, tallies and score stay as
        // they were.
        AddBothLayouts("Enter after the end judges nothing", [&](QTestData& d) {
            d << (kPerfect + QStringList{"|9|9", "|0|0", "7|3|3"}) << allRight << noTally
              << typedAfterTheEnd << "100"
              << "Text_ans(3)";
        });
    }
    void judging() {
        QFETCH(QString, screen);
        QFETCH(QStringList, steps);
        QFETCH(QString, marks);
        QFETCH(QString, tallies);
        QFETCH(QStringList, boxes);
        QFETCH(QString, score);
        QFETCH(QString, focus);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        for (const QString& step : steps) {
            RunStep(drill, step);
        }
        QCOMPARE(Marks(drill), marks);
        QCOMPARE(Tallies(drill), tallies);
        QCOMPARE(Boxes(drill), boxes);
        QCOMPARE(Control<QLabel>(drill, "Label_tokuten")->text(), score);
        QCOMPARE(Control<QLabel>(drill, "Label_ten")->text(),
                 score.isEmpty() ? QString() : QStringLiteral("てん"));
        QCOMPARE(Module1::LastScore, score.isEmpty() ? kUntouchedScore : score.toShort());
        // A screen reader hears what each mark, each tally and the score show.
        for (int k = 0; k < 10; ++k) {
            for (const QString& base :
                 {QStringLiteral("Label_chk"), QStringLiteral("Label_batu")}) {
                auto* label = Control<QLabel>(drill, QStringLiteral("%1(%2)").arg(base).arg(k));
                const QString name = label->accessibleName();
                QVERIFY(name.startsWith(QStringLiteral("もんだい %1 の ").arg(k + 1)));
                // An empty mark or tally passes this check with any name, since every text ends
                // with the empty one; the line above still asks for the problem's number.
                QVERIFY2(name.endsWith(label->text()), qPrintable(name));
            }
        }
        QCOMPARE(Control<QLabel>(drill, "Label_tokuten")->accessibleName(),
                 score.isEmpty() ? QStringLiteral("とくてん")
                                 : QStringLiteral("とくてん ") + score);
        QVERIFY(drill->focusWidget() != nullptr);
        QCOMPARE(drill->focusWidget()->objectName(), focus);
        // Even a finished sheet has written nothing yet. The line is added on going back, which
        // goingBack checks.
        QCOMPARE(TestSupport::ReadBytes(appDir_->file("seiseki.txt")), QByteArray());
    }

    void tallyAndScoreStayInSight_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("widthPx");
        for (const int width : {1024, 800}) {
            AddBothLayouts(qPrintable(QString::number(width)),
                           [width](QTestData& d) { d << width; });
        }
    }
    // Five wrong tries on problem 1 draw five ×, and each must add ink: one cut off at the label's
    // edge would leave the count of pixels as it was. The fifth gives the problem up, so the
    // answers from problem 2 on can follow and the score is 90. A second, perfect sheet is needed
    // for 100, the widest score.
    void tallyAndScoreStayInSight() {
        QFETCH(QString, screen);
        QFETCH(int, widthPx);
        Module1::ScreenWidthPx = static_cast<std::int16_t>(widthPx);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        auto* tally = Control<QLabel>(drill, "Label_batu(0)");
        int inked = 0;
        for (int n = 1; n <= 5; ++n) {
            RunStep(drill, "1");
            const int before = std::exchange(inked, ArithmeticTest::InkedPixels(tally));
            QVERIFY2(inked > before, qPrintable(tally->text()));
        }
        for (const QString& answer : kPerfect.mid(1)) {
            RunStep(drill, answer);
        }
        QCOMPARE(Control<QLabel>(drill, "Label_tokuten")->text(), QStringLiteral("90"));
        Toolkit::UnloadAll();
        drill = Open(screen);
        for (const QString& answer : kPerfect) {
            RunStep(drill, answer);
        }
        auto* score = Control<QLabel>(drill, "Label_tokuten");
        QCOMPARE(score->text(), QStringLiteral("100"));
        QVERIFY(ArithmeticTest::InkClearOfTheSides(score));
    }

    void threeDigitsStayInSight_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("widthPx");
        for (const int width : {1024, 800}) {
            AddBothLayouts(qPrintable(QString::number(width)),
                           [width](QTestData& d) { d << width; });
        }
    }
    // No Enter follows, because 100 is wrong for problem 1 and judging it would empty the box
    // before it could be looked at.
    void threeDigitsStayInSight() {
        QFETCH(QString, screen);
        QFETCH(int, widthPx);
        Module1::ScreenWidthPx = static_cast<std::int16_t>(widthPx);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        Type(AnswerBox(drill, 0), QStringLiteral("100"));
        QVERIFY(ArithmeticTest::WholeTextInSight(AnswerBox(drill, 0)));
    }

    // The kind number picks the menu to return to: 1, 2 and 4 share プリント, and 3 uses プリント1. A line
    // is expected only for a sheet worked to its end; nine of ten answers write nothing.
    void goingBack_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("line"); // empty: nothing written
        QTest::newRow("たしざん left early")
            << kSheet << 1 << "たしざん" << QStringList{"3", "4"} << "";
        QTest::newRow("ひきざん finished")
            << kSheet << 2 << "ひきざん" << kMixed << GradeLine("84てん");
        QTest::newRow("かけざん finished")
            << kSheet << 4 << "かけざん" << kPerfect << GradeLine("100てん");
        QTest::newRow("かけざん one short")
            << kSheet << 4 << "かけざん" << kPerfect.mid(0, 9) << "";
        QTest::newRow("かんけい left at once")
            << kRelationSheet << 3 << "かんけい" << QStringList{} << "";
        QTest::newRow("かんけい finished")
            << kRelationSheet << 3 << "かんけい" << kMixed << GradeLine("84てん");
    }
    void goingBack() {
        QFETCH(QString, screen);
        QFETCH(int, kind);
        QFETCH(QString, menu);
        QFETCH(QStringList, steps);
        QFETCH(QString, line);
        // As in the program: the menu is loaded and hidden while its drill runs.
        auto* fakeMenu = static_cast<FakeMenu*>(Toolkit::Load(menu));
        PrepareSheet(static_cast<std::int16_t>(kind));
        auto* drill = qobject_cast<Arithmetic::WorksheetDrill*>(Toolkit::Show(screen));
        QVERIFY(drill != nullptr);
        for (const QString& step : steps) {
            RunStep(drill, step);
        }
        QPointer<QWidget> alive(drill);
        QTest::mouseClick(Control<QPushButton>(drill, "Command1"), Qt::LeftButton);
        // Deferred deletes wait for an event loop, and none is running inside a test function, so
        // they are delivered by hand before the pointer is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        QVERIFY(Toolkit::Loaded(screen) == nullptr);
        // The same menu object must come back, loaded once, not a new one under the same name.
        QCOMPARE(Toolkit::Loaded(menu), fakeMenu);
        QVERIFY(fakeMenu->isVisible());
        QCOMPARE(fakeMenu->loads, 1);
        const QByteArray expected = line.isEmpty() ? QByteArray() : TestSupport::Cp932(line);
        QCOMPARE(TestSupport::ReadBytes(appDir_->file("seiseki.txt")), expected);
        if (line.isEmpty()) {
            QCOMPARE(Module1::LastScore, kUntouchedScore);
        }
    }

    // Going back builds the next sheet ahead; it opens exactly as a sheet built at the click
    // would, whatever the last sheet left and at the scale of its opening.
    void openedAgainStartsAsNew_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("widthPx");
        for (const int width : {1024, 800}) {
            const QString row = QStringLiteral(" then %1 wide").arg(width);
            AddBothLayouts(qPrintable(QStringLiteral("finished") + row),
                           [&](QTestData& d) { d << kMixed << width; });
            AddBothLayouts(qPrintable(QStringLiteral("left with a typed answer") + row),
                           [&](QTestData& d) {
                               d << QStringList{"3", "4", "12|5|"} << width;
                           });
        }
    }
    // Compares a sheet built ahead, after an earlier sheet was used, with one built at the click.
    // Both are opened through Open with the same problems and width, so any difference in state or
    // pixels is something left over from the used sheet or from building it early.
    void openedAgainStartsAsNew() {
        QFETCH(QString, screen);
        QFETCH(QStringList, steps);
        QFETCH(int, widthPx);
        const std::int16_t width = Module1::ScreenWidthPx;
        Arithmetic::WorksheetDrill* used = Open(screen);
        for (const QString& step : steps) {
            RunStep(used, step);
        }
        // Leaves an answer half typed in the current box, here the box of problem 2, so that
        // unjudged text is among the things a new sheet must not show.
        if (!used->Progress().IsFinished()) {
            Type(AnswerBox(used, used->Progress().CurrentProblem()), QStringLiteral("9"));
        }
        QPointer<QWidget> old(used);
        QTest::mouseClick(Control<QPushButton>(used, "Command1"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(old.isNull());
        Toolkit::Screen* ahead = ArithmeticTest::BuiltAhead(screen);
        QVERIFY(ahead != nullptr);

        // The width changes only after the next sheet was built ahead, so that sheet has to take
        // its scale when it is opened, not when it was built.
        Module1::ScreenWidthPx = static_cast<std::int16_t>(widthPx);
        Arithmetic::WorksheetDrill* again = Open(screen);
        QCOMPARE(again, ahead);
        // State and picture are taken now, because the unloading below ends the life of `again`.
        const QStringList state = ArithmeticTest::StateOf(again);
        const QImage look = again->grab().toImage();

        Toolkit::UnloadAll(); // nothing built ahead: the next one is built at the click
        Arithmetic::WorksheetDrill* fresh = Open(screen);
        QCOMPARE(ArithmeticTest::StateOf(fresh), state);
        QCOMPARE(fresh->grab().toImage(), look);
        Module1::ScreenWidthPx = width;
    }

    void closeBoxIsRefused_data() {
        QTest::addColumn<QString>("screen");
        AddBothLayouts("close box", [](QTestData&) {});
    }
    // One right answer is given first, so that the last check can show the sheet kept its progress
    // and was not just opened anew.
    void closeBoxIsRefused() {
        QFETCH(QString, screen);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        RunStep(drill, "3");
        QVERIFY(!drill->close());
        QCOMPARE(Toolkit::Loaded(screen), drill);
        QCOMPARE(Marks(drill), QStringLiteral("○........."));
    }

    // Design twips scaled to 80 % (integer part) on a screen exactly 800 pixels wide only.
    void layout_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("widthPx");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips"); // left, top, width, height
        QTest::addColumn<int>("points");  // 0: no font size of its own
        const auto row = [](const QString& screen, int width, const char* control, QRect twips,
                            int points) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2 %3").arg(screen).arg(width).arg(control)))
                << screen << width << QString::fromLatin1(control) << twips << points;
        };
        // At 800 pixels 6000 × 0.8 = 4800 and 9385 × 0.8 = 7508. Font sizes lose their fraction:
        // 36 × 0.8 = 28.8 becomes 28.
        row(kSheet, 800, "Text_ans(9)", {4800, 7508, 680, 680}, 28);
        row(kSheet, 1024, "Text_ans(9)", {6000, 9385, 850, 850}, 36);
        // A screen narrower than 800 keeps the full size too, which a test for "800 or less" in
        // the layout code would fail.
        row(kSheet, 640, "Text_ans(9)", {6000, 9385, 850, 850}, 36);
        row(kSheet, 800, "Label_chk(0)", {320, 400, 640, 640}, 33);
        row(kSheet, 800, "Label_batu(3)", {5600, 3440, 1120, 208}, 9);
        row(kSheet, 800, "Label_num(1)", {240, 1520, 560, 560}, 19);
        row(kSheet, 800, "Label_tokuten", {7200, 3360, 1644, 1260}, 57);
        row(kSheet, 800, "Command1", {8832, 7200, 876, 876}, 0);
        row(kSheet, 800, "Image1", {6800, 5832, 1620, 768}, 0);
        row(kRelationSheet, 800, "Text_ans(9)", {3984, 6960, 560, 560}, 22);
        row(kRelationSheet, 1024, "Text_ans(9)", {4980, 8700, 700, 700}, 28);
        row(kRelationSheet, 1024, "Text_ans(4)", {1980, 5700, 700, 700}, 28);
        row(kRelationSheet, 1024, "Label_num(8)", {315, 7190, 700, 700}, 30);
        row(kRelationSheet, 800, "Shape3(5)", {2688, 3316, 1920, 1920}, 0);
        row(kRelationSheet, 800, "Label_batu(0)", {360, 1420, 480, 384}, 8);
        row(kRelationSheet, 800, "Label_tokuten", {6084, 6048, 1644, 1068}, 57);
        row(kRelationSheet, 800, "Image4", {6156, 7848, 780, 684}, 0);
    }
    void layout() {
        QFETCH(QString, screen);
        QFETCH(int, widthPx);
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        QFETCH(int, points);
        Module1::ScreenWidthPx = static_cast<std::int16_t>(widthPx);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        auto* widget = Control<QWidget>(drill, control);
        // The rows hold twips, and the QRect only carries the four numbers; TwipsRect turns them
        // into the pixels of the widget's geometry.
        QCOMPARE(widget->geometry(),
                 Toolkit::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        if (points > 0) {
            QCOMPARE(widget->font().pointSizeF(), static_cast<double>(points));
        }
    }

    // The window shrinks with its 80 % layout, so that the controls fill it as at full size.
    void windowTakesTheSizeOfItsLayout_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("widthPx");
        QTest::addColumn<QSize>("clientTwips");
        // The client size follows the same 80 % as the controls: 12510 × 0.8 = 10008 and 10785 ×
        // 0.8 = 8628. Both layouts give whole twips, so no rounding is involved before Px.
        QTest::newRow("プリント 800") << kSheet << 800 << QSize(10008, 8628);
        QTest::newRow("プリント 1024") << kSheet << 1024 << QSize(12510, 10785);
        QTest::newRow("プリント1 800") << kRelationSheet << 800 << QSize(10248, 8568);
        QTest::newRow("プリント1 1024") << kRelationSheet << 1024 << QSize(12810, 10710);
    }
    void windowTakesTheSizeOfItsLayout() {
        QFETCH(QString, screen);
        QFETCH(int, widthPx);
        QFETCH(QSize, clientTwips);
        Module1::ScreenWidthPx = static_cast<std::int16_t>(widthPx);
        Arithmetic::WorksheetDrill* drill = Open(screen);
        QCOMPARE(drill->size(),
                 QSize(Toolkit::Px(clientTwips.width()), Toolkit::Px(clientTwips.height())));
    }
};

QTEST_MAIN(WorksheetDrillTest)
#include "test_worksheet_drill.moc"
