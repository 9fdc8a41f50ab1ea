// Every screen under a real window manager on a small desktop whose panel reserves an edge: the
// frame the window manager draws, title bar and close box included, stays inside the free area.
// The test starts its own X server and window manager; SANSU_WM_DESKTOP names the desktop
// ("800x600 bottom": the screen and the edge its 30-pixel panel takes).

#include "app/all_screens.h"
#include "app/desk_module.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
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
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPanelPx = 30;

struct Desktop {
    QSize size{800, 600};
    QString edge = QStringLiteral("bottom");
};

Desktop DesktopAsked() {
    Desktop d;
    const QStringList parts =
        qEnvironmentVariable("SANSU_WM_DESKTOP", QStringLiteral("800x600 bottom")).split(' ');
    const QStringList size = parts.value(0).split('x');
    if (size.size() == 2) {
        d.size = QSize(size[0].toInt(), size[1].toInt());
    }
    d.edge = parts.value(1, d.edge);
    return d;
}

QRect FreeArea(const Desktop& d) {
    QRect free(QPoint(0, 0), d.size);
    if (d.edge == QLatin1String("top")) {
        free.setTop(kPanelPx);
    } else {
        free.setBottom(free.bottom() - kPanelPx);
    }
    return free;
}

pid_t Spawn(const QList<QByteArray>& command, int keepFd = -1) {
    std::vector<char*> argv;
    for (const QByteArray& part : command) {
        argv.push_back(const_cast<char*>(part.constData()));
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        for (int fd = 3; fd < 256; ++fd) {
            if (fd != keepFd) {
                close(fd);
            }
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// An X server and openbox of the test's own, gone with it.
class DisplayServer {
public:
    ~DisplayServer() {
        for (const pid_t pid : {windowManager_, server_}) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }

    // The display's name, or empty with why in reason.
    QString Start(const Desktop& d, QString* reason) {
        for (const char* program : {"Xvfb", "openbox"}) {
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
                *reason = QStringLiteral("%1 is not installed").arg(QLatin1String(program));
                return {};
            }
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            *reason = QStringLiteral("no pipe");
            return {};
        }
        const QByteArray screen =
            QByteArray::number(d.size.width()) + 'x' + QByteArray::number(d.size.height()) + "x24";
        server_ = Spawn({"Xvfb", "-displayfd", QByteArray::number(pipeFds[1]), "-screen", "0",
                         screen, "-nolisten", "tcp"},
                        pipeFds[1]);
        close(pipeFds[1]);
        const QByteArray number = ReadLine(pipeFds[0], 10000);
        close(pipeFds[0]);
        if (number.isEmpty()) {
            *reason = QStringLiteral("Xvfb did not start");
            return {};
        }
        const QString display = QStringLiteral(":") + QString::fromLatin1(number);
        qputenv("DISPLAY", display.toLatin1());
        const QString config = folder_.filePath(QStringLiteral("rc.xml"));
        const QString ready = folder_.filePath(QStringLiteral("ready"));
        QFile rc(config);
        if (!rc.open(QIODevice::WriteOnly)) {
            *reason = QStringLiteral("no room for the window manager's settings");
            return {};
        }
        const QRect free = FreeArea(d);
        rc.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                                "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                "<margins><top>%1</top><bottom>%2</bottom><left>0</left>"
                                "<right>0</right></margins>\n"
                                "<focus><focusNew>yes</focusNew></focus>\n"
                                "</openbox_config>\n")
                     .arg(free.top())
                     .arg(d.size.height() - 1 - free.bottom())
                     .toUtf8());
        rc.close();
        windowManager_ = Spawn({"openbox", "--config-file", QFile::encodeName(config), "--startup",
                                "touch " + QFile::encodeName(ready)});
        for (int waited = 0; waited < 10000 && !QFile::exists(ready); waited += 50) {
            usleep(50 * 1000);
        }
        if (!QFile::exists(ready)) {
            *reason = QStringLiteral("openbox did not start");
            return {};
        }
        return display;
    }

private:
    static QByteArray ReadLine(int fd, int timeoutMs) {
        QByteArray line;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, timeoutMs) > 0) {
            char c = 0;
            if (read(fd, &c, 1) != 1 || c == '\n') {
                break;
            }
            line += c;
        }
        return line;
    }

    QTemporaryDir folder_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
};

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

    static QString Text(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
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
                                  qPrintable(Text(native->frameGeometry())), 20000);
        const QRect free = FreeArea(desktop_);
        QTRY_VERIFY2_WITH_TIMEOUT(free.contains(native->frameGeometry()),
                                  qPrintable(Text(native->frameGeometry())), 20000);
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
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_manager.moc"
