#pragma once
// Why the teacher's desk does not open, for the settings menu's red line: told by the program
// when it refuses the desk's module, empty while nothing is wrong. The main thread's only.

#include <QString>

namespace Toolkit {

QString DeskProblem();
void SetDeskProblem(const QString& problem);

} // namespace Toolkit
