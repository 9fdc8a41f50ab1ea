#include "number/number_screens.h"
#include "number/counting_game.h"
#include "number/howmany_buttons.h"
#include "number/howmany_typed.h"
#include "number/number_menu.h"
#include "toolkit/screen_names.h"

namespace Number {

void RegisterNumberScreens() {
    Toolkit::RegisterScreen(Toolkit::kNumberMenu, [] { return new NumberMenu; });
    Toolkit::RegisterScreen(Toolkit::kCountingGame, [] { return new CountingGame; });
    Toolkit::RegisterScreen(Toolkit::kHowManyButtonsLined,
                            [] { return new HowManyButtons(LinedButtonsDesign()); });
    Toolkit::RegisterScreen(Toolkit::kHowManyButtonsRandom,
                            [] { return new HowManyButtons(RandomButtonsDesign()); });
    Toolkit::RegisterScreen(Toolkit::kHowManyTypedLined,
                            [] { return new HowManyTyped(LinedTypedDesign()); });
    Toolkit::RegisterScreen(Toolkit::kHowManyTypedRandom,
                            [] { return new HowManyTyped(RandomTypedDesign()); });
}

} // namespace Number
