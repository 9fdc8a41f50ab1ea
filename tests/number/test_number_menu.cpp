// かず: titles from kazu.ini, the five drill buttons, back to the start screen, the scolding.

#include "number/number_menu.h"
#include "number/number_screens.h"
#include "number_support.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/screen_names.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

using Number::NumberMenu;

namespace {

// Stands in for screens the menu opens, so that only the menu is under test.
class StandIn : public Toolkit::Screen {
public:
    explicit StandIn(const QString& name) : Toolkit::Screen(name) {
        SetClientSizeTwips(3000, 2000);
    }
};

// Order matters: entry k is the screen that button Command2(k) opens. NumberMenu::kDrills, by
// contrast, is the number of buttons, used as the loop bound.
const QStringList kDrills = {QStringLiteral("かず_かぞえよう1"), QStringLiteral("かず_いくつ1a"),
                             QStringLiteral("かず_いくつ1b"), QStringLiteral("かず_いくつ2a"),
                             QStringLiteral("かず_いくつ2b")};

// One set per button, in button order. The third title is empty on purpose and the second holds a
// full-width space, so both must reach their labels unchanged.
std::vector<NumberTest::KazuSet> FiveSets() {
    std::vector<NumberTest::KazuSet> sets;
    for (const char16_t* t : {u"かぞえよう", u"いくつ　せいれつ", u"", u"ドリル4", u"ドリル5"}) {
        sets.push_back({QString::fromUtf16(t), QStringLiteral("1"), QStringLiteral("5")});
    }
    return sets;
}

} // namespace

class NumberMenuTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> app_;

    // Looks the menu up afresh on each call, so it gives null once the menu is unloaded. Title()
    // dereferences the result unchecked and needs a shown menu.
    static NumberMenu* Menu() { return Toolkit::LoadedAs<NumberMenu>(Toolkit::kNumberMenu); }
    static QString Title(int k) {
        return Menu()->findChild<QLabel*>(QStringLiteral("Label5(%1)").arg(k))->text();
    }
    // Runs pending deleteLater() calls at once, for all objects (null receiver). The tests don't
    // return to the event loop in between, so without this an unloaded screen could still exist.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Number::RegisterNumberScreens();
        for (const QString& name : kDrills + QStringList{Toolkit::kStartScreen}) {
            // The lambda copies the name because the factory runs long after the loop variable is
            // gone.
            Toolkit::RegisterScreen(name, [name] { return new StandIn(name); });
        }
    }
    void init() {
        app_ = std::make_unique<TestSupport::TestAppDir>();
        NumberTest::SetKazu(FiveSets());
    }
    // Screens are unloaded and really deleted while the application folder still exists; only then
    // is the folder dropped.
    void cleanup() {
        Toolkit::UnloadAll();
        Settle();
        app_.reset();
    }

    void showsTitlesBesideButtons() {
        Toolkit::Show(Toolkit::kNumberMenu);
        QCOMPARE(Menu()->windowTitle(), QStringLiteral("かず"));
        QCOMPARE(Menu()->size(), QSize(628, 392));
        // The first caption is a full-width １, the other four are ASCII digits; the comparison is
        // exact, so don't even them out.
        const QStringList captions = {QStringLiteral("１"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4"),
                                      QStringLiteral("5")};
        for (int k = 0; k < NumberMenu::kDrills; ++k) {
            auto* button = Menu()->findChild<QPushButton*>(QStringLiteral("Command2(%1)").arg(k));
            QCOMPARE(button->text(), captions[k]);
            QCOMPARE(Title(k), FiveSets()[k].title);
        }
        QCOMPARE(Title(2), QString()); // an empty title leaves the label empty
    }

    void shortOrMissingKazuIni_showsEmptyTitles_data() {
        QTest::addColumn<int>("sections");
        QTest::newRow("no kazu.ini") << 0;
        QTest::newRow("two sections") << 2;
    }
    // With two sections, section 0 keeps its title, section 1 exists but is empty, and 2 to 4 are
    // missing. Titles 1 to 4 must therefore be empty in both rows.
    void shortOrMissingKazuIni_showsEmptyTitles() {
        QFETCH(int, sections);
        std::vector<NumberTest::KazuSet> sets = FiveSets();
        sets.resize(static_cast<std::size_t>(sections));
        NumberTest::SetKazu(sets);
        // Section 1 exists only in the two-section row. It is cleared before Show, since the menu
        // takes its titles when it opens.
        if (sections > 1) {
            Module1::KazuSections[1].values.clear(); // a section with no entries at all
        }
        Toolkit::Show(Toolkit::kNumberMenu);
        for (int k = 1; k < NumberMenu::kDrills; ++k) {
            QCOMPARE(Title(k), QString());
        }
        QCOMPARE(Title(0), sections > 0 ? QStringLiteral("かぞえよう") : QString());
        // The last button has no section in either row, yet must still open its drill.
        QTest::mouseClick(Menu()->findChild<QPushButton*>(QStringLiteral("Command2(4)")),
                          Qt::LeftButton);
        QVERIFY(Toolkit::Loaded(kDrills[4]) != nullptr);
    }

    void buttonOpensItsDrill_andMenuGoesAway_data() {
        QTest::addColumn<int>("button");
        for (int k = 0; k < NumberMenu::kDrills; ++k) {
            QTest::newRow(qPrintable(kDrills[k])) << k;
        }
    }
    void buttonOpensItsDrill_andMenuGoesAway() {
        QFETCH(int, button);
        // QPointer turns null when the menu is destroyed. That separates two steps: Menu() is null
        // right after the click, while the object itself need only be gone after Settle().
        QPointer<NumberMenu> menu = qobject_cast<NumberMenu*>(Toolkit::Show(Toolkit::kNumberMenu));
        QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Command2(%1)").arg(button)),
                          Qt::LeftButton);
        QVERIFY(Menu() == nullptr);
        Toolkit::Screen* drill = Toolkit::Loaded(kDrills[button]);
        QVERIFY(drill != nullptr && drill->isVisible());
        Settle();
        QVERIFY(menu.isNull());
    }

    void comesBackAfresh_withTitlesSavedMeanwhile() {
        Toolkit::Show(Toolkit::kNumberMenu);
        QTest::mouseClick(Menu()->findChild<QPushButton*>(QStringLiteral("Command2(3)")),
                          Qt::LeftButton);
        // Changed while no menu is loaded, so the new title can only appear if the next menu reads
        // the sections again.
        Module1::KazuSections[3].values[0] = QStringLiteral("あたらしいだい");
        // The drill, when left, shows the menu again: a new one, reading the titles afresh.
        Toolkit::Unload(kDrills[3]);
        Toolkit::Show(Toolkit::kNumberMenu);
        Settle();
        QCOMPARE(Title(3), QStringLiteral("あたらしいだい"));
        int menus = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The comparison adds 1 for each visible top-level menu, so a leftover old one would
            // make the count 2.
            menus += w->objectName() == Toolkit::kNumberMenu && w->isVisible();
        }
        QCOMPARE(menus, 1);
    }

    // もどる, or Esc from anywhere on the menu.
    void backGoesToStart_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("もどる") << false;
        QTest::newRow("Esc") << true;
    }
    void backGoesToStart() {
        QFETCH(bool, escape);
        QPointer<Toolkit::Screen> menu = Toolkit::Show(Toolkit::kNumberMenu);
        // The button is found by its object name, メニュー, which differs from its caption, もどる.
        auto* back = menu->findChild<QPushButton*>(QStringLiteral("メニュー"));
        QCOMPARE(back->text(), QStringLiteral("もどる"));
        QCOMPARE(back->toolTip(), QStringLiteral("ええっ！"));
        if (escape) {
            // Without an active window focusWidget() can be null. The key goes to the focused
            // widget, not to the menu itself, to show that Esc works from a child.
            QVERIFY(QTest::qWaitForWindowActive(menu));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            Settle();
        } else {
            QTest::mouseClick(back, Qt::LeftButton);
        }
        QVERIFY(Menu() == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());
    }

    void scoldingLabel_showsMessageOnly() {
        // Must exist before the click, so that the message box is recorded.
        TestSupport::MessageBoxRecorder boxes;
        Toolkit::Show(Toolkit::kNumberMenu);
        auto* label1 = Menu()->findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label1->text(), QStringLiteral("ふもりんの"));
        QCOMPARE(label1->toolTip(), QStringLiteral("ここは、おすな！"));
        QTest::mouseClick(label1, Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].text, QStringLiteral("　　　　こらぁ！"));
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::OkOnly);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("だめ"));
        QVERIFY(Menu() != nullptr && Menu()->isVisible());
    }

    void closeBoxDoesNothing() {
        Toolkit::Show(Toolkit::kNumberMenu);
        // QWidget::close() returns false when the close event is refused.
        QVERIFY(!Menu()->close());
        QVERIFY(Menu() != nullptr && Menu()->isVisible());
    }
};

QTEST_MAIN(NumberMenuTest)
#include "test_number_menu.moc"
