// The teacher's road through the real screens: start screen → 設定 → an editor → back, and the
// change is on the child's screens at once, without reading the files again; the desk's screens
// open as in the program, from their module.

#include "../editors/teacher_support.h"
#include "app/all_screens.h"
#include "app/desk_module.h"
#include "editors/message_editor.h"
#include "screens/settings_menu.h"
#include "screens/start_screen.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Presses a button of a visible screen; false when the screen or the button is not there.
bool Click(const QString& screen, const QString& control) {
    Toolkit::Screen* s = Toolkit::Loaded(screen);
    // A loaded screen that is hidden counts as missing, so a test cannot pass by pressing a button
    // the teacher could not see. The null check has to stand before isVisible().
    auto* button =
        s != nullptr && s->isVisible() ? TestSupport::Find<QPushButton>(s, control) : nullptr;
    if (button == nullptr) {
        // The names are printed here because a failed QVERIFY(Click(...)) shows only the
        // expression. The caller must check the result, since nothing in this helper ends the
        // test.
        qWarning("cannot press %s on %s", qUtf8Printable(control), qUtf8Printable(screen));
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QLineEdit* Box(const QString& screen, const QString& name) {
    return TestSupport::Control<QLineEdit>(screen, name);
}

} // namespace

// Each test begins with the start screen already shown and a fresh folder behind Module1::AppDir,
// then moves by pressing buttons on visible screens. No test relies on screens or files left by
// another.
class TeacherRoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        App::RegisterAllScreens();
        App::SetDeskModuleForTesting(QStringLiteral(SANSU_DESK_MODULE));
        Toolkit::SetEndOfProgramForTesting([] {});
    }
    void init() {
        // The start screen reads the folder beside the test; the road then runs in a fresh one.
        QVERIFY(Toolkit::Show(Toolkit::kStartScreen) != nullptr);
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        // The settings in memory are loaded again after the folder changes, so that they match the
        // fresh folder. The start screen was shown earlier, so new text on it must come from the
        // save.
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
    }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void savedMessageIsOnTheStartScreenAtOnce() {
        // Kept for the comparison at the end: the label alone would not show that the save reached
        // the file.
        const QByteArray before = TestSupport::ReadBytes(Module1::AppDir + "msg.ini");
        QVERIFY(Click(Toolkit::kStartScreen, "Command1"));
        // The start screen is hidden but still loaded, which is why Loaded() can be followed
        // without a null check.
        QVERIFY(!Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());
        QVERIFY(Click(Toolkit::kSettingsMenu, "Command1(4)"));
        auto* editor = Toolkit::LoadedAs<Editors::MessageEditor>(Toolkit::kMessageEditor);
        TestSupport::TypeInto(editor->TitleBox(), QStringLiteral("えんそく　の　ひ"));
        editor->BodyBox()->clear();
        TestSupport::CommitInputMethodText(editor->BodyBox(),
                                           QStringLiteral("おべんとう\nわすれずに"));
        QVERIFY(Click(Toolkit::kMessageEditor, "Command1"));
        QVERIFY(Click(Toolkit::kMessageEditor, "Command2"));
        QVERIFY(Click(Toolkit::kSettingsMenu, "Command1(5)"));

        Toolkit::Screen* start = Toolkit::Loaded(Toolkit::kStartScreen);
        QVERIFY(start->isVisible());
        QCOMPARE(start->findChild<QLabel*>("Label9(0)")->text(),
                 QStringLiteral("えんそく　の　ひ"));
        // The phrase looked for is the second line typed, so this also shows that the text after
        // the line break arrived.
        QVERIFY(start->findChild<QPlainTextEdit*>("Text1")->toPlainText().contains(
            QStringLiteral("わすれずに")));
        QVERIFY(TestSupport::ReadBytes(Module1::AppDir + "msg.ini") != before);
    }

    void savedSetIsInItsMenuAtTheNextOpening() {
        TestSupport::MessageBoxRecorder boxes;
        QVERIFY(Click(Toolkit::kStartScreen, "Command1"));
        QVERIFY(Click(Toolkit::kSettingsMenu, "Command1(0)"));
        // The indexes differ by one between the screens: Text2(0) here is read back from Label5(1)
        // in the menu.
        TestSupport::TypeInto(Box("たしざん設定", "Text2(0)"), QStringLiteral("くりあがり　なし"));
        QVERIFY(Click("たしざん設定", "Command2"));
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QVERIFY(Click(Toolkit::kSettingsMenu, "Command1(5)"));
        QVERIFY(Click(Toolkit::kStartScreen, "Command2(1)"));
        Toolkit::Screen* menu = Toolkit::Loaded("たしざん");
        QVERIFY(menu != nullptr && menu->isVisible());
        QCOMPARE(menu->findChild<QLabel*>("Label5(1)")->text(), QStringLiteral("くりあがり　なし"));
    }

    void deskScreensOpenFromTheMenuAndGoBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("せいせき") << "Command1(7)" << Toolkit::kGradeChart;
        QTest::newRow("プリント") << "Command1(8)" << Toolkit::kWorksheetPrint;
    }
    void deskScreensOpenFromTheMenuAndGoBack() {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        TestSupport::MessageBoxRecorder boxes;
        QVERIFY(Click(Toolkit::kStartScreen, "Command1"));
        QVERIFY(Click(Toolkit::kSettingsMenu, button));
        // Unlike the start screen, the settings menu is unloaded when it gives way, so the way
        // back has to load it again.
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QVERIFY(Click(screen, "Command_back"));
        // The screen may go only after the click has returned, so this polls while events run
        // instead of checking once.
        QTRY_VERIFY(Toolkit::Loaded(screen) == nullptr);
        QVERIFY(Click(Toolkit::kSettingsMenu, "Command1(5)"));
        QVERIFY(Toolkit::Loaded(Toolkit::kStartScreen)->isVisible());
        // A message box at any step, from opening the screen to coming back, would fail the row.
        QCOMPARE(boxes.calls.size(), std::size_t{0});
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
};

QTEST_MAIN(TeacherRoadTest)
#include "test_teacher_road.moc"
