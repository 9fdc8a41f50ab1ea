// Every screen under a real window manager on a small desktop whose panel reserves an edge: the
// frame the window manager draws, title bar and close box included, stays inside the free area.
// The test starts its own X server and window manager; SANSU_WM_DESKTOP names the desktop
// (support/display_server.h).

#include "app/all_screens.h"
#include "app/desk_module.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/display_server.h"
#include "support/test_support.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

using TestSupport::Desktop;
using TestSupport::DesktopAsked;
using TestSupport::DisplayServer;
using TestSupport::FreeArea;

QString& WhyNoDisplay() {
    static QString why;
    return why;
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TestAppDir> dir_;
    std::unique_ptr<QTemporaryDir> xdg_;
    Desktop desktop_ = DesktopAsked();

    Toolkit::Screen* Open(const QString& name) {
        Toolkit::Show(Toolkit::kStartScreen);
        Module1::SetAppDir(dir_->path());
        Module1::LoadMessageSettings();
        Module1::LoadDrillSettings();
        Module1::CurrentSet = 1;
        return name == Toolkit::kStartScreen ? Toolkit::Loaded(name) : Toolkit::Show(name);
    }

    // The program's start screen, its client size as the X server has it, with hyouji.ini
    // holding scale (none when empty).
    QSize StartScreenOfTheProgram(const QString& scale) {
        TestSupport::TestAppDir folder;
        if (!scale.isEmpty()) {
            TestSupport::WriteBytes(
                folder.file(QStringLiteral("hyouji.ini")),
                QStringLiteral("[hyouji]\r\nscale=%1\r\n").arg(scale).toLatin1());
        }
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SANSU_PROGRAM), {QStringLiteral("--data-dir"), folder.path()});
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--sync"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program.processId())});
        QSize size;
        if (search.waitForFinished(20000)) {
            const QString window =
                QString::fromLatin1(search.readAllStandardOutput()).split('\n').value(0);
            QTest::qWait(500); // the window's size once the window manager has framed it
            QProcess geometry;
            geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                       QStringLiteral("--shell"), window});
            geometry.waitForFinished(5000);
            int width = 0;
            int height = 0;
            for (const QString& line :
                 QString::fromLatin1(geometry.readAllStandardOutput()).split('\n')) {
                if (line.startsWith(QStringLiteral("WIDTH="))) {
                    width = line.mid(6).toInt();
                } else if (line.startsWith(QStringLiteral("HEIGHT="))) {
                    height = line.mid(7).toInt();
                }
            }
            size = QSize(width, height);
        }
        search.kill();
        search.waitForFinished();
        program.kill();
        program.waitForFinished();
        return size;
    }

private Q_SLOTS:
    void initTestCase() {
        if (!WhyNoDisplay().isEmpty()) {
            QSKIP(qPrintable(WhyNoDisplay()));
        }
        xdg_ = std::make_unique<QTemporaryDir>();
        for (const char* variable :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            qputenv(variable, xdg_->path().toUtf8());
        }
        App::PrepareApplication();
        App::SetDeskModuleForTesting(QStringLiteral(SANSU_DESK_MODULE));
        Toolkit::SetEndOfProgramForTesting([] {});
    }
    void init() { dir_ = std::make_unique<TestSupport::TestAppDir>(); }
    void cleanup() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

    // The window manager's reserved edge is what the program takes as the free area.
    void panelIsLeftFree() {
        QTRY_COMPARE(Toolkit::AvailableAreaPx(), FreeArea(desktop_));
        QCOMPARE(Toolkit::ScreenSizePx(), desktop_.size);
    }

    // The teacher's larger scale draws the whole program larger at its next start, still inside
    // the free area.
    void largerScaleDrawsTheProgramLarger() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            QSKIP("xdotool is not installed");
        }
        const QSize normal = StartScreenOfTheProgram({});
        const QSize larger = StartScreenOfTheProgram(QStringLiteral("1.25"));
        QVERIFY2(!normal.isEmpty() && !larger.isEmpty(), "the program's window did not appear");
        const QSize free = FreeArea(desktop_).size();
        // 1.25 times as large where that fits, else as large as the free area allows.
        const bool fits =
            normal.width() * 1.25 < free.width() - 8 && normal.height() * 1.25 < free.height() - 40;
        const double least = fits ? 1.25 * normal.width() - 3 : 1.1 * normal.width();
        QVERIFY2(larger.width() >= least,
                 qPrintable(QStringLiteral("%1 from %2").arg(larger.width()).arg(normal.width())));
        QVERIFY(larger.width() <= free.width() && larger.height() <= free.height());
    }

    void framesStayInsideTheFreeArea_data() {
        QTest::addColumn<QString>("screen");
        for (const QString& name : Toolkit::RegisteredScreens()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    void framesStayInsideTheFreeArea() {
        QFETCH(QString, screen);
        Toolkit::Screen* s = Open(screen);
        QVERIFY(s != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        // The frame is known once the window manager has put it around the window; a busy
        // machine's window manager may take its time. The native window is asked: the widget
        // keeps a copy of the frame that may date from before the window manager was done.
        QWindow* native = s->windowHandle();
        QTRY_VERIFY2_WITH_TIMEOUT(!native->frameMargins().isNull(),
                                  qPrintable(TestSupport::RectText(native->frameGeometry())),
                                  20000);
        const QRect free = FreeArea(desktop_);
        QTRY_VERIFY2_WITH_TIMEOUT(free.contains(native->frameGeometry()),
                                  qPrintable(TestSupport::RectText(native->frameGeometry())),
                                  20000);
        QCOMPARE(s->OuterGeometry(), native->frameGeometry());
        const QString folder = qEnvironmentVariable("SANSU_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("%1/%2 %3x%4.png")
                                                                     .arg(folder, screen)
                                                                     .arg(desktop_.size.width())
                                                                     .arg(desktop_.size.height()));
        }
    }
};

int main(int argc, char* argv[]) {
    DisplayServer server;
    const QString display = server.Start(DesktopAsked(), &WhyNoDisplay());
    if (!display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // As the program does: no session bus of its own outlives the test's display.
    Toolkit::KeepFromStartingASessionBus();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_manager.moc"
