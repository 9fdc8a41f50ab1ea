// The four arithmetic menus: loading the sets, choosing one, opening the drill of the kind,
// the generation-error path, damaged settings, the way back and the whole road of one drill.

#include "arithmetic_test_support.h"

#include "arithmetic/arithmetic_menu.h"
#include "arithmetic/arithmetic_screens.h"
#include "drill/sheet.h"
#include "records/grade_record.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/geometry.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <memory>

using namespace ArithmeticTest;
using Arithmetic::ArithmeticMenu;

namespace {

// Drives the four menus as a user would: a menu is shown by its screen name, its controls are
// clicked by name, and the outcome is read from the labels, the Module1 globals, the recorded
// message boxes and the bytes of seiseki.txt. The sets come from global section arrays, so a test
// that needs odd sets changes the arrays before it shows the menu. init refills those arrays
// before each run, and cleanup unloads the screens before it drops the recorder and the folder
// they worked with.
const QString kStart = QStringLiteral("スタート");
// Appears in the expected grade lines as 10-26-2003.
const QDate kDay(2003, 10, 26);

// j counts from 0, so set 3 is Label5(2).
QColor TitleColour(const QWidget* menu, int j) {
    return Control<QLabel>(menu, At("Label5", j))->palette().color(QPalette::WindowText);
}
QColor FaceColour(const QWidget* menu, int j) {
    return Control<Toolkit::CommandButton>(menu, At("Command2", j))->FaceColor();
}

// Walks all five rows, not just the chosen one, so a row that kept its highlight after the choice
// moved on fails too. The index counts from 0 and CurrentSet from 1: index 2 goes with set 3. A
// failed QCOMPARE leaves only this helper; the test is marked as failed, but the caller runs on.
void ExpectChosen(const QWidget* menu, int chosenIndex) {
    QCOMPARE(int{Module1::CurrentSet}, chosenIndex + 1);
    for (int j = 0; j < 5; ++j) {
        const bool chosen = j == chosenIndex;
        QCOMPARE(TitleColour(menu, j), Toolkit::Bgr(chosen ? 0x00FF00FF : 0x00FF8080));
        QCOMPARE(FaceColour(menu, j), Toolkit::Bgr(chosen ? 0x00FFC0C0 : 0x00E0E0E0));
    }
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot runs once for each row that its
// namesake ending in _data adds, with init and cleanup around every run and initTestCase once
// before them all.
class ArithmeticMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Arithmetic::RegisterArithmeticScreens();
        // A plain screen under the start screen's name gives the way back something to load, hide
        // and show again.
        Toolkit::RegisterScreen(kStart, [] { return new Toolkit::Screen(kStart); });
    }
    void init() {
        app_ = std::make_unique<TestSupport::TestAppDir>();
        boxes_ = std::make_unique<TestSupport::MessageBoxRecorder>();
        // The grade lines begin with the day, so it has to be fixed before a drill or an error
        // writes one.
        Module1::SetTodayForTesting(kDay);
        // Some tests overwrite or cut single sections. Refilling every kind here keeps such damage
        // from reaching the next run.
        for (const int code : {1, 2, 3, 4}) {
            FillKind(static_cast<std::int16_t>(code));
        }
    }
    // The screens go first, while the recorder and the folder still exist; those two are then
    // released in the reverse order of their making.
    void cleanup() {
        Toolkit::UnloadAll();
        boxes_.reset();
        app_.reset();
    }

    void loadsTheFiveSets_data() { Kinds(); }
    // Checks both what the menu shows and what it leaves in SetParams for the drill. The columns
    // of SetParams are set numbers from 1, its rows the parameters, with the kind's code in row 0.
    void loadsTheFiveSets() {
        QFETCH(int, code);
        QFETCH(QString, menuName);
        QFETCH(QString, spaced);
        QWidget* menu = Toolkit::Show(menuName);
        QCOMPARE(menu->windowTitle(), menuName);
        QCOMPARE(menu->size(), Toolkit::TwipsRect(0, 0, 9495, 5745).size());
        QCOMPARE(Control<QLabel>(menu, QStringLiteral("Label2"))->text(), spaced);
        for (int j = 0; j < 5; ++j) {
            QCOMPARE(Control<QLabel>(menu, At("Label5", j))->text(), SetTitle(j + 1));
            QCOMPARE(int{Module1::SetParams[0][static_cast<std::size_t>(j + 1)]}, code);
        }
        // Column 3 is set 3, whose largest X is the first of the default numbers, 20.
        QCOMPARE(int{Module1::SetParams[Module1::kRowXMax][3]}, 20);
        ExpectChosen(menu, 0);
    }

