#pragma once
// Who is practising, asked by every screen that starts a drill: with a class list whose children
// are none of them chosen, the name chooser comes first.

#include <QString>
#include <functional>

namespace Toolkit {

// The class list read now has names and none of them is the chosen child (a chosen child the
// list no longer holds is forgotten here).
bool ChildNeeded();

// Hides from and shows the name chooser; once a name is chosen the chooser runs next, or shows
// from again when there is none or the child goes back.
void ShowNameChooser(const QString& from, std::function<void()> next = {});

// With ChildNeeded, ShowNameChooser(from, next) and true; else false, and the caller goes on.
bool AskWhoFirst(const QString& from, std::function<void()> next);

// The name chooser's side: where to go on, taken once.
struct AfterChoosing {
    QString back;
    std::function<void()> next;
};
AfterChoosing TakeAfterChoosing();

} // namespace Toolkit
