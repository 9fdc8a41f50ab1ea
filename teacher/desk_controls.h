#pragma once
// What the teacher's screens share: they are laid out by Qt's layouts, so they shrink to any
// screen, and their buttons and messages look alike.

class QString;
class QWidget;

namespace Toolkit {
class CommandButton;
}

namespace Teacher {

// Keeps the design size where it fits and shrinks the window to the screen's free area where
// it does not.
void FitToScreen(QWidget* screen);

// A bold button with its object name and its name for a screen reader.
Toolkit::CommandButton* DeskButton(QWidget* parent, const QString& caption, const char* name,
                                   const QString& accessibleName, int points);

// The error box for a file that could not be written.
void ReportNotSaved(const QString& path);

} // namespace Teacher