    void fixedTexts() {
        QWidget* menu = Toolkit::Show(QStringLiteral("たしざん"));
        // Reads the text through the property system, so one lambda serves labels and buttons
        // alike. The names hold Japanese characters and therefore go through fromUtf8.
        const auto text = [&](const char* name) {
            return Control<QWidget>(menu, QString::fromUtf8(name))->property("text").toString();
        };
        QCOMPARE(text("Command2(0)"), QStringLiteral("１"));
        // The first button carries a full-width １ but the fifth an ASCII 5. The comparison is
        // exact, so the two widths must stay as they are.
        QCOMPARE(text("Command2(4)"), QStringLiteral("5"));
        QCOMPARE(text("Label6"), QStringLiteral("① １から5までのボタンをおしてもんだいをえらぶ。"));
        QCOMPARE(text("Label10(0)"), QStringLiteral("② カードかプリントのボタンをおす！"));
        QCOMPARE(text("Label10(1)"), QStringLiteral("③ すうじをおしたあと、エンターをおす。"));
        QCOMPARE(text("Label3"), QStringLiteral("Ｂｙ　Ｆｕｍｏｒｉｎ"));
        QCOMPARE(text("Label1"), QStringLiteral("ふもりんの"));
        QCOMPARE(Control(menu, QStringLiteral("Label1"))->toolTip(),
                 QStringLiteral("ここは、おすな！"));
        QCOMPARE(text("カードボタン"), QStringLiteral("カード"));
        QCOMPARE(text("プリントボタン"), QStringLiteral("プリント"));
        QCOMPARE(Control(menu, QStringLiteral("プリントボタン"))->toolTip(),
                 QStringLiteral("やるの？"));
        QCOMPARE(text("メニュー"), QStringLiteral("もどる"));
        QCOMPARE(Control(menu, QStringLiteral("メニュー"))->toolTip(), QStringLiteral("ええっ！"));
    }

    void choosingASetMovesTheColours() {
        QWidget* menu = Toolkit::Show(QStringLiteral("ひきざん"));
        Click(menu, At("Command2", 3));
        ExpectChosen(menu, 3);
        // A second click on the chosen button must leave it chosen; the buttons do not toggle.
        Click(menu, At("Command2", 3));
        ExpectChosen(menu, 3);
        Click(menu, At("Command2", 0));
        ExpectChosen(menu, 0);
    }

    // Values 1 and 2 of a section are the largest and smallest X, and section 1 is set 2, hence
    // column 2. 7.5 becomes 8 and 6.5 becomes 6, while plain rounding up of halves would turn 6.5
    // into 7.
    void fractionsRoundHalvesToEven() {
        Module1::TashizanSections[1].values[1] = QStringLiteral("7.5");
        Module1::TashizanSections[1].values[2] = QStringLiteral("6.5");
        Toolkit::Show(QStringLiteral("たしざん"));
        QCOMPARE(int{Module1::SetParams[Module1::kRowXMax][2]}, 8);
        QCOMPARE(int{Module1::SetParams[Module1::kRowXMin][2]}, 6);
    }

    void aLongTitleStaysWhole() {
        const QString longTitle =
            QStringLiteral("くりあがりの　ある　たしざんと　ひきざんの　れんしゅう");
        // Value 0 of a section is its title, and section 3 feeds Label5(3).
        Module1::TashizanSections[3].values[0] = longTitle;
        QWidget* menu = Toolkit::Show(QStringLiteral("たしざん"));
        auto* title = Control<QLabel>(menu, At("Label5", 3));
        QCOMPARE(title->text(), longTitle);
        // Measured with the label's own font as it is after loading, so the text has to fit in the
        // size it is really drawn in.
        QVERIFY(title->fontMetrics().horizontalAdvance(longTitle) <= title->width());
        // The neighbour keeps its 15 points: fitting one long title must not change the other
        // rows.
        QCOMPARE(Control<QLabel>(menu, At("Label5", 2))->font().pointSizeF(), 15.0);
    }

