#include "arithmetic/arithmetic_menu.h"
#include "arithmetic/card_drill.h"
#include "arithmetic/worksheet_drill.h"
#include "screens/all_screens.h"

namespace Arithmetic {
void RegisterArithmeticScreens() {
    RegisterWorksheetScreens();
    RegisterMenuScreens();
    RegisterCardScreens();
}
} // namespace Arithmetic
