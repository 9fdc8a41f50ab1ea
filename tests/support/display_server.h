/*
 * Runs Xvfb and then openbox as child processes and points DISPLAY at the new server. The
 * environment variable is parsed into a Desktop, FreeArea works out the rectangle beside the
 * panel, and Start writes the same reserved edge into openbox's margins, so no panel has to run.
 * The destructor ends both processes.
 */
#pragma once
// A real X server and window manager of a test's own, on a small desktop whose panel reserves
// an edge: SANSU_WM_DESKTOP names it ("800x600 bottom": the screen and the edge its 30-pixel
// panel takes). Header-only: the tests that run under a window manager use it.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace TestSupport {

inline constexpr int kPanelPx = 30;

struct Desktop {
    QSize size{800, 600};
    QString edge = QStringLiteral("bottom");
};

inline Desktop DesktopAsked() {
    Desktop d;
    const QStringList parts =
        qEnvironmentVariable("SANSU_WM_DESKTOP", QStringLiteral("800x600 bottom")).split(' ');
    const QStringList size = parts.value(0).split('x');
    // A size that doesn't split into two parts at the x leaves 800x600 in place.
    if (size.size() == 2) {
        d.size = QSize(size[0].toInt(), size[1].toInt());
    }
    d.edge = parts.value(1, d.edge);
    return d;
}

// Any edge other than top counts as bottom. For 800x600, top leaves rows 30 to 599 and bottom
// leaves rows 0 to 569, as QRect's bottom is the last row inside.
inline QRect FreeArea(const Desktop& d) {
    QRect free(QPoint(0, 0), d.size);
    if (d.edge == QLatin1String("top")) {
        free.setTop(kPanelPx);
    } else {
        free.setBottom(free.bottom() - kPanelPx);
    }
    return free;
}

// "x,y wxh", for a message.
inline QString RectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Returns without waiting for the program: the child's pid, or -1 when fork fails. A program that
// can't be run shows up later, as a child that exited with 127.
inline pid_t Spawn(const QList<QByteArray>& command, int keepFd = -1) {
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
        // keepFd stays open under its own number, so the command line can name it to the program.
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
        // The window manager goes before the server it is connected to. The pid check matters, as
        // kill with -1 would signal every process it may.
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
        // With this copy open, an Xvfb that died would never give end of file and the read would
        // wait out its timeout.
        close(pipeFds[1]);
        const QByteArray number = ReadLine(pipeFds[0], 10000);
        close(pipeFds[0]);
        if (number.isEmpty()) {
            *reason = QStringLiteral("Xvfb did not start");
            return {};
        }
        const QString display = QStringLiteral(":") + QString::fromLatin1(number);
        // openbox inherits the variable, so it has to be set before the spawn.
        qputenv("DISPLAY", display.toLatin1());
        const QString config = folder_.filePath(QStringLiteral("rc.xml"));
        const QString ready = folder_.filePath(QStringLiteral("ready"));
        QFile rc(config);
        if (!rc.open(QIODevice::WriteOnly)) {
            *reason = QStringLiteral("no room for the window manager's settings");
            return {};
        }
        const QRect free = FreeArea(d);
        // For 800x600 bottom the free area ends at row 569, so the bottom margin is 600 - 1 - 569
        // = 30 and the top one 0.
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
        // openbox runs the startup command once it is up, so the file's appearance is the sign to
        // go on.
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
    // The timeout starts afresh for each byte. Newline, end of file, error or timeout ends the
    // line, and what was read so far is returned.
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

} // namespace TestSupport
