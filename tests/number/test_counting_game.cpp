// かず_かぞえよう1 as a child plays it: scripted draws, recorded sounds and pauses, the grade line
// in seiseki.txt.

#include "number/counting_game.h"
#include "number/number_menu.h"
#include "number/number_screens.h"
#include "number_support.h"
#include "records/grade_record.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using Number::CountingGame;
using NumberTest::Move;
using TestSupport::Control;
using TestSupport::DrawFor;

namespace {

// The draws of one game: the target picture, N, then the cells tried for the copies.
std::vector<float> GameDraws(int picture, int n, int nMin, int nMax,
                             const std::vector<int>& cells) {
    // The order has to match the order in which the game takes its draws. N takes a draw even when
    // nMin equals nMax, and the ranges given here, 1 to 5 for the picture and 1 to 23 for the
    // cells, must be the ones the game draws from.
    std::vector<float> draws{DrawFor(picture, 1, 5), DrawFor(n, nMin, nMax)};
    for (int c : cells) {
        // A cell may be listed twice: the repeat stands for a draw that hits an occupied cell, so
        // the list can be longer than N.
        draws.push_back(DrawFor(c, 1, 23));
    }
    return draws;
}

// Takes a by value, so the caller's vector stays unchanged. Chaining puts the draws of a later
// game after those of the earlier one, in the order the games are started.
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Each test drives the real screen through its named controls and checks three outputs: the state
// of the controls, the log of sounds and pauses, and the grade file. init gives every test a new
// folder, settings and log; cleanup takes the screens down before these go.
class CountingGameTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> app_;
    // Holds the sound and sleep hooks for as long as it lives. Tests that must act in the middle
    // of a move set its onPause.
    std::unique_ptr<NumberTest::SoundLog> log_;

