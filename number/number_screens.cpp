#include "number/counting_game.h"
#include "number/howmany_buttons.h"
#include "number/howmany_typed.h"
#include "number/number_menu.h"
#include "screens/all_screens.h"

namespace Number {

void RegisterNumberScreens() {
    Toolkit::RegisterScreen(kNumberMenu, [] { return new NumberMenu; });
    Toolkit::RegisterScreen(kCountingGame, [] { return new CountingGame; });
    Toolkit::RegisterScreen(kHowManyButtonsLined,
                            [] { return new HowManyButtons(LinedButtonsDesign()); });
    Toolkit::RegisterScreen(kHowManyButtonsRandom,
                            [] { return new HowManyButtons(RandomButtonsDesign()); });
    Toolkit::RegisterScreen(kHowManyTypedLined,
                            [] { return new HowManyTyped(LinedTypedDesign()); });
    Toolkit::RegisterScreen(kHowManyTypedRandom,
                            [] { return new HowManyTyped(RandomTypedDesign()); });
}

} // namespace Number
