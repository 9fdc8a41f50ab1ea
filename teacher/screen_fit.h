#pragma once
// The teacher's screens are laid out by Qt's layouts, so they shrink to any screen.

class QWidget;

namespace Teacher {
// Keeps the design size where it fits and shrinks the window to the screen's free area where
// it does not.
void FitToScreen(QWidget* screen);
} // namespace Teacher
