#include "screens/start_screen.h"

#include "drill/sheet.h"
#include "screens/all_screens.h"
#include "screens/platform.h"
#include "settings/settings_state.h"
#include "settings/startup.h"

namespace Screens {

StartScreen::StartScreen() : Toolkit::Screen(kStartScreen) {
    setWindowTitle(QStringLiteral("ふもりんさんすう"));
    SetClientSizeTwips(9510, 6840);
}

void StartScreen::FormLoad() {
    Module1::SetAppDir(Toolkit::ExecutableDir());
    Module1::GenError = 0;
    Module1::LoadMessageSettings();
    FormActivate();
    Module1::LoadDrillSettings();
}

void StartScreen::FormActivate() {
    Module1::ScreenWidthPx = Module1::ScreenWidthFromTwips(Toolkit::ScreenWidthTwips(),
                                                           Toolkit::TwipsPerPixelX());
}

void StartScreen::ClosedByCloseBox() { Toolkit::EndProgram(); }

void RegisterStartScreens() {
    Toolkit::RegisterScreen(kStartScreen, [] { return new StartScreen; });
}

} // namespace Screens
