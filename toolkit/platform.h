#pragma once
// Event pump, blocking pause, screen metrics and ending the program, with seams for tests.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <functional>

namespace Toolkit {

inline constexpr int kTwipsPerPixel = 15; // 1440 twips per inch at 96 logical dpi

// Lets all pending window events run, then returns.
void DoEvents();

// Blocks the only thread; no events run meanwhile (tests: SetSleepForTesting).
void Sleep(int milliseconds);

// Primary screen in logical pixels and twips.
QSize ScreenSizePx();
int ScreenWidthTwips();
int ScreenHeightTwips();
int TwipsPerPixelX();
int TwipsPerPixelY();
// The primary screen in the display's own pixels, as the desktop names its resolution: the
// logical size times the scale the program is drawn at.
QSize ScreenSizeDevicePx();
// The primary screen less its panels, where windows may lie, in logical pixels.
QRect AvailableAreaPx();

// Folder of the running executable, also before the application object exists.
QString ExecutableDir();

// Draws the whole program scale times larger (Qt's own scale factor, on top of any the desktop's
// QT_SCALE_FACTOR asks); fitting the screens to the smaller room left is the toolkit's usual
// fit. Only before the application object exists; 1 changes nothing.
void ScaleWholeProgram(double scale);
// QT_SCALE_FACTOR's value for scale on top of the desktop's own (empty when unset).
QByteArray ScaleFactorVariable(const QByteArray& desktops, double scale);

// Without a session bus to reach (no DBUS_SESSION_BUS_ADDRESS and no $XDG_RUNTIME_DIR/bus),
// a D-Bus client (Qt's accessibility bridge at the first window, GIO) would start one of its own
// through dbus-launch --autolaunch, which outlives the program for as long as the X display
// lives. Says instead that there is none; a screen reader has no bus to speak on there anyway.
// Only before the application object exists. Returns whether it did.
bool KeepFromStartingASessionBus();
// Whether the variables given (as getenv gives them) and the socket there leave no bus to reach.
bool NoSessionBus(const QByteArray& address, const QByteArray& runtimeDir);

// Ends the program at once (tests: SetEndOfProgramForTesting).
[[noreturn]] void EndProgramNow();
void EndProgram();

} // namespace Toolkit
