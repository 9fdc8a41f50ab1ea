#pragma once
// The teacher's desk lives in a module of its own, loaded the first time the teacher opens one
// of its screens (all of Teacher::kDeskScreens: せいせき, プリント印刷, クラス, けいさん表), so
// that a child's start never loads the chart and print libraries. A module that is missing or
// will not load is told in a message box; one built with another Qt or another build of the
// program is refused before its entry is called, and the settings menu's red line says why.
// Either way the screen does not open.

#include <QString>
#include <QStringList>

namespace App {

// The module's file name, looked for beside the program, then in the system layout's library
// folder (lib/.../sansu/ beside the program's bin/).
inline constexpr char kDeskModuleFile[] = "sansu-teacher.so";

// Registers the desk's screen names; their first Load loads the module.
void RegisterDeskModule();
// Where the module is looked for, in order.
QStringList DeskModuleCandidates();
// What this program was built with, as a module must report it: "Qt 6.4.2, sansu 1.8.0+…".
QString ProgramBuild();

// Loads the module from this file instead; an empty path goes back to the real places. The
// next open loads it afresh.
void SetDeskModuleForTesting(const QString& path);

} // namespace App
