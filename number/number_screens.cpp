#include "screens/all_screens.h"

namespace Number {
void RegisterNumberScreens() {}
} // namespace Number
