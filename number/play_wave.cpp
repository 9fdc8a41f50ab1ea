#include "number/play_wave.h"

#include "settings/data_folder.h"
#include "settings/settings_state.h"

#include <QFile>
#include <memory>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <vector>

namespace Module1 {

namespace {

PlayWaveHook& Hook() {
    static PlayWaveHook hook;
    return hook;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct PulseCloser {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;
using PulseStream = std::unique_ptr<pa_simple, PulseCloser>;

// Reads the whole file as 16-bit samples, interleaved. Empty when it cannot be decoded.
std::vector<short> Decode(const QString& path, SF_INFO& info) {
    info = {};
    const QByteArray native = QFile::encodeName(path);
    SoundFile file(sf_open(native.constData(), SFM_READ, &info));
    if (!file || info.channels <= 0 || info.samplerate <= 0 || info.frames <= 0) {
        return {};
    }
    // More than ten minutes of sound is no cue of this program; refuse rather than allocate.
    constexpr sf_count_t kMaxFrames = sf_count_t{48000} * 600;
    if (info.frames > kMaxFrames || info.channels > static_cast<int>(PA_CHANNELS_MAX)) {
        return {};
    }
    std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_short(file.get(), samples.data(), info.frames);
    if (read <= 0) {
        return {};
    }
    samples.resize(static_cast<std::size_t>(read * info.channels));
    return samples;
}

void Play(const std::vector<short>& samples, const SF_INFO& info) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(info.samplerate);
    spec.channels = static_cast<std::uint8_t>(info.channels);
    if (pa_sample_spec_valid(&spec) == 0) {
        return;
    }
    int error = 0;
    PulseStream stream(pa_simple_new(nullptr, "sansu", PA_STREAM_PLAYBACK, nullptr, "sound cue",
                                     &spec, nullptr, nullptr, &error));
    if (!stream) {
        return;
    }
    if (pa_simple_write(stream.get(), samples.data(), samples.size() * sizeof(short), &error) < 0) {
        return;
    }
    pa_simple_drain(stream.get(), &error);
}

} // namespace

void SetPlayWaveHook(PlayWaveHook hook) {
    Hook() = std::move(hook);
}

QString SoundFolder() {
    return ShippedDataDir() + QStringLiteral("sound/");
}

void PlayWave(const QString& folder, const QString& name) {
    if (Hook()) {
        Hook()(folder, name);
        return;
    }
    SF_INFO info;
    const std::vector<short> samples = Decode(folder + name, info);
    if (!samples.empty()) {
        Play(samples, info);
    }
}

} // namespace Module1