    // Ends the whole run through qFatal when the screen is of another class or missing: QVERIFY
    // leaves by a plain return, which a function with a result cannot use.
    CountingGame* Open() {
        auto* game = qobject_cast<CountingGame*>(Toolkit::Show(Toolkit::kCountingGame));
        if (game == nullptr) {
            qFatal("the counting game did not open");
        }
        return game;
    }
    // Grid cells are numbered 0 to 23, row by row, six to a row.
    static Toolkit::ImageBox* Cell(QWidget* g, int c) {
        return Control<Toolkit::ImageBox>(g, QStringLiteral("Image2(%1)").arg(c));
    }
    // Slots are numbered 0 to 9 and fill in the order of finding, whichever cell a copy came from.
    static Toolkit::ImageBox* Slot(QWidget* g, int i) {
        return Control<Toolkit::ImageBox>(g, QStringLiteral("Image1(%1)").arg(i));
    }
    static QLabel* Number(QWidget* g, int i) {
        return Control<QLabel>(g, QStringLiteral("Label1(%1)").arg(i));
    }
    static Toolkit::ImageBox* Target(QWidget* g) {
        return Control<Toolkit::ImageBox>(g, QStringLiteral("Image3"));
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void Press(QWidget* g, const QString& name) { Click(Control<QPushButton>(g, name)); }
    // Cells that hold the target picture.
    static QList<int> Copies(QWidget* g) {
        // The cells come out in ascending order, so expected lists must be sorted too. Empty cells
        // are ruled out before the comparison, so the result does not hang on how two empty boxes
        // compare.
        QList<int> cells;
        for (int c = 0; c < CountingGame::kCells; ++c) {
            if (Cell(g, c)->GetPicture() && Cell(g, c)->HoldsSameAs(*Target(g))) {
                cells << c;
            }
        }
        return cells;
    }
    // The colour tells whether a number has been reached: its caption text is there from the
    // start.
    static QColor TextColor(QLabel* label) { return label->palette().color(QPalette::WindowText); }
    QByteArray Grades() const {
        return TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt")));
    }
    // Carries out pending deleteLater calls at once, for all objects. Without it a closed screen
    // could still exist when the test looks or when its helpers are taken away.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private Q_SLOTS:
    // Without a mouse: Tab reaches the cells, the arrows walk them, Enter or Space finds; the
    // focused cell is marked and every cell says what it shows.
    void keyboardPlaysTheGame() {
        // Two copies of picture 1 lie side by side in cells 7 and 8, so one step to the right
        // leads from the first find to the second.
        TestSupport::ScriptedDraws draws(GameDraws(1, 2, 1, 2, {7, 8}));
        NumberTest::SetKazu(
            {{QStringLiteral("かぞえよう"), QStringLiteral("1"), QStringLiteral("2")}});
        CountingGame* g = Open();
        // Keyboard focus belongs to the active window; before that, focusWidget() would not report
        // the cell given the focus.
        QVERIFY(QTest::qWaitForWindowActive(g));
        // Spoken cell numbers count from 1, so cell 7 is ます8.
        QCOMPARE(Cell(g, 7)->accessibleName(), QStringLiteral("ます8 おにぎり"));
        QCOMPARE(Cell(g, 0)->accessibleName(), QStringLiteral("ます1 なし"));
        QCOMPARE(Target(g)->accessibleName(), QStringLiteral("さがすもの おにぎり"));
        Cell(g, 0)->setFocus();
        // Taken while cell 0 has the focus. Cell 1 is empty and stays so, so a difference after
        // Tab can come from the focus mark alone.
        const QImage unfocused = Cell(g, 1)->grab().toImage();
        QTest::keyClick(Cell(g, 0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Cell(g, 1));
        QVERIFY(Cell(g, 1)->grab().toImage() != unfocused);
        // One row down is six cells on: from 1 to 7.
        QTest::keyClick(Cell(g, 1), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Cell(g, 7));
        // The logged pauses return at once and the find runs inside the key event, so its result
        // can be checked on the next line.
        QTest::keyClick(Cell(g, 7), Qt::Key_Return);
        QCOMPARE(g->NextNumber(), 2);
        QCOMPARE(Cell(g, 7)->accessibleName(), QStringLiteral("ます8 なし"));
        QCOMPARE(Slot(g, 0)->accessibleName(), QStringLiteral("1 おにぎり"));
        QCOMPARE(Slot(g, 1)->accessibleName(), QString());
        // The emptied cell has kept the focus, so the arrows go on from where the copy was found.
        QTest::keyClick(Cell(g, 7), Qt::Key_Left);
        QTest::keyClick(Cell(g, 6), Qt::Key_Left); // the grid's edge holds the focus
        QCOMPARE(QApplication::focusWidget(), Cell(g, 6));
        QTest::keyClick(Cell(g, 6), Qt::Key_Right);
        QTest::keyClick(Cell(g, 7), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), Cell(g, 8));
        QTest::keyClick(Cell(g, 8), Qt::Key_Space);
        // With N = 2 the last find leaves the next number at 3, one past the total.
        QCOMPARE(g->NextNumber(), 3);
        QCOMPARE(g->GamesDone(), 1);
        QCOMPARE(Slot(g, 1)->accessibleName(), QStringLiteral("2 おにぎり"));
    }

    // The total shown over the grid takes the cells it covers out of the Tab order and out of
    // what a screen reader finds showing; the next game gives them back.
    void totalCoversItsCells() {
        // The range from init is 1 to 1, so each of the two games has a single copy, both times in
        // cell 9.
        TestSupport::ScriptedDraws draws(
            Join(GameDraws(1, 1, 1, 1, {9}), GameDraws(2, 1, 1, 1, {9})));
        CountingGame* g = Open();
        QVERIFY(QTest::qWaitForWindowActive(g));
        // The only copy is found, which completes the game and brings up the total.
        Click(Cell(g, 9));
        QCOMPARE(g->GamesDone(), 1);
        const QRect number = Control<QWidget>(g, QStringLiteral("Text2"))->geometry();
        const QRect words = Control<QWidget>(g, QStringLiteral("Label5"))->geometry();
        QList<QWidget*> covered;
        for (int c = 0; c < CountingGame::kCells; ++c) {
            // Which cells are covered is worked out from the actual positions, not from a fixed
            // list, so the test still holds if the layout is moved. geometry() is relative to the
            // parent, so this relies on cells and total sharing one.
            const QRect cell = Cell(g, c)->geometry();
            const bool under = cell.intersects(number) || cell.intersects(words);
            QCOMPARE(Cell(g, c)->isVisible(), !under);
            // The accessible state is checked apart from isVisible(), as it is what a screen
            // reader goes by.
            QCOMPARE(QAccessible::queryAccessibleInterface(Cell(g, c))->state().invisible, under);
            if (under) {
                covered << Cell(g, c);
            }
        }
        // Guards the loops around it: if the total covered nothing, they would pass without
        // testing anything. Twelve is half of the 24 cells.
        QVERIFY(covered.size() >= 12);
        // A whole round of Tab never lands on a covered cell.
        auto* next = Control<QPushButton>(g, QStringLiteral("Command1"));
        next->setFocus();
        // Each key goes to whichever control has the focus, so the presses walk on along the
        // chain. Sixty leaves ample room for the 24 cells and the other controls.
        for (int tab = 0; tab < 60; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!covered.contains(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->objectName()));
        }
        // Starts the second scripted game, which has to bring back every hidden cell.
        Press(g, QStringLiteral("Command1"));
        for (int c = 0; c < CountingGame::kCells; ++c) {
            QVERIFY(Cell(g, c)->isVisible());
            QVERIFY(!QAccessible::queryAccessibleInterface(Cell(g, c))->state().invisible);
        }
    }

