#pragma once
// The nine-step picture move of the number drills: the target flies from a grid cell toward its
// slot, nine tenths of the way in nine visible steps, then the slot shows it.

#include "screens/widgets.h"

namespace Number {

struct MoveStep {
    static constexpr int kSteps = 9;
    static constexpr int kPauseMs = 150;
};

// flying is the spare image (at rest empty and at 0, 0). pumpEvents lets pending events run
// between the steps (the counting game); the how-many drills move without it.
// Positions are read from the widgets (pixels) and stepped in design twips.
void MoveToSlot(Toolkit::ImageBox* flying, Toolkit::ImageBox* cell, Toolkit::ImageBox* slot,
                const Toolkit::Picture& target, bool pumpEvents);

} // namespace Number
