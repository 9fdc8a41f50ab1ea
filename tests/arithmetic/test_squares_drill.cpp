// 百ます as a child meets it: opened from the menu in its three sizes, a whole square typed
// with right, wrong and empty squares, the clock from the first key, the marks at the end, the
// line in seiseki.txt and the child's record, the best time beaten or not, the keyboard and the
// screen reader's names, and the screen whole on 800 × 600.

#include "arithmetic_test_support.h"

#include "arithmetic/arithmetic_screens.h"
#include "arithmetic/squares_drill.h"
#include "drill/squares.h"
#include "files/cp932.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "records/squares_best.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"
#include "support/ui_support.h"
#include "toolkit/screen_names.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using ArithmeticTest::Click;
using ArithmeticTest::Control;
using ArithmeticTest::FillKind;
using ArithmeticTest::SetSection;

namespace {

const QString kStart = QStringLiteral("スタート");
const QDate kDay(2026, 10, 26);

// A square whose answers a test can work out: down 0..side-1, across 10, 20, ….
Module1::Square Known(std::int16_t kind, int side) {
    Module1::Square s;
    s.kindCode = kind;
    s.side = side;
    for (int i = 0; i < side; ++i) {
        s.down[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + (kind == 2 ? 100 : 0));
        s.across[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(10 * (i + 1));
    }
    return s;
}

Toolkit::TextBox* Box(QWidget* screen, int k) {
    return Control<Toolkit::TextBox>(screen, QStringLiteral("Text_ans(%1)").arg(k));
}

QString Text(QWidget* screen, const char* name) {
    return Control<QLabel>(screen, QString::fromLatin1(name))->text();
}

QString Record(const QString& name = QStringLiteral("seiseki.txt")) {
    return Module1::DecodeCp932(TestSupport::ReadBytes(Module1::AppDir + name));
}

QString Line(const QString& title, const QString& result) {
    return Module1::FixedWidth(QStringLiteral("10-26-2026"), 15) + Module1::FixedWidth(title, 25) +
           u'\t' + Module1::FixedWidth(result, 8) + "\r\n";
}

} // namespace

class TestSquaresDrill : public QObject {
    Q_OBJECT

    qint64 now_ = 1'000'000;

    // The square opened as the menu opens it, on a square of the test's own.
    Arithmetic::SquaresDrill* Open(const Module1::Square& square) {
        Toolkit::UnloadAll();
        QWidget* menu = Toolkit::Show(Module1::KindName(square.kindCode));
        Toolkit::Hide(menu->objectName());
        Module1::CurrentSquare = square;
        auto* drill =
            qobject_cast<Arithmetic::SquaresDrill*>(Toolkit::Show(Toolkit::kSquaresScreen));
        TestSupport::Settle();
        return drill;
    }

    void Wait(int seconds) { now_ += seconds * 1000LL; }

