#include "toolkit/platform.h"
#include "toolkit/test_seams.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Toolkit {

namespace {
std::function<void(int)>& SleepHook() {
    static std::function<void(int)> hook;
    return hook;
}
std::function<void()>& EndHook() {
    static std::function<void()> hook;
    return hook;
}
QSize& FakeScreenSize() {
    static QSize size;
    return size;
}
QRect& FakeAvailableArea() {
    static QRect area;
    return area;
}
double& FakePixelRatio() {
    static double ratio = 0;
    return ratio;
}
} // namespace

void DoEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetSleepForTesting(std::function<void(int)> hook) {
    SleepHook() = std::move(hook);
}

void Sleep(int milliseconds) {
    if (SleepHook()) {
        SleepHook()(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

QSize ScreenSizePx() {
    // A default QSize is -1 by -1 and so invalid, which means no fake is set.
    if (FakeScreenSize().isValid()) {
        return FakeScreenSize();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->geometry().size();
    }
    return {1024, 768};
}

void SetScreenSizeForTesting(QSize sizePx, double pixelRatio) {
    FakeScreenSize() = sizePx;
    FakePixelRatio() = sizePx.isValid() ? pixelRatio : 0;
}

QSize ScreenSizeDevicePx() {
    double ratio = FakePixelRatio();
    if (ratio <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    }
    // Qt rounds the logical size; of the two sizes that round to it, the even one is the
    // screen's (1024 at 1.5 is 683 logical pixels, and 683 × 1.5 = 1024.5).
    const QSize logical = ScreenSizePx();
    return {static_cast<int>(std::nearbyint(logical.width() * ratio)),
            static_cast<int>(std::nearbyint(logical.height() * ratio))};
}

QRect AvailableAreaPx() {
    if (FakeAvailableArea().isValid()) {
        return FakeAvailableArea();
    }
    // With only a fake size set, the whole fake screen counts as available, so the real desktop's
    // panels cannot leak into a test.
    if (FakeScreenSize().isValid()) {
        return QRect(QPoint(0, 0), FakeScreenSize());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->availableGeometry();
    }
    return QRect(QPoint(0, 0), ScreenSizePx());
}

void SetAvailableAreaForTesting(QRect areaPx) {
    FakeAvailableArea() = areaPx;
}

int ScreenWidthTwips() {
    // For example, a screen 1024 pixels wide gives 15360 twips.
    return ScreenSizePx().width() * kTwipsPerPixel;
}
int ScreenHeightTwips() {
    return ScreenSizePx().height() * kTwipsPerPixel;
}
int TwipsPerPixelX() {
    return kTwipsPerPixel;
}
int TwipsPerPixelY() {
    return kTwipsPerPixel;
}

QString ExecutableDir() {
    // Before the application exists (the larger scale is read before the window system starts)
    // and for a folder whose name is no UTF-8, Qt gives no folder: the name as the system holds
    // it, unreadable characters and all, lets the start say what is wrong with it.
    QString folder = QCoreApplication::instance() != nullptr
                         ? QCoreApplication::applicationDirPath()
                         : QString();
    if (folder.isEmpty()) {
        char path[4096];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path));
        // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
        // is refused and the folder stays empty.
        if (n > 0 && n < static_cast<ssize_t>(sizeof(path))) {
            const QByteArray bytes(path, n);
            // "/opt/app/prog" gives "/opt/app"; for "/prog" the slash is at 0, and the minimum of
            // 1 keeps "/".
            folder = QFile::decodeName(bytes.left(std::max<qsizetype>(bytes.lastIndexOf('/'), 1)));
        }
    }
    return folder;
}

bool NoSessionBus(const QByteArray& address, const QByteArray& runtimeDir) {
    if (!address.isEmpty()) {
        return false;
    }
    // The user's bus that systemd (or elogind) keeps, which D-Bus clients look for first.
    struct stat st {};
    const QByteArray bus = runtimeDir + "/bus";
    return runtimeDir.isEmpty() || ::stat(bus.constData(), &st) != 0 || !S_ISSOCK(st.st_mode);
}

bool KeepFromStartingASessionBus() {
    if (!NoSessionBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR"))) {
        return false;
    }
    // An address of no transport: libdbus and GIO both fail to connect, and start nothing.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return true;
}

QByteArray ScaleFactorVariable(const QByteArray& desktops, double scale) {
    bool ok = false;
    const double theirs = desktops.trimmed().toDouble(&ok);
    // A desktop value of "1.5" with scale 2 gives "3"; an unset, unreadable or non-positive value
    // counts as 1.
    return QByteArray::number((ok && theirs > 0 ? theirs : 1.0) * scale, 'g', 6);
}

void ScaleWholeProgram(double scale) {
    // Written as !(scale > 0) so that NaN is refused too.
    if (scale == 1.0 || !(scale > 0) || QCoreApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_SCALE_FACTOR", ScaleFactorVariable(qgetenv("QT_SCALE_FACTOR"), scale));
}

void SetEndOfProgramForTesting(std::function<void()> hook) {
    EndHook() = std::move(hook);
}

void EndProgramNow() {
    // Every file is closed after each operation, so nothing is left to flush but stdio.
    std::fflush(nullptr);
    // Skips static destructors and atexit handlers, which is why stdio is flushed by hand first.
    std::_Exit(0);
}

// Unlike EndProgramNow, this returns when a hook is set, so code after a call can still run.
void EndProgram() {
    if (EndHook()) {
        EndHook()();
        return;
    }
    EndProgramNow();
}

} // namespace Toolkit
