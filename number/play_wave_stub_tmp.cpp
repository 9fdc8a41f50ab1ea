#include "number/play_wave.h"
#include "settings/settings_state.h"
namespace Module1 {
namespace {
PlayWaveHook& Hook() { static PlayWaveHook h; return h; }
}
void SetPlayWaveHook(PlayWaveHook hook) { Hook() = std::move(hook); }
QString SoundFolder() { return AppDir + QStringLiteral("sound/"); }
void PlayWave(const QString& folder, const QString& name) { if (Hook()) Hook()(folder, name); }
} // namespace Module1