    // Only かんけい has a card layout of its own, カード1; the other three kinds share カード.
    void cardButtonOpensTheCardOfTheKind_data() {
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QString>("card");
        QTest::newRow("たしざん") << QStringLiteral("たしざん") << QStringLiteral("カード");
        QTest::newRow("ひきざん") << QStringLiteral("ひきざん") << QStringLiteral("カード");
        QTest::newRow("かんけい") << QStringLiteral("かんけい") << QStringLiteral("カード1");
        QTest::newRow("かけざん") << QStringLiteral("かけざん") << QStringLiteral("カード");
    }
    // The draws are not scripted here. The default ranges accept every pair, so no sheet can fail
    // and no message box may appear.
    void cardButtonOpensTheCardOfTheKind() {
        QFETCH(QString, menuName);
        QFETCH(QString, card);
        QWidget* menu = Toolkit::Show(menuName);
        Click(menu, QStringLiteral("カードボタン"));
        QVERIFY(!menu->isVisible());
        QVERIFY(Toolkit::Loaded(card) != nullptr);
        QVERIFY(Toolkit::Loaded(card)->isVisible());
        QVERIFY(boxes_->calls.empty());
    }

    // Opening a drill hides the menu without unloading it. The same object comes back, and with it
    // the chosen set and the titles.
    void setChoiceSurvivesADrill() {
        QWidget* menu = Toolkit::Show(QStringLiteral("かけざん"));
        Click(menu, At("Command2", 2));
        Click(menu, QStringLiteral("カードボタン"));
        // Command1 is the card's back button.
        Click(Toolkit::Loaded(QStringLiteral("カード")), QStringLiteral("Command1"));
        QCOMPARE(Toolkit::Loaded(QStringLiteral("かけざん")), menu);
        QVERIFY(menu->isVisible());
        ExpectChosen(menu, 2);
        QCOMPARE(Control<QLabel>(menu, At("Label5", 2))->text(), SetTitle(3));
    }

