// The how-many button drills as a child meets them: count, press a number, hear the count-out.

#include "howmany_test_support.h"
#include "number/howmany_buttons.h"
#include "number/picture_grid.h"
#include "number_support.h"
#include "support/ui_support.h"
#include "toolkit/geometry.h"
#include "toolkit/screen_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <array>

using namespace TestSupport;
using Number::HowManyButtons;

namespace {

// Titles are indexed by the section number given to SetKazuSection, 1 for the lined screen and 2
// for the random one, so the entry at 0 only keeps the numbering straight.
const QString kTitles[] = {QString(), QStringLiteral("いくつせいれつ"),
                           QStringLiteral("いくつらんだむ")};

QString ScreenOf(bool random) {
    return random ? Toolkit::kHowManyButtonsRandom : Toolkit::kHowManyButtonsLined;
}

// The draws of one question: the picture k (1 to 5), the count n in 1..10 and, on the random
// screen, the cells drawn among 1..19.
std::vector<float> Question(int k, int n, const std::vector<int>& cells = {}) {
    // The order must match the order in which the screen takes its draws: picture, then count,
    // then cells. The ranges matter as well: the count draw is worked out for 1 to 10, which is
    // the range init() writes into both sections.
    std::vector<float> draws{DrawFor(k, 1, 5), DrawFor(n, 1, 10)};
    for (int c : cells) {
        draws.push_back(DrawFor(c, 1, 19));
    }
    return draws;
}

// Puts the draws of several questions end to end in the order asked. A script needs one question
// more than the number of presses on Command1, since the screen draws a question on opening and
// another at each press.
std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

std::vector<int> FirstCells(int n) {
    std::vector<int> cells;
    for (int c = 1; c <= n; ++c) {
        cells.push_back(c);
    }
    return cells;
}

// Indexed controls are found by a name with the index in round brackets, so Image(s, "Image2", 5)
// looks up "Image2(5)".
Toolkit::ImageBox* Image(QWidget* s, const char* name, int i) {
    return Control<Toolkit::ImageBox>(s, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
}
QPushButton* Button(QWidget* s, const QString& name) {
    return Control<QPushButton>(s, name);
}
// The index b starts at 0 while the numbers start at 1, so the button for the number 6 is
// AnswerButton(s, 5). Tests that think in numbers pass pressed - 1.
QPushButton* AnswerButton(QWidget* s, int b) {
    return Button(s, QStringLiteral("Command3(%1)").arg(b));
}
QLabel* Label(QWidget* s, const QString& name) {
    return Control<QLabel>(s, name);
}
QString Text(QWidget* s, const QString& name) {
    return Control<QLineEdit>(s, name)->text();
}

// Cells 0..19 as a string: X holds the target, _ blank.
QString Grid(QWidget* s) {
    const auto* target = Control<Toolkit::ImageBox>(s, QStringLiteral("Image3"));
    QString grid;
    for (int c = 0; c < 20; ++c) {
        // A cell counts as X only when it holds the same picture as Image3. A cell with some other
        // picture would read as _ too, so the string shows where the target stands and not whether
        // a cell is empty.
        grid += Image(s, "Image2", c)->HoldsSameAs(*target) ? QLatin1Char('X') : QLatin1Char('_');
    }
    return grid;
}

// The accessible names of count images name(0) …, as one text a line.
QString Names(QWidget* s, const char* name, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << Image(s, name, i)->accessibleName();
    }
    return names.join(QLatin1Char('\n'));
}

// What Names should say for a grid of X (the target) and _ (empty).
QString NamesOf(QWidget* s, const QString& grid) {
    // The expected name comes from the picture now in Image3, so the tests need not know which
    // picture a draw picks. The grid string must be as long as the count given to Names, because
    // each character yields one line.
    const QString target =
        Number::PictureName(Control<Toolkit::ImageBox>(s, QStringLiteral("Image3"))->GetPicture());
    QStringList names;
    for (QChar c : grid) {
        names << (c == QLatin1Char('X') ? target : QString());
    }
    return names.join(QLatin1Char('\n'));
}

} // namespace