    // Types every square in reading order with Enter: the answer, or what `other` gives for
    // square k when it has a text (a wrong answer, or "" for a square left empty).
    // `think` seconds pass on each square before its answer is typed.
    void TypeAll(Arithmetic::SquaresDrill* drill, const Module1::Square& s,
                 const std::function<std::optional<QString>(int)>& other = {},
                 const std::function<int(int)>& think = {}) {
        for (int k = 0; k < s.Cells(); ++k) {
            QWidget* box = QApplication::focusWidget();
            QCOMPARE(box, Box(drill, k));
            const std::optional<QString> given = other ? other(k) : std::nullopt;
            const QString text = given ? *given : QString::number(s.Answer(k / s.side, k % s.side));
            if (think) {
                Wait(think(k));
            }
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Arithmetic::RegisterArithmeticScreens();
        Toolkit::RegisterScreen(kStart, [] { return new Toolkit::Screen(kStart); });
    }
    void init() {
        app_ = std::make_unique<TestSupport::TestAppDir>();
        boxes_ = std::make_unique<TestSupport::MessageBoxRecorder>();
        Module1::SetTodayForTesting(kDay);
        Module1::SetAnswerClockForTesting([this] { return now_; });
        for (const int code : {1, 2, 3, 4}) {
            FillKind(static_cast<std::int16_t>(code));
        }
    }
    void cleanup() {
        Toolkit::UnloadAll();
        Toolkit::ResetTestSeams();
        boxes_.reset();
        app_.reset();
    }

    // A whole hundred-square: three wrong, two left empty (the last Enter goes back to the
    // first of them, which stays empty), all marked at once at the end.
    void aWholeSquareIsMarkedAndRecorded() {
        const Module1::Square s = Known(Module1::kKindAddition, 10);
        TestSupport::WriteBytes(Module1::AppDir + Module1::kClassListFile,
                                TestSupport::Cp932(QStringLiteral("[名簿]\r\n4=えもと　りこ\r\n")));
        Module1::ChosenChild = Module1::LoadClassList(Module1::AppDir).front();
        Arithmetic::SquaresDrill* drill = Open(s);
        QCOMPARE(Text(drill, "Label1"), QStringLiteral("百ます　たしざん"));
        QCOMPARE(Text(drill, "Label2"), QStringLiteral("れんしゅう1"));
        QCOMPARE(Text(drill, "Label_cal"), QStringLiteral("+"));
        QCOMPARE(Text(drill, "Label_down(3)"), QStringLiteral("3"));
        QCOMPARE(Text(drill, "Label_across(3)"), QStringLiteral("40"));
        const auto wrongOrEmpty = [](int k) -> std::optional<QString> {
            if (k == 5 || k == 50 || k == 98) {
                return QStringLiteral("1");
            }
            if (k == 7 || k == 99) {
                return QString();
            }
            return std::nullopt;
        };
        Wait(30); // the clock waits for the first key
        TypeAll(drill, s, wrongOrEmpty, [](int k) { return k == 2 || k == 5 ? 2 : 0; });
        QVERIFY(!drill->IsFinished());
        QCOMPARE(QApplication::focusWidget(), Box(drill, 7));
        QCOMPARE(Text(drill, "Label_time"), QStringLiteral("0:00"));
        Wait(125);
        QTest::keyClick(Box(drill, 7), Qt::Key_Return); // still empty: on to the next one
        QCOMPARE(QApplication::focusWidget(), Box(drill, 8));
        QVERIFY(Record().isEmpty());
        QTest::mouseClick(Control<QPushButton>(drill, "Command_done"), Qt::LeftButton);

        QVERIFY(drill->IsFinished());
        QCOMPARE(drill->Right(), 95);
        QCOMPARE(Text(drill, "Label_time"), QStringLiteral("2:09"));
        QCOMPARE(Text(drill, "Label_right"), QStringLiteral("せいかい　95／100"));
        QCOMPARE(Box(drill, 0)->accessibleDescription(), QStringLiteral("まる"));
        QCOMPARE(Box(drill, 5)->accessibleDescription(), QStringLiteral("ばつ、こたえは 60"));
        QCOMPARE(Box(drill, 99)->accessibleDescription(), QStringLiteral("ばつ、こたえは 109"));
        QVERIFY(Box(drill, 42)->IsLocked());
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(drill, "Command1"));
        const QString line = Line(QStringLiteral("百ます　たしざん"), QStringLiteral("95こ129秒"));
        QCOMPARE(Record(), line);
        QCOMPARE(Record(QStringLiteral("seiseki/04.txt")), line);
        // The first good square is the child's first best.
        QCOMPARE(Text(drill, "Label_best"), QStringLiteral("じこベスト！"));
        QCOMPARE(Text(drill, "Label_bestnote"), QStringLiteral("はじめての きろく"));
        // A screen reader hears each result once, not its role before a text that names it.
        QCOMPARE(Control<QLabel>(drill, "Label_right")->accessibleName(),
                 QStringLiteral("せいかい　95／100"));
        QCOMPARE(Control<QLabel>(drill, "Label_best")->accessibleName(),
                 QStringLiteral("じこベスト！"));
        QCOMPARE(Control<QLabel>(drill, "Label_time")->accessibleName(),
                 QStringLiteral("じかん 2:09"));
        QCOMPARE(Module1::SquaresBest(Module1::kDrillKinds[0], Module1::kSquareSizes[0]),
                 std::optional<int>(129));
        // Every square with a number in the child's answer record, as it was marked, with the
        // seconds it took.
        const QStringList answers =
            QString::fromUtf8(TestSupport::ReadBytes(Module1::AppDir + "seiseki/04-kotae.csv"))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(answers.size(), 1 + 98);
        const QRegularExpression fields(QStringLiteral("^2026-10-26,\\d\\d:\\d\\d:\\d\\d,4,(.*)$"));
        QStringList tails;
        for (int i : {1, 3, 6, 98}) {
            const QRegularExpressionMatch m = fields.match(answers[i]);
            QVERIFY2(m.hasMatch(), qPrintable(answers[i]));
            tails << m.captured(1);
        }
        QCOMPARE(tails, (QStringList{"たしざん,0,10,10,1,0.0", "たしざん,0,30,30,1,2.0",
                                     "たしざん,0,60,1,0,2.0", "たしざん,9,90,1,0,0.0"}));
        // Nothing more is typed or logged once it is over.
        QTest::keyClicks(Box(drill, 1), QStringLiteral("5"));
        QCOMPARE(Box(drill, 1)->text(), QStringLiteral("20"));
        Click(drill, QStringLiteral("Command1"));
        TestSupport::Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kSquaresScreen) == nullptr);
        QVERIFY(Toolkit::Loaded(QStringLiteral("たしざん"))->isVisible());
        QCOMPARE(Record(), line);
        QCOMPARE(boxes_->calls.size(), std::size_t{0});
    }

    // The running clock starts at the first key and shows whole seconds as it goes.
    void theClockRunsFromTheFirstKey() {
        Arithmetic::SquaresDrill* drill = Open(Known(Module1::kKindMultiplication, 5));
        QVERIFY(!Control<QPushButton>(drill, "Command_done")->isEnabled());
        Wait(90);
        QTest::qWait(300);
        QCOMPARE(Text(drill, "Label_time"), QStringLiteral("0:00"));
        QTest::keyClicks(Box(drill, 0), QStringLiteral("0"));
        QVERIFY(drill->IsStarted());
        QVERIFY(Control<QPushButton>(drill, "Command_done")->isEnabled());
        Wait(65);
        QTRY_COMPARE(Text(drill, "Label_time"), QStringLiteral("1:05"));
        now_ += 999;
        QTRY_COMPARE(Control<QLabel>(drill, "Label_time")->accessibleName(),
                     QStringLiteral("じかん 1:05"));
        Wait(1);
        QTRY_COMPARE(Text(drill, "Label_time"), QStringLiteral("1:06"));
        // もどる before the end keeps nothing.
        Click(drill, QStringLiteral("Command1"));
        QVERIFY(Record().isEmpty());
        QVERIFY(!QFileInfo::exists(Module1::SquaresBestPath(0)));
    }

    // The child's best for the kind and size: shown before the start, beaten, not beaten, and
    // not counted with too many wrong.
    void theBestIsBeatenOrNot_data() {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("kept");
        QTest::newRow("beaten") << 0 << 59 << "じこベスト！"
                                << "まえの じこベスト　1:00" << 59;
        QTest::newRow("as quick") << 1 << 60 << "じこベスト　1:00"
                                  << "じこベストまで あと 1びょう" << 60;
        QTest::newRow("slower") << 2 << 75 << "じこベスト　1:00"
                                << "じこベストまで あと 16びょう" << 60;
        QTest::newRow("quick but too many wrong")
            << 3 << 20 << "じこベスト　1:00"
            << "まちがいが すくないと、\nじこベストに なるよ" << 60;
    }
    void theBestIsBeatenOrNot() {
        QFETCH(int, wrong);
        QFETCH(int, seconds);
        QFETCH(QString, best);
        QFETCH(QString, note);
        QFETCH(int, kept);
        TestSupport::WriteBytes(
            Module1::SquaresBestPath(0),
            TestSupport::Cp932(QStringLiteral("[じこベスト]\r\nひきざん25=60\r\n")));
        const Module1::Square s = Known(Module1::kKindSubtraction, 5);
        Arithmetic::SquaresDrill* drill = Open(s);
        QCOMPARE(Text(drill, "Label1"), QStringLiteral("25ます　ひきざん"));
        QCOMPARE(Text(drill, "Label_best"), QStringLiteral("じこベスト　1:00"));
        QTest::keyClicks(Box(drill, 0), QStringLiteral(" "));
        Box(drill, 0)->clear();
        Wait(seconds);
        TypeAll(drill, s, [wrong](int k) -> std::optional<QString> {
            return k < wrong ? std::optional<QString>(QStringLiteral("0")) : std::nullopt;
        });
        // The last Enter of a full square ends it.
        QVERIFY(drill->IsFinished());
        QCOMPARE(drill->Right(), 25 - wrong);
        QCOMPARE(Text(drill, "Label_best"), best);
        QCOMPARE(Text(drill, "Label_bestnote"), note);
        QCOMPARE(Module1::SquaresBest(Module1::kDrillKinds[1], Module1::kSquareSizes[2]),
                 std::optional<int>(kept));
        QCOMPARE(Record(), Line(QStringLiteral("25ます　ひきざん"),
                                QStringLiteral("%1こ%2秒").arg(25 - wrong).arg(seconds)));
    }

    // From the menu, in each size: the square of the chosen set's ranges, laid out on 800 × 600
    // with squares of 32 pixels at least and the whole window on the screen.
    void eachSizeFromTheMenu_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("sizeButton");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("title");
        QTest::newRow("100") << 1 << 0 << 10 << "百ます　たしざん";
        QTest::newRow("64") << 4 << 1 << 8 << "64ます　かけざん";
        QTest::newRow("25") << 2 << 2 << 5 << "25ます　ひきざん";
    }
    void eachSizeFromTheMenu() {
        QFETCH(int, kind);
        QFETCH(int, sizeButton);
        QFETCH(int, side);
        QFETCH(QString, title);
        const TestSupport::FakeScreen screen(QSize(800, 600));
        Module1::ScreenWidthPx = 800;
        // X 0 to 9, Y 0 to 9: the 64 leaves 0 and 1 out.
        Module1::SectionsOfKind(std::int16_t(kind))->at(2) =
            SetSection(QStringLiteral("くく"), {"9", "0", "9", "0", "81", "0", "0"});
        QWidget* menu = Toolkit::Show(Module1::KindName(std::int16_t(kind)));
        Click(menu, QStringLiteral("Command2(2)"));
        Click(menu, QStringLiteral("Command_size(%1)").arg(sizeButton));
        QVERIFY(Control<Toolkit::CommandButton>(menu,
                                                QStringLiteral("Command_size(%1)").arg(sizeButton))
                    ->IsChosen());
        Click(menu, QStringLiteral("百ますボタン"));
        auto* drill = Toolkit::LoadedAs<Arithmetic::SquaresDrill>(Toolkit::kSquaresScreen);
        QVERIFY(drill != nullptr && drill->isVisible());
        QVERIFY(!menu->isVisible());
        QCOMPARE(Text(drill, "Label1"), title);
        QCOMPARE(Text(drill, "Label2"), QStringLiteral("くく"));
        QCOMPARE(Module1::CurrentSquare.side, side);
        const int low = side == 8 ? 2 : 0;
        for (int i = 0; i < 10; ++i) {
            auto* down = Control<QLabel>(drill, QStringLiteral("Label_down(%1)").arg(i));
            QCOMPARE(down->isVisibleTo(drill), i < side);
            if (i < side) {
                const int n = down->text().toInt();
                QVERIFY(n >= low && n <= 9);
            }
        }
        for (int k = 0; k < 100; ++k) {
            Toolkit::TextBox* box = Box(drill, k);
            QCOMPARE(box->isVisibleTo(drill), k < side * side);
            if (k < side * side) {
                QVERIFY2(box->width() >= 32 && box->height() >= 32,
                         qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
                QVERIFY(drill->rect().contains(box->geometry()));
            }
        }
        QVERIFY(QRect(0, 0, 800, 600).contains(drill->OuterGeometry()));
        for (const char* name : {"Label_time", "Label_best", "Command_done", "Command1"}) {
            QVERIFY(drill->rect().contains(
                Control<QWidget>(drill, QString::fromLatin1(name))->geometry()));
        }
        Click(drill, QStringLiteral("Command1"));
        QVERIFY(menu->isVisible());
        // The chosen size stays while the menu does.
        QVERIFY(Control<Toolkit::CommandButton>(menu,
                                                QStringLiteral("Command_size(%1)").arg(sizeButton))
                    ->IsChosen());
    }

    // The hint's lines break where they are written, never leaving a word alone below, also on
    // the room a small screen leaves at 表示の大きさ 2 (800 × 600 and 1024 × 600 halved).
    void hintLinesStayWhole_data() {
        QTest::addColumn<QSize>("room");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1024x600") << QSize(1024, 600);
        QTest::newRow("800x600 at 2") << QSize(400, 300);
        QTest::newRow("1024x600 at 2") << QSize(512, 300);
    }
    void hintLinesStayWhole() {
        QFETCH(QSize, room);
        const TestSupport::FakeScreen screen(room, 2.0);
        Module1::ScreenWidthPx = static_cast<std::int16_t>(room.width());
        Arithmetic::SquaresDrill* drill = Open(Known(Module1::kKindAddition, 10));
        auto* hint = Control<QLabel>(drill, "Label3");
        for (const QString& line : hint->text().split(QLatin1Char('\n'))) {
            QVERIFY2(hint->fontMetrics().horizontalAdvance(line) <= hint->contentsRect().width(),
                     qPrintable(line));
        }
    }

    // Keyboard alone: Tab and Enter in reading order, the arrows, a text that is no number
    // emptied where it stands; and what a screen reader hears of each square.
    void keyboardAndScreenReader() {
        const Module1::Square s = Known(Module1::kKindMultiplication, 8);
        Arithmetic::SquaresDrill* drill = Open(s);
        QCOMPARE(QApplication::focusWidget(), Box(drill, 0));
        QCOMPARE(Box(drill, 11)->accessibleName(), QStringLiteral("2ぎょう 4れつ、1 かける 40"));
        QCOMPARE(Control<QLabel>(drill, "Label_down(1)")->accessibleName(),
                 QStringLiteral("2ぎょうめの かず 1"));
        QCOMPARE(Control<QLabel>(drill, "Label_cal")->accessibleName(), QStringLiteral("かける"));
        QTest::keyClick(Box(drill, 0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Box(drill, 1));
        QTest::keyClick(Box(drill, 1), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Box(drill, 9));
        QTest::keyClick(Box(drill, 9), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), Box(drill, 8));
        QTest::keyClick(Box(drill, 8), Qt::Key_Left); // at the edge it stays
        QCOMPARE(QApplication::focusWidget(), Box(drill, 8));
        QTest::keyClick(Box(drill, 8), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), Box(drill, 0));
        ArithmeticTest::Type(Box(drill, 0), QStringLiteral("あ"));
        QTest::keyClick(Box(drill, 0), Qt::Key_Return);
        QCOMPARE(Box(drill, 0)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), Box(drill, 0));
        QTest::keyClicks(Box(drill, 0), QStringLiteral("0"));
        QTest::keyClick(Box(drill, 0), Qt::Key_Return);
        QVERIFY(drill->JudgedRight(0));
        QCOMPARE(QApplication::focusWidget(), Box(drill, 1));
        // A long number stays whole in its square.
        QTest::keyClicks(Box(drill, 1), QStringLiteral("123456"));
        QVERIFY(ArithmeticTest::WholeTextInSight(Box(drill, 1)));
        Box(drill, 1)->clear();
        // After the last square Tab reaches できた, then もどる.
        Box(drill, 63)->setFocus();
        QTest::keyClick(Box(drill, 63), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(drill, "Command_done"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(drill->IsFinished());
        QCOMPARE(drill->Right(), 1);
        QCOMPARE(Record(), Line(QStringLiteral("64ます　かけざん"), QStringLiteral("1こ0秒")));
    }

    // A set whose ranges cannot make the square is refused on the menu, which stays.
    void aSetThatCannotMakeTheSquare() {
        Module1::SectionsOfKind(Module1::kKindSubtraction)->at(0) =
            SetSection(QStringLiteral("ぎゃく"), {"3", "1", "9", "5", "9", "0", "0"});
        QWidget* menu = Toolkit::Show(QStringLiteral("ひきざん"));
        Click(menu, QStringLiteral("百ますボタン"));
        QVERIFY(Toolkit::Loaded(Toolkit::kSquaresScreen) == nullptr);
        QVERIFY(menu->isVisible());
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].title, QStringLiteral("エラー"));
        QVERIFY(boxes_->calls[0].text.contains(QStringLiteral("百ますを作れません")));
        // The relation menu has no hundred-square drill.
        QVERIFY(Toolkit::Show(QStringLiteral("かんけい"))
                    ->findChild<QWidget*>(QStringLiteral("百ますボタン")) == nullptr);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> app_;
    std::unique_ptr<TestSupport::MessageBoxRecorder> boxes_;
};

QTEST_MAIN(TestSquaresDrill)
#include "test_squares_drill.moc"
