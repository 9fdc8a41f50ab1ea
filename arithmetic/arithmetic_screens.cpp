#include "screens/all_screens.h"

namespace Arithmetic {
void RegisterArithmeticScreens() {}
} // namespace Arithmetic
