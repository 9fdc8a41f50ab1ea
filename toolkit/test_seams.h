#pragma once
// Every seam through which tests stand in for the world, in one place and named alike. Each
// takes an empty value to go back to the real thing; ResetTestSeams does that for all of them.
// The core's own seams (draws, clock, today, the answer clock) are declared beside their code in
// drill/ and records/ and are reset with Module1.

#include "drill/random_source.h"
#include "records/answer_record.h"
#include "records/grade_record.h"
#include "toolkit/message_box.h"
#include "toolkit/play_wave.h"

#include <QRect>
#include <QSize>
#include <functional>

namespace Toolkit {
// What PlayWave would play, recorded instead of played.
void SetSoundForTesting(PlayWaveHook hook);
// Pauses: while set, Sleep calls this instead.
void SetSleepForTesting(std::function<void(int)> hook);
// Another screen size; an empty size goes back to the real screen.
void SetScreenSizeForTesting(QSize sizePx, double pixelRatio = 1.0);
// Panels: the area left to windows; an empty rectangle goes back to the whole (pretended or
// real) screen's own.
void SetAvailableAreaForTesting(QRect areaPx);
// The end of the program, observed instead of done.
void SetEndOfProgramForTesting(std::function<void()> hook);
// Message boxes answered without being shown.
void SetMessageBoxAnswererForTesting(MessageBoxAnswerer answerer);
// The clock the idle watch reads (toolkit/idle_watch.h), in milliseconds.
void SetIdleClockForTesting(std::function<qint64()> clock);
// A library that is not installed: while set, OpenLibrary fails for this soname.
void SetMissingLibraryForTesting(const char* soname);

// Every seam above and the core's back to the real thing.
void ResetTestSeams();

// Resets every seam when it goes, so that no test leaks a stand-in into the next.
class ScopedTestSeams {
public:
    ScopedTestSeams() = default;
    ScopedTestSeams(const ScopedTestSeams&) = delete;
    ScopedTestSeams& operator=(const ScopedTestSeams&) = delete;
    ~ScopedTestSeams() { ResetTestSeams(); }
};
} // namespace Toolkit
