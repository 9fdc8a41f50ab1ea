#include "screens/all_screens.h"

namespace Screens {
void RegisterTeacherScreens() {}
} // namespace Screens
