#pragma once
// The grade lines of the drills, written from the title each drill took when it loaded: the
// shared set variables may have been refilled by another screen by the time a drill ends.

#include <QString>

namespace Module1 {

// A score line: today, the title, LastScore followed by "てん" (LogScore with a title given).
bool LogScoreAs(const QString& title);
// A score line whose result is the count followed by "かい" (the counting game).
bool LogCountAs(const QString& title, int count);
// A score line whose result is the squares right and the seconds, 「98こ125秒」 (the
// hundred-square drill).
bool LogSquaresAs(const QString& title, int right, int seconds);
// A text line: today, the title and the text (the how-many button drills).
bool LogTextAs(const QString& title, const QString& text);

// Whether the last of these lines was lost (a full disk lets the record be opened and still
// loses the line); false again once one lands.
bool LastDrillLineLost();
void ForgetLostDrillLine();

} // namespace Module1
