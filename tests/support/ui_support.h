#pragma once
// Helpers for screen tests: recorded message boxes, skipped pauses, a fake screen size.
// Header-only so that core tests need not link the widgets.

#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/test_seams.h"

#include <QApplication>
#include <QStyleFactory>
#include <deque>
#include <vector>

namespace TestSupport {

// Records every message box and answers from a queue (OK, or No for a Yes/No box, once empty).
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        Toolkit::SetMessageBoxAnswererForTesting([this](const Toolkit::MessageBoxCall& call) {
            calls.push_back(call);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return call.style == Toolkit::MsgStyle::InfoYesNo ? Toolkit::kMsgNo : Toolkit::kMsgOk;
        });
    }
    ~MessageBoxRecorder() { Toolkit::SetMessageBoxAnswererForTesting(nullptr); }
    std::vector<Toolkit::MessageBoxCall> calls;
    std::deque<int> answers;
};

// Pauses return at once and are recorded.
class SkippedPauses {
public:
    SkippedPauses() {
        Toolkit::SetSleepForTesting([this](int ms) { pauses.push_back(ms); });
    }
    ~SkippedPauses() { Toolkit::SetSleepForTesting(nullptr); }
    std::vector<int> pauses;
};

class FakeScreen {
public:
    // px in logical pixels; ratio is the scale the program is drawn at.
    explicit FakeScreen(QSize px, double ratio = 1.0) {
        Toolkit::SetScreenSizeForTesting(px, ratio);
    }
    ~FakeScreen() { Toolkit::SetScreenSizeForTesting({}); }
};

// The same style as the program, so colours read back as designed.
inline void UseProgramStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace TestSupport
