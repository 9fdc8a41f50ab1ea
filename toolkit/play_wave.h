#pragma once
// Synchronous playback of a wave file: returns when the sound has finished, never later than
// the sound's length and a grace of under a second. A missing or unplayable file, no sound
// library or no sound server is silent and never reported. A server that does not answer in
// the grace is silent from then on and asked again only on a thread of its own; the sounds play
// again once it answers.

#include <QString>
#include <functional>

namespace Toolkit {

// Plays folder + name (no separator added); callers pass AppDir + "sound/" as folder.
void PlayWave(const QString& folder, const QString& name);

// The shipped sound folder: ShippedDataDir() + "sound/".
QString SoundFolder();

// Tests record what would be played instead of playing it (SetSoundForTesting).
using PlayWaveHook = std::function<void(const QString& folder, const QString& name)>;

} // namespace Toolkit
