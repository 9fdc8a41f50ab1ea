#include "screens/all_screens.h"

namespace Screens {

void RegisterAllScreens() {
    RegisterStartScreens();
    RegisterTeacherScreens();
    Arithmetic::RegisterArithmeticScreens();
    Number::RegisterNumberScreens();
    Editors::RegisterEditorScreens();
}

} // namespace Screens