// Each screen test scripts the draws, shows a screen, works it through its named controls and
// compares what the controls then hold. The scripted draws, the skipped pauses and the sound log
// are locals set up before the first press, so they cover the whole count-out and end with the
// test.
class HowManyButtonsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Screens are registered once for the whole run, and Toolkit::Show builds them from these
    // factories. Both use the same class and differ only in the design passed in. The fake menu is
    // needed because Command2 leads back to かず, which the stop test expects to find visible.
    void initTestCase() {
        UseProgramStyle();
        RegisterFakeMenu();
        Toolkit::RegisterScreen(Toolkit::kHowManyButtonsLined,
                                [] { return new HowManyButtons(Number::LinedButtonsDesign()); });
        Toolkit::RegisterScreen(Toolkit::kHowManyButtonsRandom,
                                [] { return new HowManyButtons(Number::RandomButtonsDesign()); });
    }
    // Runs before each test and each data row. The sections are written before a test shows its
    // screen; a test that needs another count range writes its section again first, as
    // randomPlacement_neverUsesTopLeftCell does.
    void init() {
        appDir_ = std::make_unique<TestAppDir>();
        Module1::SetTodayForTesting(QDate(2003, 10, 26));
        SetKazuSection(1, kTitles[1], QStringLiteral("1"), QStringLiteral("10"));
        SetKazuSection(2, kTitles[2], QStringLiteral("1"), QStringLiteral("10"));
    }
    // Screens are unloaded while the test's directory object still exists, and only then is the
    // directory let go. Unloading also keeps a screen from being carried into the next row, where
    // it would hold old tallies.
    void cleanup() {
        Toolkit::UnloadAll();
        appDir_.reset();
    }

    // Each copy takes nine pauses on its way to its slot, so the sound of copy i comes after 9 × i
    // pauses: p9, p18, p27, p36. The verdict sound follows the last number with no further pause,
    // which is why the last two entries of each log share their figures.
    void countOut_movesAndSoundsInOrder_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<std::vector<int>>("cells");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("lined, 4 copies, 6 pressed")
            << false << std::vector<int>{5, 6, 7, 8} << 6
            << QStringList{"1.wav p9 s1 _XXX", "2.wav p18 s2 __XX", "3.wav p27 s3 ___X",
                           "4.wav p36 s4 ____", "batu.wav p36 s4 ____"};
        // The cells are listed in the order drawn, and the copies leave in that order: 7 first,
        // then 2, then 19. Sorting them by cell would make the count-out log wrong.
        QTest::newRow("random, 3 copies, 3 pressed")
            << true << std::vector<int>{7, 2, 19} << 3
            << QStringList{"1.wav p9 s1 _XX", "2.wav p18 s2 __X", "3.wav p27 s3 ___",
                           "maru.wav p27 s3 ___"};
    }
    // At each sound: pauses so far, slots filled, and which copies (in placing order) still
    // stand in the grid.
    void countOut_movesAndSoundsInOrder() {
        QFETCH(bool, random);
        QFETCH(std::vector<int>, cells);
        QFETCH(int, pressed);
        QFETCH(QStringList, log);
        const int n = static_cast<int>(cells.size());
        // On the lined screen the cells follow from the count alone, so no cell draws are
        // scripted. The cells column then only tells the handler below where to look.
        ScriptedDraws draws(Question(2, n, random ? cells : std::vector<int>{}));
        SkippedPauses pauses;
        SoundLog sounds;
        auto* s = Toolkit::Show(ScreenOf(random));
        QStringList seen;
        // The handler looks at the screen in the middle of the count-out, at the moment a sound is
        // asked for, so a picture moved too late or too early shows up in the log. It is set after
        // Show because it reads controls through s.
        sounds.onPlay = [&](const QString& name) {
            int filled = 0;
            for (int i = 0; i < 10; ++i) {
                filled += Image(s, "Image1", i)->GetPicture() ? 1 : 0;
            }
            QString standing;
            for (int c : cells) {
                standing +=
                    Image(s, "Image2", c)->GetPicture() ? QLatin1Char('X') : QLatin1Char('_');
            }
            seen << QStringLiteral("%1 p%2 s%3 %4")
                        .arg(name)
                        .arg(pauses.pauses.size())
                        .arg(filled)
                        .arg(standing);
        };
        // The click returns only when the count-out is over, so the log can be compared straight
        // away without waiting.
        QTest::mouseClick(AnswerButton(s, pressed - 1), Qt::LeftButton);
        QCOMPARE(seen, log);
        QCOMPARE(sounds.folders.first(), appDir_->path() + QStringLiteral("sound/"));
        // Nine steps of 150 ms make 1350 ms for each copy. Four copies would take 5400 ms on a
        // real screen, hence the skipped pauses.
        QVERIFY(std::all_of(pauses.pauses.begin(), pauses.pauses.end(),
                            [](int ms) { return ms == 150; }));
        const bool right = pressed == n;
        QCOMPARE(Image(s, "Image6", 0)->isVisible(), right);
        QCOMPARE(Image(s, "Image6", 1)->isVisible(), !right);
        // The mark is heard by what it means.
        QCOMPARE(Image(s, "Image6", right ? 0 : 1)->accessibleName(),
                 right ? QStringLiteral("せいかい") : QStringLiteral("まちがい"));
        QCOMPARE(Text(s, QStringLiteral("Text1(0)")),
                 right ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(Text(s, QStringLiteral("Text1(1)")),
                 right ? QStringLiteral("0") : QStringLiteral("1"));
        // The list of missed counts records the true count and not the number pressed: with 4
        // copies and 6 pressed it gains " 4". The space comes before the number, so the entries
        // can be appended one after another.
        QCOMPARE(Label(s, QStringLiteral("Label3(3)"))->text(),
                 right ? QString() : QStringLiteral(" 4"));
        const auto* target = Control<Toolkit::ImageBox>(s, QStringLiteral("Image3"));
        for (int i = 0; i < 10; ++i) {
            auto* number = Label(s, QStringLiteral("Label1(%1)").arg(i));
            // Two things are shown at once on the number labels. The text colour marks how many
            // copies there were, while the background marks the number pressed. With 4 copies and
            // 6 pressed, labels 0 to 3 turn black and label 5 alone changes its background.
            QCOMPARE(number->palette().color(QPalette::WindowText),
                     i < n ? QColor(Qt::black) : Toolkit::ScrollBarColor());
            QCOMPARE(number->palette().color(QPalette::Window),
                     Toolkit::Bgr(i == pressed - 1 ? 0x008080FF : 0x00C0FFFF));
            // The slots fill up to the true count whatever was pressed, so a wrong answer still
            // ends with the right number of pictures on view.
            QCOMPARE(Image(s, "Image1", i)->HoldsSameAs(*target), i < n);
            QVERIFY(!AnswerButton(s, i)->isEnabled());
        }
        // The cast is unchecked, so it relies on the answer buttons being created as
        // Toolkit::CommandButton. FaceColor is not part of QPushButton.
        QCOMPARE(static_cast<Toolkit::CommandButton*>(AnswerButton(s, pressed - 1))->FaceColor(),
                 Toolkit::Bgr(0x008080FF));
        QCOMPARE(Grid(s), QString(20, QLatin1Char('_')));
    }

    void afterAnswer_buttonsWaitForNext() {
        ScriptedDraws draws(Join({Question(1, 4), Question(3, 2)}));
        SkippedPauses pauses;
        SoundLog sounds;
        auto* s = Toolkit::Show(ScreenOf(false));
        // Index 5 is the number 6, which is wrong for 4 copies. The wrong tally therefore stands
        // at 1 and the missed list at " 4", and both are looked at again after the next question
        // has come up.
        QTest::mouseClick(AnswerButton(s, 5), Qt::LeftButton);
        QCOMPARE(s->focusWidget(), Button(s, QStringLiteral("Command1")));
        // Counted out, the copies are heard where they now stand, under their numbers.
        QCOMPARE(Names(s, "Image2", 20), NamesOf(s, QString(20, QLatin1Char('_'))));
        QCOMPARE(Names(s, "Image1", 10), NamesOf(s, QStringLiteral("XXXX______")));
        // The count is taken after the first count-out. The second press is on index 3, the number
        // 4, which would have been the right answer; a sound more would mean that the question had
        // been judged twice.
        const int played = static_cast<int>(sounds.names.size());
        QTest::mouseClick(AnswerButton(s, 3), Qt::LeftButton);
        QCOMPARE(static_cast<int>(sounds.names.size()), played);
        QTest::mouseClick(Button(s, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(Grid(s), QStringLiteral("_____XX_____________"));
        // The next question must undo what the count-out left behind: disabled buttons, filled
        // slots, the coloured face of the pressed button and the black numbers. The two tallies
        // and the missed list carry on.
        for (int i = 0; i < 10; ++i) {
            QVERIFY(AnswerButton(s, i)->isEnabled());
            QVERIFY(!Image(s, "Image1", i)->GetPicture());
            QCOMPARE(static_cast<Toolkit::CommandButton*>(AnswerButton(s, i))->FaceColor(),
                     Toolkit::ButtonFaceColor());
            QCOMPARE(Label(s, QStringLiteral("Label1(%1)").arg(i))
                         ->palette()
                         .color(QPalette::WindowText),
                     Toolkit::ScrollBarColor());
        }
        QVERIFY(!Image(s, "Image6", 0)->isVisible() && !Image(s, "Image6", 1)->isVisible());
        QCOMPARE(Text(s, QStringLiteral("Text1(1)")), QStringLiteral("1"));
        QCOMPARE(Label(s, QStringLiteral("Label3(3)"))->text(), QStringLiteral(" 4"));
    }

    // A second answer pressed while the first is counted out waits, then meets disabled buttons.
    void clickDuringCountOut_isHeldAndIgnored() {
        ScriptedDraws draws(Question(1, 3));
        SkippedPauses pauses;
        SoundLog sounds;
        auto* s = Toolkit::Show(ScreenOf(false));
        // This button is the number 3, the right answer for 3 copies, while the first press is on
        // 1. If the held press were accepted, the right tally would leave 0 and the check on
        // Text1(0) would fail.
        QPushButton* other = AnswerButton(s, 2);
        sounds.onPlay = [&](const QString& name) {
            // Acting on the first count alone posts exactly one press and release; otherwise each
            // sound would queue another pair.
            if (name != QStringLiteral("1.wav")) {
                return;
            }
            const QPointF at = QRectF(other->rect()).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                // The event must be made with new because postEvent takes ownership and deletes it
                // after delivery. Posting, unlike sending, leaves it in the queue for the screen
                // to deal with. A release carries NoButton in its buttons field, since no button
                // is down any more by then.
                QCoreApplication::postEvent(
                    other, new QMouseEvent(type, at, other->mapToGlobal(at), Qt::LeftButton,
                                           type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                            : Qt::NoButton,
                                           Qt::NoModifier));
            }
        };
        QTest::mouseClick(AnswerButton(s, 0), Qt::LeftButton);
        // Delivers whatever is still queued from the count-out, so the checks below see the effect
        // of the second press if it has one.
        QCoreApplication::processEvents();
        QCOMPARE(sounds.names, (QStringList{"1.wav", "2.wav", "3.wav", "batu.wav"}));
        QCOMPARE(Text(s, QStringLiteral("Text1(0)")), QStringLiteral("0"));
        QCOMPARE(Text(s, QStringLiteral("Text1(1)")), QStringLiteral("1"));
    }

    void nextBeforeAnswering_countsNeitherWay() {
        ScriptedDraws draws(Join({Question(1, 4), Question(2, 3)}));
        SoundLog sounds;
        auto* s = Toolkit::Show(ScreenOf(false));
        QTest::mouseClick(Button(s, QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(Text(s, QStringLiteral("Text1(0)")), QStringLiteral("0"));
        QCOMPARE(Text(s, QStringLiteral("Text1(1)")), QStringLiteral("0"));
        // Three copies on the lined screen start at cell 5 and fill 5, 6 and 7. Together with the
        // empty script at the end this shows that one press brings exactly one new question.
        QCOMPARE(Grid(s), QStringLiteral("_____XXX____________"));
        QVERIFY(sounds.names.isEmpty());
        QCOMPARE(draws.Left(), 0);
    }

    // Three right answers and two wrong ones whose true counts were 7 and then 5.
    void stop_gradeTextWithMissedCounts() {
        // Six questions are needed for five answers, because the press on Command1 after the fifth
        // answer already draws the sixth. That one stays unanswered and must not appear in either
        // tally.
        ScriptedDraws draws(Join({Question(1, 7), Question(2, 5), Question(3, 2), Question(4, 1),
                                  Question(5, 3), Question(1, 1)}));
        SkippedPauses pauses;
        SoundLog sounds;
        auto* s = Toolkit::Show(ScreenOf(false));
        // Against the true counts 7, 5, 2, 1, 3 the first two numbers are wrong and the other
        // three right, which gives 3 right, 2 wrong and the missed counts 7 and 5 in the order
        // asked.
        for (int pressed : {3, 6, 2, 1, 3}) {
            QTest::mouseClick(AnswerButton(s, pressed - 1), Qt::LeftButton);
            QTest::mouseClick(Button(s, QStringLiteral("Command1")), Qt::LeftButton);
        }
        QCOMPARE(Label(s, QStringLiteral("Label3(3)"))->text(), QStringLiteral(" 7 5"));
        QPointer<QWidget> screen = s;
        QTest::mouseClick(Button(s, QStringLiteral("Command2")), Qt::LeftButton);
        // The two spaces before the 7 are intended: one belongs to the sentence and the other is
        // the leading space of the first entry in the missed list. With an empty list just one
        // space is left, as stopRightAway_writesEmptyTally expects.
        QCOMPARE(
            ReadBytes(appDir_->file(QStringLiteral("seiseki.txt"))),
            GradeLine(kTitles[1], QStringLiteral("3しょう 2ぱい （かぞえ間違えた数字は  7 5　）")));
        QVERIFY(Toolkit::Loaded(ScreenOf(false)) == nullptr);
        QVERIFY(Toolkit::Loaded(QStringLiteral("かず"))->isVisible());
    }

    void stopRightAway_writesEmptyTally_data() {
        QTest::addColumn<bool>("random");
        QTest::newRow("lined") << false;
        QTest::newRow("random") << true;
    }
    void stopRightAway_writesEmptyTally() {
        QFETCH(bool, random);
        // The two cell draws serve the random screen. The lined one leaves them untouched, so this
        // test does not check how many draws are left.
        ScriptedDraws draws(Question(1, 2, {4, 9}));
        auto* s = Toolkit::Show(ScreenOf(random));
        QTest::mouseClick(Button(s, QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(ReadBytes(appDir_->file(QStringLiteral("seiseki.txt"))),
                 GradeLine(kTitles[random ? 2 : 1],
                           QStringLiteral("0しょう 0ぱい （かぞえ間違えた数字は 　）")));
    }

    void placement_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("n");
        QTest::addColumn<std::vector<int>>("draws");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<std::vector<int>>("copyCells");
        // Lined copies begin at cell 5, the start of the second row of five, and run on without
        // gaps: seven copies take 5 to 9 and then 10 and 11.
        QTest::newRow("lined 7: second row and two of the third")
            << false << 7 << std::vector<int>{} << QStringLiteral("_____XXXXXXX________")
            << std::vector<int>{5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("lined 10") << false << 10 << std::vector<int>{}
                                  << QStringLiteral("_____XXXXXXXXXX_____")
                                  << std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        // Five draws place three copies. The second 3 and the third 3 hit a taken cell and are
        // drawn again, so 3, 19 and 1 remain. CopyCells keeps that order, which the count-out
        // follows, while the grid string shows the cells by position.
        QTest::newRow("random: an occupied cell is drawn again")
            << true << 3 << std::vector<int>{3, 3, 19, 3, 1}
            << QStringLiteral("_X_X_______________X") << std::vector<int>{3, 19, 1};
    }
    void placement() {
        QFETCH(bool, random);
        QFETCH(int, n);
        QFETCH(std::vector<int>, draws);
        QFETCH(QString, grid);
        QFETCH(std::vector<int>, copyCells);
        ScriptedDraws scripted(Question(4, n, draws));
        auto* s = qobject_cast<HowManyButtons*>(Toolkit::Show(ScreenOf(random)));
        QCOMPARE(Grid(s), grid);
        QCOMPARE(s->CopyCells(), copyCells);
        QCOMPARE(scripted.Left(), 0);
        // A screen reader hears each copy by its picture's name and nothing for an empty cell.
        QCOMPARE(Names(s, "Image2", 20), NamesOf(s, grid));
        // Guards the comparison above: if the picture had no name, both sides would be made of
        // empty lines and would match without proving anything.
        QVERIFY(!NamesOf(s, QStringLiteral("X")).isEmpty());
        QVERIFY(Control<Toolkit::ImageBox>(s, QStringLiteral("Image3"))
                    ->HoldsSameAs(*Image(s, "Image4", 4)));
    }

    // More copies than candidate cells: the placement fills the candidates and ends.
    void placeCopies_cutsACountBeyondTheCells_data() {
        QTest::addColumn<bool>("random");
        QTest::newRow("lined") << false;
        QTest::newRow("random") << true;
    }
    void placeCopies_cutsACountBeyondTheCells() {
        QFETCH(bool, random);
        QWidget parent;
        // Five cells are made but only 1 to 3 are offered as candidates. Cells 0 and 4 lie just
        // outside the range, so a copy placed beyond either end is noticed.
        std::array<Toolkit::ImageBox*, 5> cells{};
        for (auto*& cell : cells) {
            cell = new Toolkit::ImageBox(&parent);
        }
        // Declared after parent, so it is destroyed first and takes itself off the parent's list
        // of children. In the opposite order the parent would try to delete an object on the
        // stack. The five cells come from new and are deleted by the parent.
        const Toolkit::ImageBox blank(&parent);
        const Toolkit::Picture picture = Toolkit::GetPicture(Toolkit::PictureId::Apple);
        // Random: cells 1 and 2, then 1 again (taken, drawn anew), then 3.
        std::vector<float> cellDraws;
        if (random) {
            for (int c : {1, 2, 1, 3}) {
                cellDraws.push_back(DrawFor(c, 1, 3));
            }
        }
        ScriptedDraws draws(cellDraws);
        // Seven copies are asked for and three cells offered, so three are placed. On the random
        // path the search for a free cell has to stop once the candidates are full, or it would go
        // on drawing without end. The lookup uses at(), which throws for an index outside the
        // array.
        const std::vector<int> placed =
            Number::PlaceCopies([&](int c) { return cells.at(static_cast<std::size_t>(c)); },
                                {random, 1, 3}, 7, picture, blank);
        QCOMPARE(placed, (std::vector<int>{1, 2, 3}));
        QCOMPARE(draws.Left(), 0);
        QVERIFY(!cells[0]->GetPicture() && !cells[4]->GetPicture());
    }

    void numberCaptions_fitAndStandApart_data() {
        QTest::addColumn<bool>("random");
        QTest::newRow("lined") << false;
        QTest::newRow("random") << true;
    }
    void numberCaptions_fitAndStandApart() {
        QFETCH(bool, random);
        // The helper's text is compared instead of a yes or no, so a failure prints what it
        // returned for the crowded captions.
        QCOMPARE(NumberTest::NumberCaptionsCrowded(Toolkit::Show(ScreenOf(random))), QString());
    }

    // Unscripted draws: ten copies each time, never in the top-left cell.
    void randomPlacement_neverUsesTopLeftCell() {
        // Equal bounds fix the count at ten whatever is drawn. This must be written before the
        // screen is shown.
        SetKazuSection(2, kTitles[2], QStringLiteral("10"), QStringLiteral("10"));
        auto* s = Toolkit::Show(ScreenOf(true));
        // Ten copies spread evenly over all twenty cells would miss cell 0 in half of the
        // questions. Missing it thirty times in a row by luck has a chance of about one in a
        // billion, so a placement that wrongly includes the cell would hardly get through.
        for (int question = 0; question < 30; ++question) {
            const QString grid = Grid(s);
            QCOMPARE(grid.at(0), QLatin1Char('_'));
            QCOMPARE(grid.count(QLatin1Char('X')), 10);
            QTest::mouseClick(Button(s, QStringLiteral("Command1")), Qt::LeftButton);
        }
    }

    // Bounds that the editor would refuse still give a question the screen can show.
    void countRange_outOfBoundsIsClamped_data() {
        QTest::addColumn<QString>("xmin");
        QTest::addColumn<QString>("xmax");
        QTest::addColumn<float>("r");
        QTest::addColumn<int>("n");
        QTest::newRow("Xmax 50, top draw") << "1"
                                           << "50" << 0.9999f << 10;
        QTest::newRow("not numbers") << "abc"
                                     << "abc" << 0.5f << 1;
        // With the bounds crossed the upper one wins: 8 and 3 give a count of 3, not 8.
        QTest::newRow("Xmin above Xmax") << "8"
                                         << "3" << 0.9999f << 3;
        QTest::newRow("zero and below") << "-5"
                                        << "0" << 0.5f << 1;
    }
    void countRange_outOfBoundsIsClamped() {
        QFETCH(QString, xmin);
        QFETCH(QString, xmax);
        QFETCH(float, r);
        QFETCH(int, n);
        SetKazuSection(2, kTitles[2], xmin, xmax);
        // The count draw is the raw value r and not one from DrawFor, because DrawFor needs to
        // know the range, and the range is what is being tested here.
        std::vector<float> script{DrawFor(1, 1, 5), r};
        // Nineteen different cells are scripted so that a count that comes out too high still
        // finds its draws and fails at the comparison below. For a smaller count the rest is left
        // over, so the remaining draws are not checked.
        for (int c : FirstCells(19)) {
            script.push_back(DrawFor(c, 1, 19));
        }
        ScriptedDraws draws(script);
        auto* s = qobject_cast<HowManyButtons*>(Toolkit::Show(ScreenOf(true)));
        QCOMPARE(s->TargetCount(), n);
        QCOMPARE(Grid(s).count(QLatin1Char('X')), n);
        QCOMPARE(Grid(s).at(0), QLatin1Char('_'));
    }

private:
    // Made anew in init() and released in cleanup(), so a grade file written by one test is not
    // seen by the next.
    std::unique_ptr<TestAppDir> appDir_;
};

// The .moc include after this line is required because the class with Q_OBJECT is defined in a
// .cpp file; without it the meta-object code would be missing when linking.
QTEST_MAIN(HowManyButtonsTest)
#include "test_howmany_buttons.moc"
