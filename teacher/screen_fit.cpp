#include "teacher/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Teacher {

void FitToScreen(QWidget* screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    // Room for the window frame, which the window system adds outside the client area.
    constexpr int kFrameRoom = 40;
    const QSize room = primary->availableGeometry().size() - QSize(kFrameRoom / 2, kFrameRoom);
    screen->setMinimumSize(screen->minimumSizeHint().boundedTo(room));
    screen->resize(screen->size().boundedTo(room));
}

} // namespace Teacher
