#include "number/move_to_slot.h"

#include "screens/geometry.h"
#include "screens/platform.h"

#include <cmath>

namespace Number {

void MoveToSlot(Toolkit::ImageBox* flying, Toolkit::ImageBox* cell, Toolkit::ImageBox* slot,
                const Toolkit::Picture& target, bool pumpEvents) {
    const double tpp = Toolkit::kTwipsPerPixel;
    double left = cell->x() * tpp;
    double top = cell->y() * tpp;
    flying->setGeometry(cell->geometry());
    flying->SetPicture(target);
    flying->show();
    flying->raise();
    // One tenth of the way per step, rounded toward minus infinity as 16-bit twips.
    const auto dy = static_cast<std::int16_t>(std::floor((top - slot->y() * tpp) / 10.0));
    const auto dx = static_cast<std::int16_t>(std::floor((left - slot->x() * tpp) / 10.0));
    cell->SetPicture(nullptr);
    for (int step = 0; step < MoveStep::kSteps; ++step) {
        left -= dx;
        top -= dy;
        flying->move(Toolkit::Px(left), Toolkit::Px(top));
        if (pumpEvents) {
            Toolkit::DoEvents();
        } else {
            flying->repaint();
        }
        Toolkit::Sleep(MoveStep::kPauseMs);
    }
    const QRect lastStep = flying->geometry();
    slot->SetPicture(target);
    flying->SetPicture(nullptr);
    flying->move(0, 0);
    // A sound usually follows and blocks the thread: show the landed picture before it plays.
    if (QWidget* parent = flying->parentWidget()) {
        parent->repaint(lastStep.united(slot->geometry()));
    }
}

} // namespace Number
