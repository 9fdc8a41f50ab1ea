#pragma once
// The screen contract every screen relies on: top-level windows sized in twips, loaded, shown,
// hidden and unloaded by their Japanese screen name, refusing the close box unless they say
// otherwise.

#include "toolkit/colours.h"

#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;

namespace Toolkit {

class Screen : public QWidget {
    Q_OBJECT
public:
    enum class Border { Fixed, Sizable };
    enum UnloadReason { kReasonCloseBox = 0, kReasonCode = 1 };

    // name becomes the objectName and the key of Load/Show/Hide/Unload.
    explicit Screen(const QString& name);

    QString ScreenName() const { return objectName(); }

    // Client area in twips. Fixed borders forbid resizing and have no minimise/maximise box.
    void SetClientSizeTwips(int widthTwips, int heightTwips, Border border = Border::Fixed);
    // The client area at percent of its design twips (integer part, as PercentOf), for a screen
    // whose controls are laid out at that percent: they fill the window as at full size.
    void SetLayoutPercent(int percent);
    int LayoutPercent() const { return layoutPercent_; }
    // Centred on the primary screen when shown (otherwise the window system places it).
    void SetCentred(bool centred) { centred_ = centred; }
    void SetBackgroundBgr(BgrColor colour);
    // Esc presses back while it can be pressed: for a screen whose way back loses nothing.
    void BackOnEscape(QAbstractButton* back);

    // 1 while the screen is laid out at its layout percent; below 1 once the toolkit shrank it
    // to fit the available screen area. Controls placed afterwards (Place, SetPointSize) follow
    // it, so that the layout percent and the fit make one factor.
    double FitScale() const { return fitScale_; }
    // Lays the whole screen out at the largest scale that fits the available area, frame
    // included, fonts, pictures and icons with it; a sizable screen may not be made smaller
    // than its controls. Load calls it once the screen has laid itself out, and the screen again
    // when the real frame turns out larger than assumed; a screen that fits is left as it is.
    void FitToAvailableArea();

    // The window with its frame on the desktop: as the window system reports it, or with the
    // frame assumed until the window system has told it.
    QRect OuterGeometry() const;

    // Makes the native window and polishes every control while the screen is hidden, as its
    // first show would.
    void PrepareToShow();

    // Runs once, right after construction by Load.
    virtual void FormLoad() {}
    // Runs each time the screen becomes the active screen.
    virtual void FormActivate() {}
    // Return true to cancel. By default the close box (reason 0) is refused.
    virtual bool QueryUnload(int reason) { return reason == kReasonCloseBox; }

protected:
    // A close box that was not refused: unloads the screen (the start screen ends the program).
    virtual void ClosedByCloseBox();

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Puts the frame centred in (or, placed by the window system, inside) the available area.
    void PlaceFrame(const QMargins& frame);
    // Once the real frame is known and differs from the one assumed, places the window again.
    void FollowRealFrame();
    // A sizable window as large as the free area with the frame it was placed with grows to it
    // with this one.
    void TakeRoomLeft(const QMargins& frame);

    bool centred_ = true;
    bool placed_ = false;
    bool frameFollowed_ = false;
    bool sizable_ = false;
    QSize designTwips_;
    int layoutPercent_ = 100;
    QMargins placedWith_;
    double fitScale_ = 1.0;
};

// The frame the window system is expected to put around a sizable (or fixed) screen: the one
// last reported around a screen of that kind, else the usual title bar and thin borders.
QMargins ExpectedFrame(bool sizable);
// Gives a dialog its wanted size, or less where the screen less its panels and the frame has not
// that room (a small screen, the program drawn larger): its layout then shares what there is.
void ResizeWithinAvailableArea(QWidget* dialog, QSize wanted);

using ScreenFactory = std::function<Screen*()>;

void RegisterScreen(const QString& name, ScreenFactory factory);
// Every registered screen's name, sorted.
QStringList RegisteredScreens();
// Once a screen of that name is unloaded, the next one is built while the program is idle, so
// that opening it again runs only its FormLoad and first paint. Every Load still gets a screen
// nobody has used.
void BuildAheadAfterUnload(const QString& name);

// Creates the screen if it is not loaded and runs its FormLoad. nullptr for an unknown name or
// a factory that gave no screen.
Screen* Load(const QString& name);
// Loads if needed, makes visible and active, runs FormActivate.
Screen* Show(const QString& name);
void Hide(const QString& name);
// Destroys the screen (later, so a screen may unload itself from its own handler); the next
// Load starts afresh.
void Unload(const QString& name);
// The loaded screen of that name, or nullptr.
Screen* Loaded(const QString& name);
template <class T> T* LoadedAs(const QString& name) {
    return qobject_cast<T*>(Loaded(name));
}
// Destroys every loaded screen, and every one built ahead, now (tests).
void UnloadAll();

} // namespace Toolkit
