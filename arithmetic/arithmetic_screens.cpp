#include "arithmetic/arithmetic_menu.h"
#include "arithmetic/card_drill.h"
#include "screens/all_screens.h"

namespace Arithmetic {
void RegisterArithmeticScreens() {
    RegisterMenuScreens();
    RegisterCardScreens();
}
} // namespace Arithmetic
