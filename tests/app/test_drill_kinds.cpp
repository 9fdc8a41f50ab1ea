// Every row of the core's table of drill kinds is a whole kind: its shipped settings file, read
// into its sets at start, its menu and its editor, so that a row added without the rest is
// caught here and not by a child.

#include "app/all_screens.h"
#include "editors/arithmetic_family.h"
#include "settings/data_folder.h"
#include "settings/drill_kinds.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <algorithm>

class DrillKindsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { App::RegisterAllScreens(); }
    void cleanup() { Toolkit::UnloadAll(); }

    void everyKindIsWhole_data() {
        QTest::addColumn<int>("row");
        for (std::size_t row = 0; row < Module1::kDrillKinds.size(); ++row) {
            QTest::newRow(Module1::kDrillKinds[row].name.toUtf8().constData())
                << static_cast<int>(row);
        }
    }
    void everyKindIsWhole() {
        QFETCH(int, row);
        const Module1::DrillKind& kind = Module1::kDrillKinds[static_cast<std::size_t>(row)];
        QCOMPARE(Module1::FindDrillKind(kind.code), &kind);
        const QString file = kind.fileName.toString();
        QVERIFY(QFile::exists(QStringLiteral(SANSU_SOURCE_DIR "/data/") + file));
        QVERIFY(Module1::ShippedSettingsFiles().contains(file));

        TestSupport::TestAppDir folder;
        TestSupport::MessageBoxRecorder boxes;
        Module1::LoadDrillSettings();
        QCOMPARE(kind.sections->size(), std::size_t{Module1::kSetCount});

        Toolkit::Screen* menu = Toolkit::Show(kind.name.toString());
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->windowTitle(), kind.name.toString());

        const auto& families = Editors::kArithmeticFamilies;
        const auto family = std::find_if(families.begin(), families.end(),
                                         [&kind](const auto& f) { return f.kind == kind.code; });
        QVERIFY2(family != families.end(), "no editor family row");
        QCOMPARE(family->swap, kind.swaps);
        QVERIFY(Toolkit::Show(*family->screen) != nullptr);
        QVERIFY(boxes.calls.empty());
    }
};

QTEST_MAIN(DrillKindsTest)
#include "test_drill_kinds.moc"
