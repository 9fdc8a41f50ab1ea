#include "editors/editor_screens.h"
#include "editors/arithmetic_editor.h"
#include "editors/class_list_editor.h"
#include "editors/message_editor.h"
#include "editors/number_editor.h"
#include "toolkit/screen_names.h"

namespace Editors {

void RegisterEditorScreens() {
    for (const ArithmeticFamily& family : kArithmeticFamilies) {
        Toolkit::RegisterScreen(family.kind->editorName.toString(),
                                [&family] { return new ArithmeticEditor(family); });
    }
    Toolkit::RegisterScreen(Toolkit::kNumberEditor, [] { return new NumberEditor; });
    Toolkit::RegisterScreen(Toolkit::kMessageEditor, [] { return new MessageEditor; });
    Toolkit::RegisterScreen(Toolkit::kClassListEditor, [] { return new ClassListEditor; });
}

} // namespace Editors
