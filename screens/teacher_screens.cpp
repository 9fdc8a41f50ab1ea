/*
 * Registers factories for the settings menu and the message editor, building neither until it is
 * loaded.
 */
#include "screens/all_screens.h"
#include "screens/message_editor.h"
#include "screens/settings_menu.h"

namespace Screens {

void RegisterTeacherScreens() {
    Toolkit::RegisterScreen(kSettingsMenu, [] { return new SettingsMenu; });
    Toolkit::RegisterScreen(kMessageEditor, [] { return new MessageEditor; });
}

} // namespace Screens
