#pragma once
// かず: the menu of the number drills. Five numbered buttons, each beside the title of the
// problem set that drives its drill; the menu is made afresh whenever it is shown and goes away
// as soon as a drill opens or the child goes back.

#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <array>

namespace Number {

class NumberMenu : public Toolkit::Screen {
    Q_OBJECT
public:
    static constexpr int kDrills = 5;
    static constexpr int kPictures = 5;

    NumberMenu();
    void FormLoad() override;

    // The screen each drill button opens, by button index.
    static QString DrillScreen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OpenDrill(int index);
    void GoBack();
    void Scold();

    std::array<Toolkit::CommandButton*, kDrills> drillButtons_{}; // Command2
    std::array<QLabel*, kDrills> drillTitles_{};                  // Label5
    std::array<Toolkit::ImageBox*, kPictures> drillPictures_{};   // Image1
};

} // namespace Number
