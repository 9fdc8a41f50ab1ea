#pragma once
// The screens of this folder. The program loads them as a module on first use (its entry is
// below); tests link them and register them by name.

#include "toolkit/screen_names.h"

#include <QString>
#include <array>

namespace Toolkit {
class Screen;
}

namespace Teacher {
inline const std::array<const QString*, 4> kDeskScreens{
    &Toolkit::kGradeChart, &Toolkit::kWorksheetPrint, &Toolkit::kClassView, &Toolkit::kFactGrid};

// A new screen of that name, not yet loaded; nullptr for a name not in kDeskScreens.
Toolkit::Screen* NewDeskScreen(const QString& name);
void RegisterTeacherDeskScreens(); // せいせき, プリント印刷, クラス, けいさん表
} // namespace Teacher

// The module's entry, looked up by this name: NewDeskScreen.
extern "C" Toolkit::Screen* sansu_new_desk_screen(const QString& name);
inline constexpr char kDeskModuleEntry[] = "sansu_new_desk_screen";

// What the module was built with. The program asks before it takes the entry and refuses a
// module that differs from its own build, so this struct and its name never change.
struct DeskModuleBuild {
    const char* qtVersion;     // QT_VERSION_STR
    const char* buildIdentity; // SANSU_BUILD_IDENTITY: the version and a digest of the boundary
};
extern "C" const DeskModuleBuild* sansu_desk_module_build();
inline constexpr char kDeskModuleBuildEntry[] = "sansu_desk_module_build";
