#include "arithmetic/worksheet_drill.h"
#include "screens/all_screens.h"

namespace Arithmetic {
void RegisterArithmeticScreens() {
    RegisterWorksheetScreens();
}
} // namespace Arithmetic
