#pragma once
// Synchronous playback of a wave file: returns when the sound has finished. A missing or
// unplayable file, no sound library or no sound server is silent and never reported. A server
// that does not answer is waited for about a second and a half, then left alone for a minute.

#include <QString>
#include <functional>

namespace Module1 {

// Plays folder + name (no separator added); callers pass AppDir + "sound/" as folder.
void PlayWave(const QString& folder, const QString& name);

// The shipped sound folder: ShippedDataDir() + "sound/".
QString SoundFolder();

// Tests record what would be played instead of playing it (SetSoundForTesting).
using PlayWaveHook = std::function<void(const QString& folder, const QString& name)>;

} // namespace Module1
