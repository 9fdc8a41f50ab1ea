#include "toolkit/test_seams.h"

#include "toolkit/idle_watch.h"

namespace Toolkit {

void ResetTestSeams() {
    Module1::SetDrawsForTesting(nullptr);
    Module1::SetClockForTesting(nullptr);
    Module1::SetTodayForTesting({});
    Module1::SetAnswerClockForTesting(nullptr);
    Toolkit::SetSoundForTesting(nullptr);
    SetSleepForTesting(nullptr);
    SetScreenSizeForTesting({});
    SetAvailableAreaForTesting({});
    SetEndOfProgramForTesting(nullptr);
    SetMessageBoxAnswererForTesting(nullptr);
    SetIdleClockForTesting(nullptr);
    SetMissingLibraryForTesting(nullptr);
}

} // namespace Toolkit
