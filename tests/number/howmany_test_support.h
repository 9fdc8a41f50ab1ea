#pragma once
// What the how-many drill tests share: the drill's section of kazu.ini, a stand-in for the
// number menu, finding controls by their names, and the grade line the drills write.

#include "drill/grade_record.h"
#include "settings/settings_state.h"
#include "support/test_support.h"
#include "toolkit/play_wave.h"
#include "toolkit/screen.h"

#include <QTest>
#include <functional>

namespace TestSupport {

// The number menu: these tests only see whether it was shown.
class FakeMenu : public Toolkit::Screen {
public:
    FakeMenu() : Toolkit::Screen(QStringLiteral("かず")) { SetClientSizeTwips(3000, 1500); }
};

inline void RegisterFakeMenu() {
    Toolkit::RegisterScreen(QStringLiteral("かず"), [] { return new FakeMenu; });
}

// Section index of kazu.ini with its title, Xmin and Xmax; the others stay as shipped or empty.
inline void SetKazuSection(int index, const QString& title, const QString& xmin,
                           const QString& xmax) {
    auto& sections = Module1::KazuSections;
    if (sections.size() < 5) {
        sections.resize(5);
    }
    sections[static_cast<std::size_t>(index)] = Module1::IniSection{
        QStringLiteral("kazu%1").arg(index),
        3,
        {QStringLiteral("title"), QStringLiteral("Xmin"), QStringLiteral("Xmax")},
        {title, xmin, xmax}};
}

template <class T> T* Child(QWidget* screen, const QString& name) {
    T* child = screen->findChild<T*>(name);
    if (child == nullptr) {
        qFatal("no control %s", qUtf8Printable(name));
    }
    return child;
}

// One text line as seiseki.txt holds it: 10-26-2003 widened to 15, the title to 25, TAB, text.
inline QByteArray GradeLine(const QString& title, const QString& text) {
    return Cp932(QStringLiteral("10-26-2003     ") +
                 title.leftJustified(25, QLatin1Char(' '), true) + QLatin1Char('\t') + text +
                 QStringLiteral("\r\n"));
}

// While alive, PlayWave records into calls and runs onPlay (the screen's state at each sound).
class RecordedSounds {
public:
    RecordedSounds() {
        Module1::SetPlayWaveHook([this](const QString& folder, const QString& name) {
            folders.append(folder);
            if (onPlay) {
                onPlay(name);
            }
            names.append(name);
        });
    }
    ~RecordedSounds() { Module1::SetPlayWaveHook(nullptr); }
    QStringList folders;
    QStringList names;
    std::function<void(const QString&)> onPlay;
};

} // namespace TestSupport