    void generationErrorIsReported() {
        // X 1 to 2 and Y 1 to 2 can never add up to 10 or more.
        Module1::TashizanSections[2] = SetSection(
            QStringLiteral("むり"),
            {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
             QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("0")});
        QWidget* menu = Toolkit::Show(QStringLiteral("たしざん"));
        Click(menu, At("Command2", 2));
        Click(menu, QStringLiteral("カードボタン"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        const Toolkit::MessageBoxCall& box = boxes_->calls.front();
        // Three parts with a blank line between them, made of two carriage returns: the words for
        // the child, the hint at the grade file, then the menu, the number and the title of the
        // set.
        QCOMPARE(box.text,
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！") +
                     QStringLiteral("\r\r") +
                     QStringLiteral("問題設定エラー。エラーの詳細は成績表に記入されています。") +
                     QStringLiteral("\r\r") + QStringLiteral("たしざん  問題番号3　「むり」"));
        QVERIFY(box.style == Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(box.title, QStringLiteral("エラー"));
        // The error code must be back at 0 once reported, or it would still stand when the next
        // set is tried.
        QCOMPARE(int{Module1::GenError}, 0);
        QVERIFY(Toolkit::Loaded(QStringLiteral("カード")) == nullptr);
        QVERIFY(menu->isVisible());
        ExpectChosen(menu, 2);
        // The error leaves exactly one line in the grade file, in code page 932 and ended by CR
        // LF.
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))),
                 TestSupport::Cp932(QStringLiteral("10-26-2003   たしざん 3 「むり」 "
                                                   "で、問題作成エラーが発生しました。"
                                                   "設定を確認してください\r\n")));
        // A set that can be generated still opens after the failure, from the same menu.
        Click(menu, At("Command2", 0));
        Click(menu, QStringLiteral("カードボタン"));
        QVERIFY(Toolkit::Loaded(QStringLiteral("カード")) != nullptr);
    }

    void damagedSettingsRefuseOnlyTheirSet_data() {
        QTest::addColumn<int>("set");
        // Otherwise the index into the section's values: 1 is xmax, 2 xmin, 3 ymax and 6 xymin.
        QTest::addColumn<int>("entry"); // -1: the section is missing; 8: cut to six entries
        QTest::addColumn<QString>("value");
        QTest::newRow("fifth section missing") << 5 << -1 << QString();
        QTest::newRow("six entries") << 2 << 8 << QString();
        QTest::newRow("no number") << 4 << 3 << QStringLiteral("いち");
        QTest::newRow("empty entry") << 1 << 6 << QString();
        // The values must fit into -32768 to 32767. 40000 lies beyond the upper end, and the next
        // row is one below the lower end.
        QTest::newRow("above 16 bits") << 3 << 1 << QStringLiteral("40000");
        QTest::newRow("below 16 bits") << 3 << 2 << QStringLiteral("-32769");
    }
    // The damaged set must be refused when it is used, not when the menu loads, and neither the
    // other sets nor the files on disk may suffer from it.
    void damagedSettingsRefuseOnlyTheirSet() {
        QFETCH(int, set);
        QFETCH(int, entry);
        QFETCH(QString, value);
        Module1::SectionArray& sections = Module1::HikizanSections;
        const auto s = static_cast<std::size_t>(set - 1);
        if (entry < 0) {
            // Keeps the sections before the set and drops the rest, so -1 fits only the last set:
            // for set 5, s is 4 and sets 1 to 4 remain.
            sections.resize(s);
        } else if (entry == 8) {
            // Without XYmin; a missing swap flag alone is no damage for this kind.
            sections[s].values.resize(6);
            // Keys and values are parallel lists and are cut to the same length.
            sections[s].keys.resize(6);
        } else {
            sections[s].values[entry] = value;
        }
        const Module1::SectionArray before = sections;
        // Taken before the menu is shown, so that a write during loading is noticed as well as one
        // after the click.
        const QMap<QString, QByteArray> filesBefore = FolderSnapshot();
        auto* menu = static_cast<ArithmeticMenu*>(Toolkit::Show(QStringLiteral("ひきざん")));
        // A missing section leaves the title empty; a damaged one still shows its title.
        QCOMPARE(Control<QLabel>(menu, At("Label5", set - 1))->text(),
                 entry < 0 ? QString() : SetTitle(set));
        Click(menu, At("Command2", set - 1));
        Click(menu, QStringLiteral("プリントボタン"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].title, QStringLiteral("エラー"));
        QVERIFY(boxes_->calls[0].style == Toolkit::MsgStyle::ErrorOk);
        QVERIFY(boxes_->calls[0].text.endsWith(QStringLiteral("ひきざん  問題番号%1　「%2」")
                                                   .arg(set)
                                                   .arg(entry < 0 ? QString() : SetTitle(set))));
        QVERIFY(menu->isVisible());
        QVERIFY(Toolkit::Loaded(QStringLiteral("プリント")) == nullptr);
        // Unlike a generation error, a refused set writes nothing to the grade file.
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))), QByteArray());
        QCOMPARE(FolderSnapshot(), filesBefore);
        QCOMPARE(sections.size(), before.size());
        for (int other = 1; other <= 5; ++other) {
            // Exactly one set is unusable, the damaged one.
            QCOMPARE(menu->SetIsUsable(other), other != set);
        }
        // Picks a set that is intact: the first, or the second when the first is the damaged one.
        Click(menu, At("Command2", set == 1 ? 1 : 0));
        Click(menu, QStringLiteral("カードボタン"));
        QVERIFY(Toolkit::Loaded(QStringLiteral("カード")) != nullptr);
    }

    // Label1 is the label whose tooltip warns against pressing it. The click brings up the
    // scolding and nothing else.
    void scoldingLabel() {
        QWidget* menu = Toolkit::Show(QStringLiteral("かんけい"));
        Click(menu, QStringLiteral("Label1"));
        QCOMPARE(boxes_->calls.size(), std::size_t{1});
        QCOMPARE(boxes_->calls[0].text, QStringLiteral("　　　　こらぁ！"));
        QCOMPARE(boxes_->calls[0].title, QStringLiteral("だめ"));
        QVERIFY(boxes_->calls[0].style == Toolkit::MsgStyle::OkOnly);
        QVERIFY(menu->isVisible());
    }

    void closeBoxIsRefused() {
        QWidget* menu = Toolkit::Show(QStringLiteral("たしざん"));
        // close returns false when the widget ignores the close event, so the menu stays loaded.
        QVERIFY(!menu->close());
        QCOMPARE(Toolkit::Loaded(QStringLiteral("たしざん")), menu);
    }

    // もどる, or Esc from anywhere on the menu.
    void backShowsTheStartScreenAndUnloads_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("もどる") << false;
        QTest::newRow("Esc") << true;
    }
    void backShowsTheStartScreenAndUnloads() {
        QFETCH(bool, escape);
        // Loaded but hidden beforehand, so that finding it visible later is the work of going
        // back.
        Toolkit::Load(kStart)->hide();
        QWidget* menu = Toolkit::Show(QStringLiteral("かけざん"));
        Click(menu, At("Command2", 4));
        if (escape) {
            // Without an active window there is no focus widget to receive the key.
            QVERIFY(QTest::qWaitForWindowActive(menu));
            // The key goes to the control with the focus, not to the menu itself, so Esc has to
            // work from there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            TestSupport::Settle();
        } else {
            Click(menu, QStringLiteral("メニュー"));
        }
        QVERIFY(Toolkit::Loaded(QStringLiteral("かけざん")) == nullptr);
        QVERIFY(Toolkit::Loaded(kStart)->isVisible());
        // The next visit starts afresh on set 1.
        ExpectChosen(Toolkit::Show(QStringLiteral("かけざん")), 0);
    }

    // たしざん → set 3 → カード → ten answers → score → もどる → one line → もどる → スタート.
    void theRoadOfOneDrill() {
        Toolkit::Load(kStart)->hide();
        QWidget* menu = Toolkit::Show(QStringLiteral("たしざん"));
        Click(menu, At("Command2", 2));
        std::vector<Problem> problems;
        for (int i = 0; i < 10; ++i) {
            // Gives 1 + 10, 2 + 8, 3 + 6, 4 + 7 and so on to 10 + 1. Y stays between 0 and 10,
            // inside the range of the sets.
            problems.push_back({i + 1, 10 - i - (i % 3)});
        }
        {
            // The script lasts only for this block. Two draws a problem make twenty, and none left
            // over means that no pair was thrown away.
            TestSupport::ScriptedDraws draws(DrawsFor(problems));
            Click(menu, QStringLiteral("カードボタン"));
            QCOMPARE(draws.Left(), 0);
        }
        QWidget* card = Toolkit::Loaded(QStringLiteral("カード"));
        QVERIFY(card != nullptr);
        QCOMPARE(Control<QLabel>(card, QStringLiteral("Label1"))->text(), SetTitle(3));
        auto* answer = Control<QLineEdit>(card, QStringLiteral("Text_ans(10)"));
        Answer(answer, QStringLiteral("1")); // problem 1 is 1 + 10
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // Checked before each answer: the card must have moved on to the next problem by
            // itself.
            QCOMPARE(Control<QLineEdit>(card, QStringLiteral("Text_a(10)"))->text(),
                     QString::number(problems[i].x));
            Answer(answer, QString::number(problems[i].x + problems[i].y));
        }
        // One wrong try costs two points.
        QCOMPARE(Control<QLabel>(card, QStringLiteral("Label_tokuten"))->text(),
                 QStringLiteral("98"));
        Click(card, QStringLiteral("Command1"));
        // The date, five blanks, the title padded to 25 characters, a tab, then the score with てん
        // padded to 8.
        QCOMPARE(TestSupport::ReadBytes(app_->file(QStringLiteral("seiseki.txt"))),
                 TestSupport::Cp932(QStringLiteral("10-26-2003     ") +
                                    SetTitle(3).leftJustified(25) +
                                    QStringLiteral("\t98てん    \r\n")));
        QVERIFY(menu->isVisible());
        ExpectChosen(menu, 2);
        Click(menu, QStringLiteral("メニュー"));
        QVERIFY(Toolkit::Loaded(QStringLiteral("たしざん")) == nullptr);
        QVERIFY(Toolkit::Loaded(kStart)->isVisible());
    }

