/*
 * Keeps a registry of screen factories and a table of live screens, both keyed by name, and takes
 * screens through load, show, hide and unload. Load can build a name only after it is registered,
 * and runs FormLoad once per instance; Show runs FormActivate every time. Hide keeps the instance
 * and its state, whereas Unload drops it, so the next Load starts afresh. A click on the close box
 * asks QueryUnload first, then ClosedByCloseBox, which unloads the screen unless overridden.
 */
#include "screens/toolkit.h"

#include "screens/geometry.h"
#include "screens/platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace Toolkit {

namespace {

QHash<QString, ScreenFactory>& Factories() {
    static QHash<QString, ScreenFactory> factories;
    return factories;
}

QHash<QString, QPointer<Screen>>& LoadedScreens() {
    static QHash<QString, QPointer<Screen>> loaded;
    return loaded;
}

} // namespace

Screen::Screen(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    // Closing must leave the object alive: deletion belongs to Unload and UnloadAll.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void Screen::SetClientSizeTwips(int widthTwips, int heightTwips, Border border) {
    const QSize size(Px(widthTwips), Px(heightTwips));
    if (border == Border::Fixed) {
        // Changing the flags hides a window already on view, so the size is best set before
        // showing.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        setFixedSize(size);
    } else {
        setWindowFlags(Qt::Window);
        resize(size);
    }
}

void Screen::SetBackgroundBgr(std::uint32_t bgr) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Bgr(bgr));
    setPalette(p);
    setAutoFillBackground(true);
}

void Screen::ClosedByCloseBox() {
    Unload(ScreenName());
}

void Screen::closeEvent(QCloseEvent* event) {
    // Closes that come from code (Unload) are not close-box closes.
    if (!LoadedScreens().contains(ScreenName()) || LoadedScreens().value(ScreenName()) != this) {
        event->accept();
        return;
    }
    // True means the screen refuses to close.
    if (QueryUnload(kReasonCloseBox)) {
        event->ignore();
        return;
    }
    event->ignore(); // the screen decides how it goes away
    ClosedByCloseBox();
}

bool Screen::event(QEvent* event) {
    // Show also calls FormActivate directly, so one opening can run it twice; handlers must bear
    // repetition.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        FormActivate();
    }
    return QWidget::event(event);
}

void Screen::showEvent(QShowEvent* event) {
    // Only the first show centres the window; later ones leave it where the user moved it.
    if (centred_ && !placed_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            QRect r = frameGeometry();
            r.moveCenter(available.center());
            // A window larger than the screen keeps its top left corner in sight, where the
            // drills put their title and first problems.
            r.moveTopLeft(
                QPoint(std::max(r.left(), available.left()), std::max(r.top(), available.top())));
            move(r.topLeft());
        }
    }
    placed_ = true;
    QWidget::showEvent(event);
}

void RegisterScreen(const QString& name, ScreenFactory factory) {
    Factories().insert(name, std::move(factory));
}

bool IsRegistered(const QString& name) {
    return Factories().contains(name);
}

Screen* Loaded(const QString& name) {
    auto it = LoadedScreens().find(name);
    if (it == LoadedScreens().end()) {
        return nullptr;
    }
    if (it->isNull()) {
        // The pointer clears itself if the screen was destroyed elsewhere; dropping the stale
        // entry lets Load build a new one.
        LoadedScreens().erase(it);
        return nullptr;
    }
    return it->data();
}

Screen* Load(const QString& name) {
    if (Screen* screen = Loaded(name)) {
        return screen;
    }
    auto factory = Factories().constFind(name);
    if (factory == Factories().constEnd()) {
        qWarning("No screen named %s", qUtf8Printable(name));
        return nullptr;
    }
    Screen* screen = (*factory)();
    // Entered before FormLoad runs, so a lookup of this name from inside FormLoad finds this
    // instance instead of building a second.
    LoadedScreens().insert(name, screen);
    screen->FormLoad();
    return screen;
}

Screen* Show(const QString& name) {
    Screen* screen = Load(name);
    if (screen == nullptr) {
        return nullptr;
    }
    screen->show();
    // The offscreen platform cannot stack windows and warns on every try.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        screen->raise();
    }
    screen->activateWindow();
    // The window system may not report activation (offscreen, or focus stealing prevention);
    // the screen's Activate handler still runs on every Show.
    screen->FormActivate();
    return screen;
}

void Hide(const QString& name) {
    if (Screen* screen = Loaded(name)) {
        screen->hide();
    }
}

void Unload(const QString& name) {
    Screen* screen = Loaded(name);
    if (screen == nullptr) {
        return;
    }
    // Once out of the table, the screen's closeEvent accepts without asking. Deletion waits for
    // the event loop because the caller may be the screen's own handler, as in ClosedByCloseBox.
    LoadedScreens().remove(name);
    screen->hide();
    screen->deleteLater();
}

void UnloadAll() {
    // Works on a copy, so the table is already empty if a destructor looks up a screen. Deletion
    // is immediate here, and null pointers are harmless.
    const auto loaded = LoadedScreens();
    LoadedScreens().clear();
    for (const QPointer<Screen>& screen : loaded) {
        delete screen.data();
    }
}

} // namespace Toolkit
