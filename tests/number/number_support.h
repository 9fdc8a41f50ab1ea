#pragma once
// Helpers for the number screens' tests: kazu.ini in memory and one log of the sounds and pauses
// in the order they happen.

#include "settings/settings_state.h"
#include "toolkit/platform.h"
#include "toolkit/play_wave.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <functional>
#include <vector>

namespace NumberTest {

struct KazuSet {
    QString title;
    QString xMin;
    QString xMax;
};

// KazuSections as loaded from a kazu.ini holding these sets, in order.
inline void SetKazu(const std::vector<KazuSet>& sets) {
    Module1::KazuSections.clear();
    int n = 0;
    for (const KazuSet& s : sets) {
        Module1::IniSection section;
        section.name = QStringLiteral("kazu%1").arg(++n);
        section.keys = {QStringLiteral("title"), QStringLiteral("xmin"), QStringLiteral("xmax")};
        section.values = {s.title, s.xMin, s.xMax};
        section.count = 3;
        Module1::KazuSections.push_back(section);
    }
}

// While alive: PlayWave and the pauses do nothing but append to `events`: a sound as its file
// name, a pause as its length ("150", "800"). onPause runs inside each pause, while the screen
// is blocked in it.
class SoundAndPauseLog {
public:
    SoundAndPauseLog() {
        Module1::SetPlayWaveHook([this](const QString& folder, const QString& name) {
            folders.push_back(folder);
            events << name;
        });
        Toolkit::SetSleepHook([this](int ms) {
            events << QString::number(ms);
            if (onPause) {
                onPause(ms);
            }
        });
    }
    ~SoundAndPauseLog() {
        Module1::SetPlayWaveHook(nullptr);
        Toolkit::SetSleepHook(nullptr);
    }
    QStringList events;
    QStringList folders;
    std::function<void(int)> onPause;
};

// The nine 150 ms pauses of one picture move.
inline QStringList Move() {
    QStringList steps;
    for (int i = 0; i < 9; ++i) {
        steps << QStringLiteral("150");
    }
    return steps;
}

// The ten number captions Label1(0..9) over the slots: each text fits its label, and each stands
// apart from the next, so that "９" and "10" cannot be read as 910. Empty when all is well.
inline QString NumberCaptionsCrowded(QWidget* screen) {
    int previousRight = -1;
    for (int i = 0; i < 10; ++i) {
        auto* label = screen->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i));
        if (!label) {
            return QStringLiteral("no Label1(%1)").arg(i);
        }
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
        if (width > label->width()) {
            return QStringLiteral("%1 is clipped").arg(label->text());
        }
        const int left = label->geometry().center().x() - width / 2;
        if (left - previousRight < 4) {
            return QStringLiteral("%1 runs into the number before it").arg(label->text());
        }
        previousRight = left + width;
    }
    return {};
}

} // namespace NumberTest
