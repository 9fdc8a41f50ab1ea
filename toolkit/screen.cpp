#include "toolkit/screen.h"

#include "drill/numbers.h"
#include "toolkit/geometry.h"
#include "toolkit/platform.h"

#include "toolkit/widgets.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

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

// Screens built ahead by name, not yet loaded, and the names that get one.
QHash<QString, QPointer<Screen>>& BuiltAhead() {
    static QHash<QString, QPointer<Screen>> ready;
    return ready;
}

QSet<QString>& BuildsAhead() {
    static QSet<QString> names;
    return names;
}

// Counts UnloadAll calls, so that a build asked for before one is dropped.
int& Generation() {
    static int generation = 0;
    return generation;
}

void DropBuiltAhead(const QString& name) {
    if (const QPointer<Screen> spare = BuiltAhead().take(name)) {
        delete spare.data();
    }
}

// Builds the screen on the event loop's next idle turn, after the events that are waiting.
void ScheduleBuildAhead(const QString& name) {
    if (!BuildsAhead().contains(name)) {
        return;
    }
    QTimer::singleShot(0, qApp, [name, generation = Generation()] {
        if (generation != Generation() || Loaded(name) != nullptr ||
            !BuiltAhead().value(name).isNull()) {
            return;
        }
        const auto factory = Factories().constFind(name);
        if (factory != Factories().constEnd()) {
            if (Screen* screen = (*factory)()) {
                screen->PrepareToShow();
                BuiltAhead().insert(name, screen);
            }
        }
    });
}

// The window system's frame around a screen: measured on the last framed screen of its kind
// shown (sizable frames often have a thicker edge to drag), guessed until then.
QMargins& FrameMargins(bool sizable) {
    static QMargins fixed(4, 30, 4, 4);
    static QMargins resizable(4, 30, 4, 4);
    return sizable ? resizable : fixed;
}

// The frame as the window system reports it; null while it has not told it. Asked of the native
// window each time: the widget's own copy can keep a frame measured while the window manager
// was still putting it on.
QMargins ReportedFrame(const QWidget* window) {
    const QWindow* native = window->windowHandle();
    if (native == nullptr) {
        return {};
    }
    const QMargins frame = native->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) {
        return {};
    }
    return frame;
}

void ScaleFont(QWidget* widget, QFont font, double scale) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale + 0.5)));
    }
    widget->setFont(font);
}

} // namespace

Screen::Screen(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The design's colours, whatever the desktop's theme says.
    setPalette(ProgramPalette());
    InstallAccessibility();
}

QMargins ExpectedFrame(bool sizable) {
    return FrameMargins(sizable);
}

void ResizeWithinAvailableArea(QWidget* dialog, QSize wanted) {
    const QRect area = AvailableAreaPx();
    const QMargins frame = ExpectedFrame(true);
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    dialog->resize(room.isValid() ? wanted.boundedTo(room) : wanted);
}

void Screen::SetClientSizeTwips(int widthTwips, int heightTwips, Border border) {
    sizable_ = border == Border::Sizable;
    designTwips_ = QSize(widthTwips, heightTwips);
    setWindowFlags(sizable_ ? Qt::Window
                            : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    layoutPercent_ = 0;
    SetLayoutPercent(100);
}

void Screen::SetLayoutPercent(int percent) {
    if (percent == layoutPercent_ || fitScale_ != 1.0) {
        return;
    }
    layoutPercent_ = percent;
    const auto p = static_cast<std::int16_t>(percent);
    const QSize size(Px(Module1::PercentOf(designTwips_.width(), p)),
                     Px(Module1::PercentOf(designTwips_.height(), p)));
    if (sizable_) {
        resize(size);
    } else {
        setFixedSize(size);
    }
}

QRect Screen::OuterGeometry() const {
    const QMargins reported = ReportedFrame(this);
    return geometry().marginsAdded(reported.isNull() ? placedWith_ : reported);
}

void Screen::BackOnEscape(QAbstractButton* back) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, back, [back] {
        if (back->isVisible() && back->isEnabled()) {
            back->click();
        }
    });
}

void Screen::SetBackgroundBgr(BgrColor colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Bgr(colour));
    setPalette(p);
    setAutoFillBackground(true);
}

void Screen::FitToAvailableArea() {
    const QRect area = AvailableAreaPx();
    const QMargins reported = ReportedFrame(this);
    const QMargins frame = reported.isNull() ? FrameMargins(sizable_) : reported;
    const QSize client = size();
    if (client.isEmpty()) {
        return;
    }
    const double across =
        static_cast<double>(area.width() - frame.left() - frame.right()) / client.width();
    const double down =
        static_cast<double>(area.height() - frame.top() - frame.bottom()) / client.height();
    const double scale = std::min({1.0, across, down});
    if (scale > 0 && scale < 1.0) {
        const QList<QWidget*> controls = findChildren<QWidget*>();
        // Fonts are read before any is changed, so that an inherited face is scaled once.
        std::vector<std::pair<QWidget*, QFont>> fonts{{this, font()}};
        for (QWidget* control : controls) {
            if (control->testAttribute(Qt::WA_SetFont)) {
                fonts.emplace_back(control, control->font());
            }
        }
        for (const auto& [control, face] : fonts) {
            ScaleFont(control, face, scale);
        }
        for (QWidget* control : controls) {
            if (control->isWindow()) {
                continue;
            }
            control->setGeometry(ScaledRect(control->geometry(), scale));
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                button->setIconSize(button->iconSize() * scale);
            }
        }
        const QSize scaled = ScaledRect(QRect(QPoint(0, 0), client), scale).size();
        if (sizable_) {
            setMinimumSize(0, 0);
            resize(scaled);
        } else {
            setFixedSize(scaled);
        }
        fitScale_ *= scale;
    }
    if (sizable_) {
        // Smaller than its controls, the window would cut off the buttons at its edge.
        QRect used;
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow()) {
                used |= control->geometry();
            }
        }
        setMinimumSize(
            QSize(std::min(used.right() + 1, width()), std::min(used.bottom() + 1, height())));
    }
}

