#include "arithmetic/arithmetic_screens.h"
#include "arithmetic/arithmetic_menu.h"
#include "arithmetic/card_drill.h"
#include "arithmetic/squares_drill.h"
#include "arithmetic/worksheet_drill.h"

namespace Arithmetic {
void RegisterArithmeticScreens() {
    RegisterWorksheetScreens();
    RegisterMenuScreens();
    RegisterCardScreens();
    RegisterSquaresScreen();
}
} // namespace Arithmetic
