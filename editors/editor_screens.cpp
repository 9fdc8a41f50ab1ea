#include "screens/all_screens.h"

namespace Editors {
void RegisterEditorScreens() {}
} // namespace Editors