    // Runs once before all tests. Screens are opened by name, so they must be registered before
    // the first Open().
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Number::RegisterNumberScreens();
    }
    // Runs before each test. The default set asks for exactly one copy, so a test that sets
    // nothing else completes a game with one click. The fixed date makes the grade line
    // predictable. Logged pauses are not waited for: one move would otherwise take 9 x 150 = 1350
    // ms.
    void init() {
        app_ = std::make_unique<TestSupport::TestAppDir>();
        NumberTest::SetKazu(
            {{QStringLiteral("かぞえよう"), QStringLiteral("1"), QStringLiteral("1")}});
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
        log_ = std::make_unique<NumberTest::SoundLog>(NumberTest::SoundLog::Pauses::Logged);
    }
    // Runs after each test, also a failed one. The order matters: screens are unloaded and really
    // deleted while the sound and sleep hooks and the folder still exist, and the folder goes
    // last.
    void cleanup() {
        Toolkit::UnloadAll();
        Settle();
        log_.reset();
        app_.reset();
    }

    void opening_showsDesignAndSetsUpGame() {
        // Picture 3, a single copy, in cell 7.
        TestSupport::ScriptedDraws draws(GameDraws(3, 1, 1, 1, {7}));
        CountingGame* g = Open();
        QCOMPARE(g->windowTitle(), QStringLiteral("かぞえよう"));
        QCOMPARE(g->size(), QSize(868, 679));
        QCOMPARE(Control<Toolkit::TextBox>(g, QStringLiteral("Text1"))->text(),
                 QStringLiteral("0"));
        QVERIFY(Control<Toolkit::TextBox>(g, QStringLiteral("Text1"))->IsLocked());
        QVERIFY(!Control<QLabel>(g, QStringLiteral("Label5"))->isVisible());
        QVERIFY(!Control<Toolkit::TextBox>(g, QStringLiteral("Text2"))->isVisible());
        QCOMPARE(Number(g, 0)->text(), QStringLiteral("１"));
        QCOMPARE(Number(g, 9)->text(), QStringLiteral("10"));
        // The helper returns a text naming the caption at fault, so comparing with an empty string
        // shows it when the check fails.
        QCOMPARE(NumberTest::NumberCaptionsCrowded(g), QString());
        for (int i = 0; i < CountingGame::kSlots; ++i) {
            // A number not yet reached is drawn in the button face colour; finding its copy turns
            // it black.
            QCOMPARE(TextColor(Number(g, i)), Toolkit::ButtonFaceColor());
            QVERIFY(!Slot(g, i)->GetPicture());
        }
        // Design positions: the slots' and cells' corners in twips, every picture the same size.
        QCOMPARE(Slot(g, 4)->geometry(), Toolkit::TwipsRect(5265, 2160, 1005, 1005));
        QCOMPARE(Cell(g, 23)->geometry(), Toolkit::TwipsRect(7425, 8100, 1005, 1005));
        QCOMPARE(Target(g)->geometry(), Toolkit::TwipsRect(10125, 4140, 1140, 1095));
        // Palette member 3 (the cupcake) is the target; exactly the one copy lies in cell 7.
        QCOMPARE(Target(g)->GetPicture(),
                 Control<Toolkit::ImageBox>(g, QStringLiteral("Image4(3)"))->GetPicture());
        QCOMPARE(Copies(g), QList<int>{7});
        // The palette's pictures are members 1 to 5, matching the range of the picture draw;
        // member 0 is empty.
        QVERIFY(!Control<Toolkit::ImageBox>(g, QStringLiteral("Image4(0)"))->GetPicture());
        QCOMPARE(g->TargetCount(), 1);
        QCOMPARE(g->NextNumber(), 1);
        // Setting up a game makes no sound and no pause, so later tests can compare the log from
        // its very start.
        QVERIFY(log_->events.isEmpty());
    }

    void wholeGame_soundsAndMovesInOrder_data() {
        QTest::addColumn<int>("n");
        // cellDraws is what the random source yields, clicks the order of finding. In the ten-copy
        // row 13 draws give 10 cells, as 1, 23 and 9 each come up a second time; the clicks follow
        // another order, so slots filled by cell or by placing order would be noticed.
        QTest::addColumn<std::vector<int>>("cellDraws");
        QTest::addColumn<QList<int>>("clicks");
        QTest::newRow("one copy") << 1 << std::vector<int>{12} << QList<int>{12};
        // Draws that hit an occupied cell are repeated; the lowest and highest cells are used.
        QTest::newRow("ten copies")
            << 10 << std::vector<int>{1, 23, 1, 5, 9, 23, 9, 14, 2, 17, 20, 11, 6}
            << QList<int>{23, 1, 20, 5, 9, 14, 2, 17, 11, 6};
    }
    void wholeGame_soundsAndMovesInOrder() {
        QFETCH(int, n);
        QFETCH(std::vector<int>, cellDraws);
        QFETCH(QList<int>, clicks);
        const QString ns = QString::number(n);
        // With both bounds at n the count is certain.
        NumberTest::SetKazu({{QStringLiteral("かぞえよう"), ns, ns}});
        TestSupport::ScriptedDraws draws(GameDraws(1, n, n, n, cellDraws));
        CountingGame* g = Open();
        // Every draw was used up while opening, the repeated ones included.
        QCOMPARE(draws.Left(), 0);
        QCOMPARE(g->TargetCount(), n);
        // Copies() lists by cell number, the clicks by order of finding.
        QList<int> sorted = clicks;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(Copies(g), sorted);

        QStringList expected;
        for (int i = 0; i < n; ++i) {
            Click(Cell(g, clicks[i]));
            // One find logs ten events: nine pauses of 150, then the sound of the number just
            // reached.
            expected << Move() << QStringLiteral("%1.wav").arg(i + 1);
            // The number turned black, the copy sits in its slot and its cell is empty.
            QCOMPARE(TextColor(Number(g, i)), QColor(Qt::black));
            QCOMPARE(Slot(g, i)->GetPicture(), Target(g)->GetPicture());
            QVERIFY(!Cell(g, clicks[i])->GetPicture());
            // Image5 has to be empty again once the find is over.
            QVERIFY(!Control<Toolkit::ImageBox>(g, QStringLiteral("Image5"))->GetPicture());
            // Left out for the last copy, whose click also logs the closing sounds; that log is
            // compared after the loop.
            if (i + 1 < n) {
                QCOMPARE(g->NextNumber(), i + 2);
                QCOMPARE(log_->events, expected);
                // A found copy cannot be found twice.
                Click(Cell(g, clicks[i]));
                QCOMPARE(log_->events, expected);
            }
        }
        // A completed game adds a pause of 800, all.wav and the total. For n = 1 the whole log is
        // nine times 150, 1.wav, 800, all.wav, 1.wav.
        expected << QStringLiteral("800") << QStringLiteral("all.wav")
                 << ns + QStringLiteral(".wav");
        QCOMPARE(log_->events, expected);
        QVERIFY(std::all_of(log_->folders.begin(), log_->folders.end(),
                            [this](const QString& f) { return f == app_->path() + "sound/"; }));
        // One past the total marks the game as complete.
        QCOMPARE(g->NextNumber(), n + 1);
        QCOMPARE(g->GamesDone(), 1);
        QCOMPARE(Control<Toolkit::TextBox>(g, QStringLiteral("Text1"))->text(),
                 QStringLiteral("1"));
        QVERIFY(Control<QLabel>(g, QStringLiteral("Label5"))->isVisible());
        QCOMPARE(Control<QLabel>(g, QStringLiteral("Label5"))->text(), QStringLiteral("ぜんぶで"));
        QVERIFY(Control<Toolkit::TextBox>(g, QStringLiteral("Text2"))->isVisible());
        QCOMPARE(Control<Toolkit::TextBox>(g, QStringLiteral("Text2"))->text(), ns);
        QVERIFY(Copies(g).isEmpty());

        // Once complete, clicks on the (empty) grid change nothing and count nothing.
        Click(Cell(g, 0));
        Click(Cell(g, clicks[0]));
        QCOMPARE(log_->events, expected);
        QCOMPARE(g->GamesDone(), 1);
    }

    void topLeftCellNeverHoldsACopy() {
        // The clock-seeded draws, over many games of ten copies.
        NumberTest::SetKazu(
            {{QStringLiteral("かぞえよう"), QStringLiteral("10"), QStringLiteral("10")}});
        CountingGame* g = Open();
        // "つぎ" starts a new game even though none is played, so 300 layouts are looked at. If cell
        // 0 were open to the draw, it would hold one of ten copies in about 10 of 24 games, so a
        // slip would hardly stay hidden.
        for (int game = 0; game < 300; ++game) {
            const QList<int> copies = Copies(g);
            QCOMPARE(copies.size(), 10);
            QVERIFY(!copies.contains(0));
            Press(g, QStringLiteral("Command1"));
        }
    }

    // The rows pin down the rules: bounds are held within 1 to 10, text that is no number counts
    // as 1, and a minimum above the maximum drops to it, so 7 and 3 give 3.
    void countRangeIsClamped_data() {
        QTest::addColumn<QString>("xMin");
        QTest::addColumn<QString>("xMax");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("above the slots") << "50"
                                         << "50" << 10 << 10;
        QTest::newRow("not numbers") << "abc"
                                     << "abc" << 1 << 1;
        QTest::newRow("zero and negative") << "0"
                                           << "-4" << 1 << 1;
        QTest::newRow("minimum above maximum") << "7"
                                               << "3" << 3 << 3;
        QTest::newRow("wide") << "-5"
                              << "99" << 1 << 10;
        QTest::newRow("empty") << ""
                               << "" << 1 << 1;
    }
    void countRangeIsClamped() {
        QFETCH(QString, xMin);
        QFETCH(QString, xMax);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        NumberTest::SetKazu({{QStringLiteral("かぞえよう"), xMin, xMax}});
        CountingGame* g = Open();
        // The draws are not scripted here, so only the limits can be checked. Where lowest equals
        // highest this fixes N exactly; the wide row shows just that N stays within 1 to 10.
        for (int game = 0; game < 20; ++game) {
            QVERIFY(g->TargetCount() >= lowest && g->TargetCount() <= highest);
            QCOMPARE(Copies(g).size(), g->TargetCount());
            Press(g, QStringLiteral("Command1"));
        }
    }

    void sectionMissing_playsOneCopyGames() {
        // Neither range nor title is available now: the range falls back to one copy, the title to
        // an empty text.
        Module1::KazuSections.clear();
        CountingGame* g = Open();
        QCOMPARE(g->TargetCount(), 1);
        // "Command2" stops the drill and writes the grade line, here with no game completed.
        Press(g, QStringLiteral("Command2"));
        // No title: the date, its five blanks and an empty title field of 25 blanks.
        QCOMPARE(Grades(), TestSupport::Cp932(QStringLiteral("10-26-2003") + QString(30, u' ') +
                                              QStringLiteral("\t0かい     \r\n")));
    }

    void rangeIsReadAfreshForEveryGame() {
        TestSupport::ScriptedDraws draws(
            Join(GameDraws(2, 1, 1, 1, {4}), GameDraws(2, 3, 3, 3, {4, 5, 6})));
        CountingGame* g = Open();
        QCOMPARE(g->TargetCount(), 1);
        // In a section, values[1] is xmin and values[2] is xmax, in the order KazuSection fills
        // them. The change is made while the screen is open, so a range kept from opening would
        // give 1 copy, not 3.
        Module1::KazuSections[0].values[1] = QStringLiteral("3");
        Module1::KazuSections[0].values[2] = QStringLiteral("3");
        Press(g, QStringLiteral("Command1"));
        QCOMPARE(g->TargetCount(), 3);
        QCOMPARE(Copies(g), (QList<int>{4, 5, 6}));
    }

    void nextMidGame_startsOverWithoutCounting() {
        NumberTest::SetKazu(
            {{QStringLiteral("かぞえよう"), QStringLiteral("2"), QStringLiteral("2")}});
        TestSupport::ScriptedDraws draws(
            Join(GameDraws(5, 2, 2, 2, {3, 8}), GameDraws(4, 2, 2, 2, {10, 15})));
        CountingGame* g = Open();
        // Finds one of the two copies; the one in cell 3 is left lying.
        Click(Cell(g, 8));
        QCOMPARE(g->NextNumber(), 2);
        Press(g, QStringLiteral("Command1"));
        QCOMPARE(g->NextNumber(), 1);
        // A game broken off adds nothing to the count.
        QCOMPARE(g->GamesDone(), 0);
        QCOMPARE(Control<Toolkit::TextBox>(g, QStringLiteral("Text1"))->text(),
                 QStringLiteral("0"));
        for (int i = 0; i < CountingGame::kSlots; ++i) {
            QCOMPARE(TextColor(Number(g, i)), Toolkit::ButtonFaceColor());
            QVERIFY(!Slot(g, i)->GetPicture());
        }
        QCOMPARE(Target(g)->GetPicture(),
                 Control<Toolkit::ImageBox>(g, QStringLiteral("Image4(4)"))->GetPicture());
        // The old copy in cell 3 is gone; the new game's copies lie in 10 and 15.
        QCOMPARE(Copies(g), (QList<int>{10, 15}));
        // Checked by itself because Copies() looks for the new target, picture 4, and would not
        // notice a leftover of picture 5.
        QVERIFY(!Cell(g, 3)->GetPicture());
    }

    void stopAtOnce_writesZeroGames() {
        CountingGame* g = Open();
        Press(g, QStringLiteral("Command2"));
        QCOMPARE(Grades(), TestSupport::Cp932(QStringLiteral(
                               "10-26-2003     かぞえよう                    \t0かい     \r\n")));
        // Stopping unloads the drill and leaves the menu showing in its place.
        QVERIFY(Toolkit::Loaded(Toolkit::kCountingGame) == nullptr);
        Toolkit::Screen* menu = Toolkit::Loaded(Toolkit::kNumberMenu);
        QVERIFY(menu != nullptr && menu->isVisible());
    }

    void stopAfterThreeGames_carriesCountAndNewTitle() {
        std::vector<float> all;
        // Four games are scripted for three finds: the third press of "つぎ" opens one more, which
        // is left unplayed and must not count.
        for (int game = 0; game < 4; ++game) {
            all = Join(all, GameDraws(1 + game, 1, 1, 1, {6 + game}));
        }
        TestSupport::ScriptedDraws draws(all);
        CountingGame* g = Open();
        for (int game = 0; game < 3; ++game) {
            Click(Cell(g, 6 + game));
            QCOMPARE(g->GamesDone(), game + 1);
            Press(g, QStringLiteral("Command1"));
        }
        QCOMPARE(Control<Toolkit::TextBox>(g, QStringLiteral("Text1"))->text(),
                 QStringLiteral("3"));
        // A title saved in the editor meanwhile is the one written.
        Module1::KazuSections[0].values[0] = QStringLiteral("ふえたかず");
        Press(g, QStringLiteral("Command2"));
        QCOMPARE(Grades(), TestSupport::Cp932(QStringLiteral(
                               "10-26-2003     ふえたかず                    \t3かい     \r\n")));
    }

    // While a copy flies the event pump runs: a click on another copy and "つぎ" arrive then.
    // They wait until the find (move and sound) is over and then run in order.
    void clicksDuringAMove_areHeldUntilTheFindIsOver() {
        NumberTest::SetKazu(
            {{QStringLiteral("かぞえよう"), QStringLiteral("2"), QStringLiteral("2")}});
        TestSupport::ScriptedDraws draws(
            Join(GameDraws(1, 2, 2, 2, {4, 9}), GameDraws(2, 2, 2, 2, {13, 19})));
        CountingGame* g = Open();
        // Stays empty if the pause hook never ran, which a plain number could not tell from a real
        // reading.
        std::optional<int> nextDuringMove;
        bool clicked = false;
        bool pumped = false;
        int pauses = 0;
        // Runs inside each pause, so in the middle of a move. The first pause sends both clicks,
        // and the flag keeps later ones from sending them again.
        log_->onPause = [&](int) {
            if (!clicked) {
                clicked = true;
                // What the pump would deliver: handled while the find is under way.
                Click(Cell(g, 9));
                Press(g, QStringLiteral("Command1"));
                // Still 1 here: neither the find under way nor the held click has advanced it.
                nextDuringMove = g->NextNumber();
                // A queued call runs only when events are processed, so it shows whether the move
                // lets them through.
                QMetaObject::invokeMethod(
                    g, [&] { pumped = true; }, Qt::QueuedConnection);
            } else if (++pauses == 8) {
                // Counting starts at the second pause, so 8 is the ninth and last of the first
                // move. By then the queued call must have run.
                QVERIFY2(pumped, "events did not run between the steps of the move");
            }
        };
        // Returns when the first find is over; the held clicks wait for the event loop.
        Click(Cell(g, 4));
        QCOMPARE(nextDuringMove, std::optional<int>(1));
        QVERIFY(pumped);
        // The first find ran to its end undisturbed; the held click has not run yet.
        QStringList expected = Move();
        expected << QStringLiteral("1.wav");
        QCOMPARE(log_->events, expected);
        QCOMPARE(g->NextNumber(), 2);
        QCOMPARE(Copies(g), QList<int>{9});

        // Then the second find completes the game, and "つぎ" starts the next one.
        QTRY_COMPARE(g->GamesDone(), 1);
        expected << Move() << QStringLiteral("2.wav") << QStringLiteral("800")
                 << QStringLiteral("all.wav") << QStringLiteral("2.wav");
        // Starting a game logs nothing, so the list is the same whether or not "つぎ" has run by
        // now.
        QCOMPARE(log_->events, expected);
        QTRY_COMPARE(Copies(g), (QList<int>{13, 19}));
        QCOMPARE(g->NextNumber(), 1);
        QVERIFY(!Slot(g, 0)->GetPicture() && !Slot(g, 1)->GetPicture());
        // The second game's draws are used up too, so "つぎ" was held back, not dropped.
        QCOMPARE(draws.Left(), 0);
    }

    void stopDuringTheLastMove_countsThatGame() {
        TestSupport::ScriptedDraws draws(GameDraws(1, 1, 1, 1, {16}));
        CountingGame* g = Open();
        // Turns null when the screen is destroyed, which the plain pointer could not show.
        QPointer<CountingGame> alive(g);
        bool pressed = false;
        log_->onPause = [&](int) {
            if (!pressed) {
                pressed = true;
                // Pressed in the first pause of the only find. The screen must stay loaded, since
                // the move is still running in it.
                Press(g, QStringLiteral("Command2"));
                QVERIFY(Toolkit::Loaded(Toolkit::kCountingGame) == g);
            }
        };
        Click(Cell(g, 16));
        // The held stop runs from the event loop after the find and its closing sounds.
        QTRY_VERIFY(Toolkit::Loaded(Toolkit::kCountingGame) == nullptr);
        // The count is 1, not 0: the game was completed before the stop took effect.
        QCOMPARE(Grades(), TestSupport::Cp932(QStringLiteral(
                               "10-26-2003     かぞえよう                    \t1かい     \r\n")));
        QStringList expected = Move();
        expected << QStringLiteral("1.wav") << QStringLiteral("800") << QStringLiteral("all.wav")
                 << QStringLiteral("1.wav");
        QCOMPARE(log_->events, expected);
        // Unloading alone may leave the object waiting for its deferred deletion, so that is run
        // before the pointer is checked.
        Settle();
        QVERIFY(alive.isNull());
    }

    void closeBoxIsRefused() {
        CountingGame* g = Open();
        // close() returns false when the screen turns the request down; it must also remain
        // loaded.
        QVERIFY(!g->close());
        QCOMPARE(Toolkit::Loaded(Toolkit::kCountingGame), g);
    }
};

// Supplies main() with a QApplication and runs the private slots as tests, feeding each one the
// rows of its _data slot if it has one. The class is defined in a .cpp, so its moc code has to be
// included after it.
QTEST_MAIN(CountingGameTest)
#include "test_counting_game.moc"
