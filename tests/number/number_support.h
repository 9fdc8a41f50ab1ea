#pragma once
// Helpers for the number screens' tests: kazu.ini in memory and one log of the sounds and pauses
// in the order they happen.

#include "settings/settings_state.h"
#include "toolkit/platform.h"
#include "toolkit/play_wave.h"
#include "toolkit/test_seams.h"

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

// Section `index` of kazu.ini (kazu1 for index 0) holding one set.
inline Module1::IniSection KazuSection(int index, const QString& title, const QString& xMin,
                                       const QString& xMax) {
    Module1::IniSection section;
    section.name = QStringLiteral("kazu%1").arg(index + 1);
    section.keys = {QStringLiteral("title"), QStringLiteral("xmin"), QStringLiteral("xmax")};
    section.values = {title, xMin, xMax};
    section.count = 3;
    return section;
}

// KazuSections as loaded from a kazu.ini holding these sets, in order.
inline void SetKazu(const std::vector<KazuSet>& sets) {
    Module1::KazuSections.clear();
    for (const KazuSet& s : sets) {
        const int index = static_cast<int>(Module1::KazuSections.size());
        Module1::KazuSections.push_back(KazuSection(index, s.title, s.xMin, s.xMax));
    }
}

// Section index of kazu.ini holds this set; the others stay as they are, or empty.
inline void SetKazuSection(int index, const QString& title, const QString& xMin,
                           const QString& xMax) {
    auto& sections = Module1::KazuSections;
    if (sections.size() < 5) {
        sections.resize(5);
    }
    sections[static_cast<std::size_t>(index)] = KazuSection(index, title, xMin, xMax);
}

// While alive, PlayWave does nothing but log: each sound's file name joins `names` and
// `events` (onPlay runs first: the screen's state at each sound). With Pauses::Logged the
// pauses do nothing but join `events` as their lengths ("150", "800"); onPause runs inside
// each, while the screen is blocked in it.
class SoundLog {
public:
    enum class Pauses { Untouched, Logged };
    explicit SoundLog(Pauses pauses = Pauses::Untouched) : pauses_(pauses) {
        Toolkit::SetSoundForTesting([this](const QString& folder, const QString& name) {
            folders << folder;
            if (onPlay) {
                onPlay(name);
            }
            names << name;
            events << name;
        });
        if (pauses_ == Pauses::Logged) {
            Toolkit::SetSleepForTesting([this](int ms) {
                events << QString::number(ms);
                if (onPause) {
                    onPause(ms);
                }
            });
        }
    }
    ~SoundLog() {
        Toolkit::SetSoundForTesting(nullptr);
        if (pauses_ == Pauses::Logged) {
            Toolkit::SetSleepForTesting(nullptr);
        }
    }
    QStringList names;
    QStringList events;
    QStringList folders;
    std::function<void(const QString&)> onPlay;
    std::function<void(int)> onPause;

private:
    Pauses pauses_;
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
