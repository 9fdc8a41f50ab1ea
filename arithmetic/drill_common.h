#pragma once
// What the card and worksheet drills share beyond the core's answer rule: the layout scale,
// the screens of each kind, and leaving a drill.

#include <QString>
#include <cstdint>

namespace Toolkit {
class Screen;
}

namespace Arithmetic {

// 80 on a screen exactly 800 pixels wide, 100 on any other.
int DrillScalePercent();

// The menu, card and worksheet screen of a kind code (1 to 4); empty for any other code.
QString MenuScreenOfKind(std::int16_t kindCode);
QString CardScreenOfKind(std::int16_t kindCode);
QString WorksheetScreenOfKind(std::int16_t kindCode);

// The kind code of the chosen set (row 0 of SetParams for CurrentSet).
std::int16_t CurrentKindCode();

// Back to the menu of the current kind: shows it, appends the score line when the drill was
// finished, and unloads the drill screen.
void LeaveDrill(Toolkit::Screen* drill, bool finished);

} // namespace Arithmetic
