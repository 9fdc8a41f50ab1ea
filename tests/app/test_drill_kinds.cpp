// Every row of the core's table of drill kinds is a whole kind, and every place that lists the
// kinds lists them from the table: its shipped settings file, read into its sets at start, its
// menu, its editor, its buttons on the start screen and the settings menu, its column in the
// class view. A row added without the rest, or a list that drifts from the table, is caught
// here and not by a child.

#include "app/all_screens.h"
#include "editors/arithmetic_editor.h"
#include "editors/arithmetic_family.h"
#include "records/class_summary.h"
#include "records/grade_kinds.h"
#include "screens/settings_menu.h"
#include "settings/data_folder.h"
#include "settings/drill_kinds.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/geometry.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <algorithm>

namespace {

// The row is an int because the test data column and the button numbers are ints. The index is not
// checked, so it must stay from 0 to one less than the table's size. The result refers into the
// table itself, which lets callers compare kinds by address.
const Module1::DrillKind& KindAt(int row) {
    return Module1::kDrillKinds[static_cast<std::size_t>(row)];
}

// Finds a control by object name and type together, so a control of another class under that name
// gives null, as does a null screen.
template <class T> T* Control(QWidget* screen, const QString& name) {
    return screen != nullptr ? screen->findChild<T*>(name) : nullptr;
}

} // namespace

class DrillKindsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        App::RegisterAllScreens();
        Toolkit::SetEndOfProgramForTesting([] {});
    }
    void init() {
        // The folder comes before the two loads, so that the settings are read with the test's own
        // folder in place.
        folder_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
    }
    // Qt Test calls this after a failed check too, so screens a test left open on an early return
    // are closed here, before their folder goes.
    void cleanup() {
        Toolkit::UnloadAll();
        folder_.reset();
    }

    // One run for each row of the table, named after the kind; only the index travels, and a new
    // row is tested without a change here.
    void everyKindIsWhole_data() {
        QTest::addColumn<int>("row");
        for (std::size_t row = 0; row < Module1::kDrillKinds.size(); ++row) {
            QTest::newRow(Module1::kDrillKinds[row].name.toUtf8().constData())
                << static_cast<int>(row);
        }
    }
    void everyKindIsWhole() {
        QFETCH(int, row);
        const Module1::DrillKind& kind = KindAt(row);
        // Addresses are compared, so the code must lead back to this very row; of two rows sharing
        // a code, one would fail.
        QCOMPARE(Module1::FindDrillKind(kind.code), &kind);
        const QString file = kind.fileName.toString();
        QVERIFY(QFile::exists(QStringLiteral(SANSU_SOURCE_DIR "/data/") + file));
        QVERIFY(Module1::ShippedSettingsFiles().contains(file));

        // Set up before the menu and editor open, so that the check at the end covers both.
        TestSupport::MessageBoxRecorder boxes;
        QCOMPARE(kind.sections->size(), std::size_t{Module1::kSetCount});

        Toolkit::Screen* menu = Toolkit::Show(kind.name.toString());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->windowTitle(), kind.name.toString());

        // One editor row, and it edits this kind's sets under the row's name.
        const auto& families = Editors::kArithmeticFamilies;
        // Families point at their kind, so the count is by address: 0 means the kind has no editor
        // row, 2 that it is listed twice.
        QCOMPARE(std::count_if(families.begin(), families.end(),
                               [&kind](const auto& f) { return f.kind == &kind; }),
                 1);
        auto* editor =
            qobject_cast<Editors::ArithmeticEditor*>(Toolkit::Show(kind.editorName.toString()));
        // Null when nothing was shown under the editor's name, and also when the screen there is
        // of another class.
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->Family().kind, &kind);
        // Checked both ways: a kind that swaps must have the box, and one that does not must lack
        // it.
        QCOMPARE(editor->SwapBox(1) != nullptr, kind.swaps);
        QVERIFY(boxes.calls.empty());
    }

    // かず, then each kind in the table's order, one below the other, each opening its menu.
    void startScreenHasAButtonPerKind() {
        Toolkit::Screen* start = Toolkit::Show(Toolkit::kStartScreen);
        QVERIFY(start != nullptr);
        auto* number = Control<Toolkit::CommandButton>(start, QStringLiteral("Command2(0)"));
        QVERIFY(number != nullptr);
        QCOMPARE(number->text(), QStringLiteral("か ず"));
        const QRect settings =
            Control<Toolkit::CommandButton>(start, QStringLiteral("Command1"))->geometry();
        QRect above = number->geometry();
        for (int row = 0; row < static_cast<int>(Module1::kDrillKinds.size()); ++row) {
            const Module1::DrillKind& kind = KindAt(row);
            // Command2(0) is かず, so row 0 of the table is Command2(1).
            auto* button =
                Control<Toolkit::CommandButton>(start, QStringLiteral("Command2(%1)").arg(row + 1));
            QVERIFY(button != nullptr);
            QCOMPARE(button->text(), kind.name.toString());
            QCOMPARE(button->FaceColor(), Toolkit::Bgr(kind.menuFace));
            QCOMPARE(button->geometry().left(), above.left());
            QCOMPARE(button->geometry().size(), above.size());
            // QRect's bottom is its last row of pixels: a button at 100, 40 high, ends at 139, so
            // the next may start at 140 but not at 139.
            QVERIFY(button->geometry().top() > above.bottom());
            above = button->geometry();
        }
        QVERIFY(settings.top() > above.bottom());
        // With four kinds the numbers run from 0 to 4, and a Command2(5) would be a button without
        // a row.
        QVERIFY(Control<QWidget>(
                    start, QStringLiteral("Command2(%1)").arg(Module1::kDrillKinds.size() + 1)) ==
                nullptr);

        for (int row = 0; row < static_cast<int>(Module1::kDrillKinds.size()); ++row) {
            const QString menu = KindAt(row).name.toString();
            QTest::mouseClick(
                Control<Toolkit::CommandButton>(start, QStringLiteral("Command2(%1)").arg(row + 1)),
                Qt::LeftButton);
            QVERIFY2(Toolkit::Loaded(menu) != nullptr && Toolkit::Loaded(menu)->isVisible(),
                     qPrintable(menu));
            // The menu is closed and the start screen shown again, so the next click does not
            // depend on the screen before.
            Toolkit::Unload(menu);
            Toolkit::Show(Toolkit::kStartScreen);
        }
    }

    // かず, the kinds in the table's order, メッセージ: one column, each with its line beside it
    // and each opening its editor.
    void settingsMenuHasAButtonPerKind() {
        auto* menu = qobject_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
        QVERIFY(menu != nullptr);
        // The numbers do not follow the positions: 6 heads the column and 4 ends it, with the
        // kinds between.
        QRect above = menu->Button(6)->geometry(); // かず
        for (int row = 0; row < static_cast<int>(Module1::kDrillKinds.size()); ++row) {
            const Module1::DrillKind& kind = KindAt(row);
            Toolkit::CommandButton* button = menu->KindButton(row);
            QCOMPARE(button->text(), kind.name.toString());
            QCOMPARE(menu->KindLine(row)->text(), kind.editorDescription.toString());
            // Centres are compared because heights may differ: 40 high from 100 and 20 high from
            // 110 both centre on 119.
            QCOMPARE(menu->KindLine(row)->geometry().center().y(), button->geometry().center().y());
            QCOMPARE(button->geometry().left(), above.left());
            QVERIFY(button->geometry().top() > above.bottom());
            above = button->geometry();
        }
        const QRect message = menu->Button(4)->geometry();
        QCOMPARE(menu->Button(4)->text(), QStringLiteral("メッセージ"));
        QVERIFY(message.top() > above.bottom());
        // Nothing below the column overlaps it.
        for (int desk = 0; desk < 3; ++desk) {
            // The rectangle covers the full width down to the message button's last row. If that
            // is 299, the height is 300, and a desk button may start at 300.
            QVERIFY(!menu->DeskButton(desk)->geometry().intersects(
                QRect(0, 0, menu->width(), message.bottom() + 1)));
        }

        for (int row = 0; row < static_cast<int>(Module1::kDrillKinds.size()); ++row) {
            const QString editor = KindAt(row).editorName.toString();
            QTest::mouseClick(menu->KindButton(row), Qt::LeftButton);
            QVERIFY2(Toolkit::Loaded(editor) != nullptr, qPrintable(editor));
            Toolkit::Unload(editor);
            // Takes the pointer afresh from Show, so the next click does not rely on the old one.
            menu = qobject_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
        }
    }

    // クラス by kind: the kinds in the table's order, then かず, whatever order they were drilled.
    void classColumnsFollowTheTable() {
        Module1::ChildRecord record;
        record.member = {1, QStringLiteral("あおき")};
        // Lines are added in reverse, so columns in order of first appearance would fail. The
        // index is signed, since an unsigned one could never fall below 0.
        for (int row = static_cast<int>(Module1::kDrillKinds.size()) - 1; row >= 0; --row) {
            Module1::GradeLine line;
            line.SetDate(QDate(2024, 5, 1 + row));
            // The line carries no drill kind, only a title; taking it from the kind's first loaded
            // set lets the summary match it to its column.
            line.SetTitle((*KindAt(row).sections)[0].values[0].trimmed());
            line.SetResult(u"90てん");
            line.SetKind(Module1::LineKind::Score);
            line.SetValue(90);
            record.lines.push_back(line);
        }
        Module1::GradeLine counted;
        counted.SetDate(QDate(2024, 6, 1));
        counted.SetTitle(Module1::KazuSections[0].values[0].trimmed());
        counted.SetResult(u"90てん");
        counted.SetKind(Module1::LineKind::Score);
        counted.SetValue(90);
        record.lines.push_back(counted);

        const Module1::ClassGrid grid = Module1::SummariseClass(
            {&record, 1}, Module1::ClassColumns::ByKind, {}, Module1::KindsOfSettingsTitles());
        // Built from the table, so a new row extends the expectation too; the comparison of whole
        // lists catches a missing, extra or misplaced column.
        QStringList expected;
        for (const Module1::DrillKind& kind : Module1::kDrillKinds) {
            expected << kind.name.toString();
        }
        expected << QStringLiteral("かず");
        QCOMPARE(grid.columns, expected);
    }

private:
    // Held by pointer so that each test gets a new folder; null between tests.
    std::unique_ptr<TestSupport::TestAppDir> folder_;
};

QTEST_MAIN(DrillKindsTest)
#include "test_drill_kinds.moc"
