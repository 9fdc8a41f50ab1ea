// The teacher's desk as the program opens it: from the settings menu, through the module loaded
// on first use; a module that is missing or will not load is told and the menu stays, and one
// built otherwise than the program is never called.

#include "app/all_screens.h"
#include "app/desk_module.h"
#include "screens/settings_menu.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher/teacher_screens.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <dlfcn.h>

namespace {

const QString kModule = QStringLiteral(SANSU_DESK_MODULE);

// The program's build identity without its Qt: "1.8.0+…".
QString BuildIdentity() {
    return App::ProgramBuild().section(QStringLiteral(", sansu "), 1);
}

// Presses the settings menu's desk button; the menu is shown first.
void PressDesk(int index) {
    Toolkit::Show(Toolkit::kSettingsMenu);
    auto* menu = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu);
    QTest::mouseClick(menu->DeskButton(index), Qt::LeftButton);
}

// The libraries only the desk needs.
constexpr std::array<const char*, 2> kDeskLibraries{"libQt6Charts.so.6", "libQt6PrintSupport.so.6"};

bool Loaded(const char* library) {
    return dlopen(library, RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

void* LoadedDeskModule() {
    return dlopen(QFile::encodeName(kModule).constData(), RTLD_NOW | RTLD_NOLOAD);
}

} // namespace

class DeskModuleTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        App::RegisterAllScreens();
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
        // Registering the screens loads nothing of the desk.
        QVERIFY(LoadedDeskModule() == nullptr);
        for (const char* library : kDeskLibraries) {
            QVERIFY2(!Loaded(library), library);
        }
    }
    void cleanup() {
        Toolkit::UnloadAll();
        App::SetDeskModuleForTesting({});
        Toolkit::ResetTestSeams();
    }

    void lookedForBesideTheProgramFirst() {
        const QStringList candidates = App::DeskModuleCandidates();
        QVERIFY(!candidates.isEmpty());
        QCOMPARE(candidates.first(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/sansu-teacher.so"));
    }

    void deskScreensOpenThroughTheModule_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("せいせき") << 0 << Toolkit::kGradeChart;
        QTest::newRow("プリント印刷") << 1 << Toolkit::kWorksheetPrint;
    }
    void deskScreensOpenThroughTheModule() {
        QFETCH(int, button);
        QFETCH(QString, screen);
        App::SetDeskModuleForTesting(kModule);
        TestSupport::MessageBoxRecorder boxes;
        PressDesk(button);
        Toolkit::Screen* opened = Toolkit::Loaded(screen);
        QVERIFY(opened != nullptr);
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->objectName(), screen);
        void* module = LoadedDeskModule();
        QVERIFY(module != nullptr);
        for (const char* library : kDeskLibraries) {
            QVERIFY2(Loaded(library), library);
        }
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QCOMPARE(boxes.calls.size(), std::size_t{0});
        // The module works on the program's own state, not on a copy of it.
        QCOMPARE(dlsym(module, "_ZN7Module16AppDirE"), static_cast<void*>(&Module1::AppDir));
    }

    void aModuleThatDoesNotLoadLeavesTheMenu_data() {
        QTest::addColumn<QString>("module"); // "missing", "garbage" or a module's path
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "sansu-teacher.so が見つかりません。";
        QTest::newRow("not a library") << "garbage"
                                       << "sansu-teacher.so を読み込めません。";
        QTest::newRow("no entry") << QStringLiteral(SANSU_MODULE_WITHOUT_ENTRY)
                                  << "sansu-teacher.so を読み込めません。";
    }
    void aModuleThatDoesNotLoadLeavesTheMenu() {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        QTemporaryDir scratch;
        QString path = module;
        if (module == QLatin1String("missing") || module == QLatin1String("garbage")) {
            path = scratch.filePath(QStringLiteral("sansu-teacher.so"));
        }
        if (module == QLatin1String("garbage")) {
            TestSupport::WriteBytes(path, QByteArrayLiteral("\x7f"
                                                            "ELF but not really"));
        }
        App::SetDeskModuleForTesting(path);
        TestSupport::MessageBoxRecorder boxes;
        for (const int button : {0, 1}) {
            PressDesk(button);
            const QString screen = button == 0 ? Toolkit::kGradeChart : Toolkit::kWorksheetPrint;
            QVERIFY(Toolkit::Loaded(screen) == nullptr);
            Toolkit::Screen* menu = Toolkit::Loaded(Toolkit::kSettingsMenu);
            QVERIFY(menu != nullptr && menu->isVisible());
        }
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("「せいせき」を開けません。\r部品のファイル ") + reason +
                     QStringLiteral("\rさんすうドリルを入れ直してください。"));
        QVERIFY(boxes.calls[1].text.startsWith(QStringLiteral("「プリント印刷」を開けません。\r")));
        for (const Toolkit::MessageBoxCall& call : boxes.calls) {
            QCOMPARE(call.style, Toolkit::MsgStyle::ErrorOk);
            QCOMPARE(call.title, QStringLiteral("エラー"));
        }

        // Put back, it opens at the next press without a restart.
        App::SetDeskModuleForTesting({});
        App::SetDeskModuleForTesting(kModule);
        PressDesk(0);
        QVERIFY(Toolkit::Loaded(Toolkit::kGradeChart) != nullptr);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
    }

    // A module left from another build is never called: the menu stays, and its red line says
    // which file and why, until the right module is there.
    void aModuleOfAnotherBuildIsRefused_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("told"); // what the red line says of its build
        QTest::newRow("another Qt") << QStringLiteral(SANSU_MODULE_OTHER_QT)
                                    << QStringLiteral("Qt 5.15.2, sansu ") + BuildIdentity();
        QTest::newRow("another build of the program")
            << QStringLiteral(SANSU_MODULE_OTHER_BUILD)
            << QStringLiteral("Qt " QT_VERSION_STR ", sansu " SANSU_VERSION "+0123456789abcdef");
        QTest::newRow("older than the question")
            << QStringLiteral(SANSU_MODULE_OLDER) << QStringLiteral("古い部品");
    }
    void aModuleOfAnotherBuildIsRefused() {
        QFETCH(QString, module);
        QFETCH(QString, told);
        App::SetDeskModuleForTesting(module);
        TestSupport::MessageBoxRecorder boxes;
        PressDesk(0);
        QVERIFY(Toolkit::Loaded(Toolkit::kGradeChart) == nullptr);
        auto* menu = Toolkit::LoadedAs<Screens::SettingsMenu>(Toolkit::kSettingsMenu);
        QVERIFY(menu != nullptr && menu->isVisible());
        QVERIFY(boxes.calls.empty());
        QLabel* red = menu->GradeRecordWarning();
        QVERIFY(red->isVisible());
        QCOMPARE(red->text(), QStringLiteral("「せいせき」を開けません。部品のファイル ") + module +
                                  QStringLiteral(" が、このプログラムといっしょに作られたもの"
                                                 "ではありません（") +
                                  told +
                                  QStringLiteral("）。さんすうドリルを入れ直してください。"));
        QVERIFY(menu->rect().contains(red->geometry()));
        void* loaded = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(loaded != nullptr);
        QCOMPARE(*static_cast<int*>(dlsym(loaded, "sansu_test_entry_calls")), 0);
        // Opened again, the menu still says it.
        Toolkit::Unload(Toolkit::kSettingsMenu);
        menu = static_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
        QVERIFY(menu->GradeRecordWarning()->isVisible());

        // The right module opens, and the line is gone.
        App::SetDeskModuleForTesting(kModule);
        PressDesk(0);
        QVERIFY(Toolkit::Loaded(Toolkit::kGradeChart) != nullptr);
        QVERIFY(boxes.calls.empty());
        Toolkit::UnloadAll();
        menu = static_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
        QVERIFY(!menu->GradeRecordWarning()->isVisible());
        QCOMPARE(*static_cast<int*>(dlsym(loaded, "sansu_test_entry_calls")), 0);
    }

    // The module of this build says what the program expects of it.
    void theModuleReportsThisBuild() {
        void* module = dlopen(QFile::encodeName(kModule).constData(), RTLD_NOW);
        QVERIFY(module != nullptr);
        using Build = const DeskModuleBuild* (*)();
        auto build = reinterpret_cast<Build>(dlsym(module, kDeskModuleBuildEntry));
        QVERIFY(build != nullptr);
        QCOMPARE(QString::fromUtf8(build()->qtVersion), QStringLiteral(QT_VERSION_STR));
        QCOMPARE(QStringLiteral("Qt %1, sansu %2")
                     .arg(QString::fromUtf8(build()->qtVersion),
                          QString::fromUtf8(build()->buildIdentity)),
                 App::ProgramBuild());
        QVERIFY(QString::fromUtf8(build()->buildIdentity)
                    .startsWith(QStringLiteral(SANSU_VERSION "+")));
    }
};

QTEST_MAIN(DeskModuleTest)
#include "test_desk_module.moc"
