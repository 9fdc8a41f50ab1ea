#include "editors/arithmetic_editor.h"
#include "editors/number_editor.h"
#include "screens/all_screens.h"

namespace Editors {

void RegisterEditorScreens() {
    for (const ArithmeticFamily& family : kArithmeticFamilies) {
        Toolkit::RegisterScreen(family.screen.toString(),
                                [&family] { return new ArithmeticEditor(family); });
    }
    Toolkit::RegisterScreen(kNumberEditor, [] { return new NumberEditor; });
}

} // namespace Editors
