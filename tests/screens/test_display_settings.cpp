// The teacher's larger scale for a child of low vision: kept in hyouji.ini, chosen on 表示設定
// from the settings menu, handed to Qt's scale factor at the next start.

#include "screens/display_settings.h"
#include "screens/screens.h"
#include "settings/program_scale.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/platform.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using Screens::DisplaySettings;

class DisplaySettingsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;

    // A click on the round mark, where a teacher clicks.
    static void Pick(QRadioButton* choice) {
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
    }
    QString ScaleFile() const { return dir_->file(Module1::kProgramScaleFile); }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        Screens::RegisterTeacherScreens();
    }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::SetAppDir(dir_->path());
    }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    // Only the scales offered are read; anything else, or no file, is the normal size.
    void fileIsRead_data() {
        QTest::addColumn<QByteArray>("file"); // null: no file at all
        QTest::addColumn<double>("scale");
        QTest::newRow("no file") << QByteArray() << 1.0;
        QTest::newRow("1.25") << QByteArray("[hyouji]\r\nscale=1.25\r\n") << 1.25;
        QTest::newRow("1.5, blanks, any key")
            << QByteArray("[x]\r\nookisa= 1.5 \r\nother=3\r\n") << 1.5;
        QTest::newRow("2") << QByteArray("[hyouji]\r\nscale=2\r\n") << 2.0;
        QTest::newRow("normal") << QByteArray("[hyouji]\r\nscale=1\r\n") << 1.0;
        QTest::newRow("not offered") << QByteArray("[hyouji]\r\nscale=3\r\n") << 1.0;
        QTest::newRow("no number") << QByteArray("[hyouji]\r\nscale=おおきく\r\n") << 1.0;
        QTest::newRow("empty section") << QByteArray("[hyouji]\r\n") << 1.0;
        QTest::newRow("empty file") << QByteArray("") << 1.0;
    }
    void fileIsRead() {
        QFETCH(QByteArray, file);
        QFETCH(double, scale);
        if (!file.isNull()) {
            TestSupport::WriteBytes(ScaleFile(), TestSupport::Cp932(QString::fromUtf8(file)));
        }
        QCOMPARE(Module1::ReadProgramScale(dir_->path()), scale);
    }

    void writtenAndReadBack_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("1") << 1.0 << QByteArray("[hyouji]\r\nscale=1\r\n");
        QTest::newRow("1.25") << 1.25 << QByteArray("[hyouji]\r\nscale=1.25\r\n");
        QTest::newRow("2") << 2.0 << QByteArray("[hyouji]\r\nscale=2\r\n");
    }
    void writtenAndReadBack() {
        QFETCH(double, scale);
        QFETCH(QByteArray, file);
        QCOMPARE(Module1::WriteProgramScale(dir_->path(), 1.5), Module1::IniWriteResult::Ok);
        QCOMPARE(Module1::WriteProgramScale(dir_->path(), scale), Module1::IniWriteResult::Ok);
        QCOMPARE(TestSupport::ReadBytes(ScaleFile()), file);
        QCOMPARE(Module1::ReadProgramScale(dir_->path()), scale);
    }

    // The desktop's own factor is kept and multiplied.
    void scaleFactorOnTopOfTheDesktops_data() {
        QTest::addColumn<QByteArray>("desktops");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("unset") << QByteArray() << 1.5 << QByteArray("1.5");
        QTest::newRow("desktop 2") << QByteArray("2") << 1.25 << QByteArray("2.5");
        QTest::newRow("desktop junk") << QByteArray("big") << 2.0 << QByteArray("2");
        QTest::newRow("desktop 0") << QByteArray("0") << 1.25 << QByteArray("1.25");
    }
    void scaleFactorOnTopOfTheDesktops() {
        QFETCH(QByteArray, desktops);
        QFETCH(double, scale);
        QFETCH(QByteArray, variable);
        QCOMPARE(Toolkit::ScaleFactorVariable(desktops, scale), variable);
    }

    // The screen shows what is kept, saves the choice and goes back to the settings menu.
    void teacherChoosesAScale() {
        TestSupport::MessageBoxRecorder boxes;
        Toolkit::RegisterScreen(Toolkit::kSettingsMenu,
                                [] { return new Toolkit::Screen(Toolkit::kSettingsMenu); });
        auto* screen = qobject_cast<DisplaySettings*>(Toolkit::Show(Toolkit::kDisplaySettings));
        QVERIFY(screen != nullptr);
        QVERIFY(screen->Choice(0)->isChecked());
        Pick(screen->Choice(2));
        QTest::mouseClick(screen->SaveButton(), Qt::LeftButton);
        QCOMPARE(Module1::ReadProgramScale(dir_->path()), 1.5);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].title, QStringLiteral("設定保存"));
        QVERIFY(Toolkit::Loaded(Toolkit::kDisplaySettings) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());

        screen = qobject_cast<DisplaySettings*>(Toolkit::Show(Toolkit::kDisplaySettings));
        QVERIFY(screen->Choice(2)->isChecked());
        Pick(screen->Choice(3));
        QTest::mouseClick(screen->BackButton(), Qt::LeftButton);
        QCOMPARE(Module1::ReadProgramScale(dir_->path()), 1.5); // もどる keeps what was saved
        Screens::RegisterTeacherScreens();
    }

    // Keyboard alone: the screen opens on the size kept, Tab comes back to it, the arrows choose
    // another, and Esc leaves without saving as もどる does.
    void keyboardStartsOnTheSizeKept() {
        Toolkit::RegisterScreen(Toolkit::kSettingsMenu,
                                [] { return new Toolkit::Screen(Toolkit::kSettingsMenu); });
        QVERIFY(Module1::WriteProgramScale(dir_->path(), 2.0) == Module1::IniWriteResult::Ok);
        auto* screen = qobject_cast<DisplaySettings*>(Toolkit::Show(Toolkit::kDisplaySettings));
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QCOMPARE(QApplication::focusWidget(), screen->Choice(3));
        QTest::keyClick(screen->Choice(3), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), screen->SaveButton());
        QTest::keyClick(screen->SaveButton(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), screen->Choice(3));
        QTest::keyClick(screen->Choice(3), Qt::Key_Up);
        QVERIFY(screen->Choice(2)->isChecked());
        QTest::keyClick(screen->Choice(2), Qt::Key_Escape);
        TestSupport::Settle();
        QVERIFY(Toolkit::Loaded(Toolkit::kDisplaySettings) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
        QCOMPARE(Module1::ReadProgramScale(dir_->path()), 2.0);
        Screens::RegisterTeacherScreens();
    }

    // A save that is refused is told with its reason, and the choice stays on the screen.
    void aSaveThatFailsIsTold_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder that is gone")
            << "gone" << QStringLiteral("ファイル hyouji.ini に書き込めません。");
        QTest::newRow("a link planted in a class folder")
            << "link"
            << QStringLiteral("ファイル hyouji.ini が、ほかの場所へのリンクになっています。"
                              "だれかが置いたリンクかもしれないので、書き込みません。"
                              "リンクを消してから、もう一度保存してください。");
    }
    void aSaveThatFailsIsTold() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        TestSupport::MessageBoxRecorder boxes;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        if (how == "gone") {
            Module1::SetAppDir(dir_->path() + QStringLiteral("gone/"));
        } else {
            TestSupport::WriteBytes(target, "nobody else's");
            QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 02775), 0);
            QVERIFY(QFile::link(target, dir_->file(Module1::kProgramScaleFile)));
        }
        auto* screen = qobject_cast<DisplaySettings*>(Toolkit::Show(Toolkit::kDisplaySettings));
        Pick(screen->Choice(1));
        QTest::mouseClick(screen->SaveButton(), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].text, QStringLiteral("設定を保存できませんでした。") + reason);
        QCOMPARE(Toolkit::Loaded(Toolkit::kDisplaySettings), screen);
        QVERIFY(screen->Choice(1)->isChecked());
        if (how == "link") {
            QCOMPARE(TestSupport::ReadBytes(target), QByteArray("nobody else's"));
        }
    }
};

QTEST_MAIN(DisplaySettingsTest)
#include "test_display_settings.moc"
