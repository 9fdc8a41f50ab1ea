#include "teacher/desk_controls.h"

#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/widgets.h"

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

Toolkit::CommandButton* DeskButton(QWidget* parent, const QString& caption, const char* name,
                                   const QString& accessibleName, int points) {
    auto* button = new Toolkit::CommandButton(parent, caption, QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    button->setFont(Toolkit::ProportionalGothic(points, true));
    return button;
}

void ReportNotSaved(const QString& path) {
    Toolkit::MsgBox(path + QStringLiteral("\rにほぞんできませんでした。"),
                    Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
}

} // namespace Teacher
