#pragma once
// The four arithmetic menus (たしざん, ひきざん, かんけい, かけざん): the child picks one of the
// kind's five problem sets and the card or worksheet drill; the menu generates the ten problems
// and opens the drill, or reports a set that cannot be used.

#include "arithmetic/drill_common.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/screen.h"

#include <array>
#include <cstdint>

class QLabel;

namespace Toolkit {
class ClickLabel;
class CommandButton;
class ImageBox;
} // namespace Toolkit

namespace Arithmetic {

// What differs between the four menus: the kind's row, one menu per row.
using MenuKind = Module1::DrillKind;

// Label5 text and Command2 face colours (0x00BBGGRR) of the chosen set and of the others.
inline constexpr Toolkit::BgrColor kChosenTitleBgr = Toolkit::kMagenta;
inline constexpr Toolkit::BgrColor kOtherTitleBgr = Toolkit::kSoftBlue;
inline constexpr Toolkit::BgrColor kChosenFaceBgr = Toolkit::kPaleBlue;
inline constexpr Toolkit::BgrColor kOtherFaceBgr = Toolkit::kLightGrey;

class ArithmeticMenu : public Toolkit::Screen {
    Q_OBJECT
public:
    explicit ArithmeticMenu(const MenuKind& kind);

    void FormLoad() override;

    // Whether set 1 to 5 was read whole from the kind's settings (five sections, eight entries,
    // every number a 16-bit integer; the swap flag may lack for kinds that never swap).
    bool SetIsUsable(int set) const { return usable_.at(static_cast<std::size_t>(set)); }

private:
    enum class Drill { Card, Worksheet, Squares };

    void BuildControls();
    void BuildSetRows();
    void ChooseSet(int index);
    void StartDrill(Drill drill);
    void BuildSquaresButtons(const DesignBox& squaresBox, const DesignBox& firstSize);
    void ChooseSize(std::size_t index);
    void ReportGenerationError();
    void ReportUnusableSet();
    void BackToStart();
    void Scold();

    MenuKind kind_;
    std::array<Toolkit::CommandButton*, Module1::kSetCount> setButtons_{}; // Command2(0..4)
    std::array<QLabel*, Module1::kSetCount> setTitleLabels_{};             // Label5(0..4)
    std::array<bool, Module1::kSetCount + 1> usable_{}; // index 0 unused, like SetTitles
    // The hundred-square drill's sizes (100, 64, 25), for the kinds that have it.
    std::array<Toolkit::CommandButton*, 3> sizeButtons_{}; // Command_size(0..2)
    std::size_t chosenSize_ = 0;
};

// Registers the four menu screens.

} // namespace Arithmetic
