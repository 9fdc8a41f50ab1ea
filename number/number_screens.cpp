#include "number/counting_game.h"
#include "number/number_menu.h"
#include "screens/all_screens.h"

namespace Number {

void RegisterNumberScreens() {
    Toolkit::RegisterScreen(kNumberMenu, [] { return new NumberMenu; });
    Toolkit::RegisterScreen(kCountingGame, [] { return new CountingGame; });
}

} // namespace Number