private:
    // Every file of the program folder with its bytes.
    QMap<QString, QByteArray> FolderSnapshot() const {
        // Keyed by name, so two snapshots are equal only if the same files hold the same bytes; an
        // added, removed or rewritten file shows up.
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(app_->path()).entryList(QDir::Files)) {
            files.insert(name, TestSupport::ReadBytes(app_->file(name)));
        }
        return files;
    }

    // The code is the one FillKind takes; the spaced form is the heading in Label2.
    static void Kinds() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QString>("spaced");
        QTest::newRow("たしざん") << 1 << QStringLiteral("たしざん")
                                  << QStringLiteral("た し ざ ん");
        QTest::newRow("ひきざん") << 2 << QStringLiteral("ひきざん")
                                  << QStringLiteral("ひ き ざ ん");
        QTest::newRow("かんけい") << 3 << QStringLiteral("かんけい")
                                  << QStringLiteral("か ん け い");
        QTest::newRow("かけざん") << 4 << QStringLiteral("かけざん")
                                  << QStringLiteral("か け ざ ん");
    }

    // Made in init and released in cleanup, so each run starts with a folder of its own.
    std::unique_ptr<TestSupport::TestAppDir> app_;
    std::unique_ptr<TestSupport::MessageBoxRecorder> boxes_;
};

// Supplies main with a QApplication. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(ArithmeticMenuTest)
#include "test_arithmetic_menu.moc"
