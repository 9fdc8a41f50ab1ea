#include "screens/screens.h"

#include "screens/display_settings.h"
#include "screens/name_chooser.h"
#include "screens/settings_menu.h"
#include "screens/start_screen.h"
#include "screens/teacher_word_screens.h"
#include "toolkit/screen_names.h"

namespace Screens {

void RegisterStartScreens() {
    Toolkit::RegisterScreen(Toolkit::kStartScreen, [] { return new StartScreen; });
    Toolkit::RegisterScreen(Toolkit::kNameChooser, [] { return new NameChooser; });
}

void RegisterTeacherScreens() {
    Toolkit::RegisterScreen(Toolkit::kSettingsMenu, [] { return new SettingsMenu; });
    Toolkit::RegisterScreen(Toolkit::kDisplaySettings, [] { return new DisplaySettings; });
    Toolkit::RegisterScreen(Toolkit::kTeacherWordGate, [] { return new TeacherWordGate; });
    Toolkit::RegisterScreen(Toolkit::kTeacherWordSettings, [] { return new TeacherWordSettings; });
}

} // namespace Screens