void Screen::PrepareToShow() {
    create();
    ensurePolished();
    // The window's drawing buffer made and written once now: a new buffer costs its first paint
    // the zero-filling of every page.
    QBackingStore* store = backingStore();
    if (store != nullptr) {
        const QRect all = rect();
        store->resize(all.size());
        store->beginPaint(all);
        if (QPaintDevice* device = store->paintDevice()) {
            QPainter(device).fillRect(all, palette().window());
        }
        store->endPaint();
    }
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
    if (QueryUnload(kReasonCloseBox)) {
        event->ignore();
        return;
    }
    event->ignore(); // the screen decides how it goes away
    ClosedByCloseBox();
}

bool Screen::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (isVisible()) {
            FollowRealFrame();
            FormActivate();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::UpdateRequest:
        if (placed_ && isVisible()) {
            FollowRealFrame();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void Screen::PlaceFrame(const QMargins& frame) {
    const QRect available = AvailableAreaPx();
    QRect r = geometry().marginsAdded(frame);
    if (centred_) {
        r.moveCenter(available.center());
    } else {
        // Where the window system chooses, but never under a panel or off the screen.
        r.moveRight(std::min(r.right(), available.right()));
        r.moveBottom(std::min(r.bottom(), available.bottom()));
    }
    // A window larger than the screen keeps its title bar and top left corner in sight, where
    // the drills put their title and first problems.
    r.moveTopLeft(QPoint(std::max(r.left(), available.left()), std::max(r.top(), available.top())));
    placedWith_ = frame;
    // The client's place, so that the frame lands where it was meant to whatever gravity the
    // window system gives a position.
    setGeometry(QRect(r.topLeft() + QPoint(frame.left(), frame.top()), size()));
}

void Screen::FollowRealFrame() {
    if (frameFollowed_) {
        return;
    }
    const QMargins reported = ReportedFrame(this);
    if (reported.isNull()) {
        return;
    }
    frameFollowed_ = true;
    FrameMargins(sizable_) = reported;
    if (reported != placedWith_) {
        // A frame larger than assumed may leave the window too large for the free area; a
        // sizable window cut to the free area takes the room a smaller one leaves.
        FitToAvailableArea();
        TakeRoomLeft(reported);
        PlaceFrame(reported);
    }
}

void Screen::TakeRoomLeft(const QMargins& frame) {
    if (!sizable_) {
        return;
    }
    const QSize free = AvailableAreaPx().size();
    const QSize outer = size().grownBy(placedWith_);
    QSize room = size();
    if (outer.width() >= free.width()) {
        room.setWidth(free.width() - frame.left() - frame.right());
    }
    if (outer.height() >= free.height()) {
        room.setHeight(free.height() - frame.top() - frame.bottom());
    }
    if (room != size() && room.expandedTo(size()) == room) {
        resize(room);
    }
}

void Screen::showEvent(QShowEvent* event) {
    if (!placed_) {
        const QMargins reported = ReportedFrame(this);
        frameFollowed_ = !reported.isNull();
        PlaceFrame(reported.isNull() ? FrameMargins(sizable_) : reported);
    }
    placed_ = true;
    QWidget::showEvent(event);
}

void RegisterScreen(const QString& name, ScreenFactory factory) {
    Factories().insert(name, std::move(factory));
    DropBuiltAhead(name); // built by the factory replaced
}

void BuildAheadAfterUnload(const QString& name) {
    BuildsAhead().insert(name);
}

QStringList RegisteredScreens() {
    QStringList names = Factories().keys();
    names.sort();
    return names;
}

Screen* Loaded(const QString& name) {
    auto it = LoadedScreens().find(name);
    if (it == LoadedScreens().end()) {
        return nullptr;
    }
    if (it->isNull()) {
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
    const QPointer<Screen> spare = BuiltAhead().take(name);
    // A screen in a module that would not load does not come; its factory told the user.
    Screen* screen = spare ? spare.data() : (*factory)();
    if (screen == nullptr) {
        return nullptr;
    }
    LoadedScreens().insert(name, screen);
    screen->FormLoad();
    screen->FitToAvailableArea();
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
    LoadedScreens().remove(name);
    screen->hide();
    screen->deleteLater();
    ScheduleBuildAhead(name);
}

void UnloadAll() {
    ++Generation();
    const auto loaded = LoadedScreens();
    LoadedScreens().clear();
    for (const QPointer<Screen>& screen : loaded) {
        delete screen.data();
    }
    for (const QString& name : BuiltAhead().keys()) {
        DropBuiltAhead(name);
    }
}

} // namespace Toolkit
