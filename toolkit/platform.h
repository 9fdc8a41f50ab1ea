#pragma once
// Event pump, blocking pause, screen metrics and ending the program, with seams for tests.

#include <QRect>
#include <QSize>
#include <functional>

namespace Toolkit {

inline constexpr int kTwipsPerPixel = 15; // 1440 twips per inch at 96 logical dpi

// Lets all pending window events run, then returns.
void DoEvents();

// Blocks the only thread; no events run meanwhile.
void Sleep(int milliseconds);
// Tests record or skip pauses: while set, Sleep calls the hook instead.
void SetSleepHook(std::function<void(int)> hook);

// Primary screen in logical pixels and twips.
QSize ScreenSizePx();
int ScreenWidthTwips();
int ScreenHeightTwips();
int TwipsPerPixelX();
int TwipsPerPixelY();
// Tests pretend another screen size; an empty size goes back to the real screen.
void SetScreenSizeForTesting(QSize sizePx);
// The primary screen less its panels, where windows may lie, in logical pixels.
QRect AvailableAreaPx();
// Tests pretend panels: the area left to windows; an empty rectangle goes back to the whole
// (pretended or real) screen's own.
void SetAvailableAreaForTesting(QRect areaPx);

// Folder of the running executable.
QString ExecutableDir();

// Ends the program at once. Tests install a hook to observe it.
[[noreturn]] void EndProgramNow();
void EndProgram();
void SetEndProgramHook(std::function<void()> hook);

} // namespace Toolkit
