#pragma once
// What the teacher's screens share: they are laid out by Qt's layouts, so they shrink to any
// screen, and their buttons and messages look alike.

class QDateEdit;
class QHBoxLayout;
class QLabel;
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

// A caption whose mnemonic moves the focus to buddy.
QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy);

// The from and to dates of a desk screen's filter, named for a screen reader.
struct DateRange {
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
};
DateRange NewDateRange(QWidget* parent);
// 「日付(&F)」 from 〜 to, at the end of a filter row.
void AddDateRange(QHBoxLayout* row, QWidget* parent, const DateRange& range);

// The error box for a file that could not be written.
void ReportNotSaved(const QString& path);

} // namespace Teacher
