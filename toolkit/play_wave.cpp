#include "toolkit/play_wave.h"

#include "settings/data_folder.h"
#include "settings/settings_state.h"
#include "toolkit/shared_library.h"
#include "toolkit/test_seams.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Toolkit {

namespace {

using Clock = std::chrono::steady_clock;

// The window waits for a sound no longer than the sound lasts and this grace, in which the
// server must also take the connection and the stream.
constexpr auto kGrace = std::chrono::milliseconds(750);
// A server that took the connection and did not answer in the grace is not asked again while
// a child waits: the sounds are silent, and at most every kProbeRest a sound asks it again on
// a thread of its own, waiting kProbeWait for its answer.
constexpr auto kProbeRest = std::chrono::seconds(3);
constexpr auto kProbeWait = std::chrono::seconds(5);
// The cues last about a second. A longer sound is cut here, and a rate below kMinRate, which
// no real sound file has, is refused: 60 frames at 1 Hz would block for a minute.
constexpr int kMaxSeconds = 10;
constexpr int kMinRate = 4000;
constexpr sf_count_t kChunkFrames = 4096;

PlayWaveHook& Hook() {
    static PlayWaveHook hook;
    return hook;
}

// Shared with the asking thread, which may outlive every other static at the program's end:
// plain atomics only.
std::atomic<bool> gServerHung{false};
std::atomic<bool> gAsking{false};
std::atomic<Clock::rep> gLastTryEnded{0};

void NoteTryEnded() {
    gLastTryEnded = Clock::now().time_since_epoch().count();
}

struct Sndfile {
    decltype(&sf_open_fd) open_fd = nullptr;
    decltype(&sf_readf_short) readf_short = nullptr;
    decltype(&sf_close) close = nullptr;
};

struct Pulse {
    decltype(&pa_mainloop_new) mainloop_new = nullptr;
    decltype(&pa_mainloop_free) mainloop_free = nullptr;
    decltype(&pa_mainloop_get_api) mainloop_get_api = nullptr;
    decltype(&pa_mainloop_prepare) mainloop_prepare = nullptr;
    decltype(&pa_mainloop_poll) mainloop_poll = nullptr;
    decltype(&pa_mainloop_dispatch) mainloop_dispatch = nullptr;
    decltype(&pa_context_new) context_new = nullptr;
    decltype(&pa_context_connect) context_connect = nullptr;
    decltype(&pa_context_get_state) context_get_state = nullptr;
    decltype(&pa_context_disconnect) context_disconnect = nullptr;
    decltype(&pa_context_unref) context_unref = nullptr;
    decltype(&pa_stream_new) stream_new = nullptr;
    decltype(&pa_stream_connect_playback) stream_connect_playback = nullptr;
    decltype(&pa_stream_get_state) stream_get_state = nullptr;
    decltype(&pa_stream_writable_size) stream_writable_size = nullptr;
    decltype(&pa_stream_write) stream_write = nullptr;
    decltype(&pa_stream_drain) stream_drain = nullptr;
    decltype(&pa_stream_disconnect) stream_disconnect = nullptr;
    decltype(&pa_stream_unref) stream_unref = nullptr;
    decltype(&pa_operation_get_state) operation_get_state = nullptr;
    decltype(&pa_operation_unref) operation_unref = nullptr;
    decltype(&pa_sample_spec_valid) sample_spec_valid = nullptr;
};

bool ResolveSndfile(void* lib, Sndfile& f) {
    return Toolkit::Resolve(lib, "sf_open_fd", f.open_fd) &&
           Toolkit::Resolve(lib, "sf_readf_short", f.readf_short) &&
           Toolkit::Resolve(lib, "sf_close", f.close);
}

bool ResolvePulse(void* lib, Pulse& p) {
    return Toolkit::Resolve(lib, "pa_mainloop_new", p.mainloop_new) &&
           Toolkit::Resolve(lib, "pa_mainloop_free", p.mainloop_free) &&
           Toolkit::Resolve(lib, "pa_mainloop_get_api", p.mainloop_get_api) &&
           Toolkit::Resolve(lib, "pa_mainloop_prepare", p.mainloop_prepare) &&
           Toolkit::Resolve(lib, "pa_mainloop_poll", p.mainloop_poll) &&
           Toolkit::Resolve(lib, "pa_mainloop_dispatch", p.mainloop_dispatch) &&
           Toolkit::Resolve(lib, "pa_context_new", p.context_new) &&
           Toolkit::Resolve(lib, "pa_context_connect", p.context_connect) &&
           Toolkit::Resolve(lib, "pa_context_get_state", p.context_get_state) &&
           Toolkit::Resolve(lib, "pa_context_disconnect", p.context_disconnect) &&
           Toolkit::Resolve(lib, "pa_context_unref", p.context_unref) &&
           Toolkit::Resolve(lib, "pa_stream_new", p.stream_new) &&
           Toolkit::Resolve(lib, "pa_stream_connect_playback", p.stream_connect_playback) &&
           Toolkit::Resolve(lib, "pa_stream_get_state", p.stream_get_state) &&
           Toolkit::Resolve(lib, "pa_stream_writable_size", p.stream_writable_size) &&
           Toolkit::Resolve(lib, "pa_stream_write", p.stream_write) &&
           Toolkit::Resolve(lib, "pa_stream_drain", p.stream_drain) &&
           Toolkit::Resolve(lib, "pa_stream_disconnect", p.stream_disconnect) &&
           Toolkit::Resolve(lib, "pa_stream_unref", p.stream_unref) &&
           Toolkit::Resolve(lib, "pa_operation_get_state", p.operation_get_state) &&
           Toolkit::Resolve(lib, "pa_operation_unref", p.operation_unref) &&
           Toolkit::Resolve(lib, "pa_sample_spec_valid", p.sample_spec_valid);
}

// Null when the library or one of its functions is missing; then every sound is silent.
const Sndfile* SndfileLibrary() {
    return Toolkit::LoadFunctions<Sndfile>("libsndfile.so.1", ResolveSndfile);
}

const Pulse* PulseLibrary() {
    return Toolkit::LoadFunctions<Pulse>("libpulse.so.0", ResolvePulse);
}

// An open, decodable sound file; read in chunks, never whole.
class SoundFile {
public:
    SoundFile(const Sndfile& sf, const QString& path) : sf_(sf) {
        // Only a regular file: a FIFO in its place would block open() or the reads for good.
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        file_ = sf_.open_fd(fd, SFM_READ, &info_, SF_TRUE);
        if (file_ == nullptr) {
            return;
        }
        if (info_.channels <= 0 || info_.channels > static_cast<int>(PA_CHANNELS_MAX) ||
            info_.samplerate < kMinRate || info_.samplerate > static_cast<int>(PA_RATE_MAX) ||
            info_.frames <= 0) {
            sf_.close(file_);
            file_ = nullptr;
            return;
        }
        framesLeft_ =
            std::min<sf_count_t>(info_.frames, sf_count_t{info_.samplerate} * kMaxSeconds);
    }
    ~SoundFile() {
        if (file_ != nullptr) {
            sf_.close(file_);
        }
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool Usable() const { return file_ != nullptr; }
    const SF_INFO& Info() const { return info_; }
    std::chrono::milliseconds Length() const {
        return std::chrono::milliseconds(framesLeft_ * 1000 / info_.samplerate);
    }
    // Up to frames frames into buffer (resized to what was read); empty at the end.
    void Read(sf_count_t frames, std::vector<short>& buffer) {
        frames = std::min(frames, framesLeft_);
        buffer.resize(static_cast<std::size_t>(frames * info_.channels));
        const sf_count_t read = frames > 0 ? sf_.readf_short(file_, buffer.data(), frames) : 0;
        framesLeft_ = read > 0 ? framesLeft_ - read : 0;
        buffer.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0) * info_.channels));
    }

private:
    const Sndfile& sf_;
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
    sf_count_t framesLeft_ = 0;
};

enum class Wait { Done, Pending, Failed, TimedOut };

// One playback connection to the sound server, driven by its own main loop with deadlines, so
// that no step can block longer than it is given.
class Playback {
public:
    explicit Playback(const Pulse& pa) : pa_(pa) {
        loop_ = pa_.mainloop_new();
        if (loop_ != nullptr) {
            context_ = pa_.context_new(pa_.mainloop_get_api(loop_), "sansu");
        }
    }
    ~Playback() {
        if (stream_ != nullptr) {
            pa_.stream_disconnect(stream_);
            pa_.stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_.context_disconnect(context_);
            pa_.context_unref(context_);
        }
        if (loop_ != nullptr) {
            pa_.mainloop_free(loop_);
        }
    }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Done once the server has taken the connection.
    Wait Connect(Clock::time_point deadline) {
        if (context_ == nullptr ||
            pa_.context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
            return Wait::Failed;
        }
        return Until(deadline, [this] { return ContextReady(); });
    }

    // TimedOut only when the server did not answer the connection or the stream in the grace.
    Wait Play(SoundFile& sound) {
        const Clock::time_point start = Clock::now();
        const Clock::time_point deadline = start + sound.Length() + kGrace;
        const Clock::time_point answered = std::min(deadline, start + kGrace);
        if (const Wait w = Connect(answered); w != Wait::Done) {
            return w;
        }
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16NE;
        spec.rate = static_cast<std::uint32_t>(sound.Info().samplerate);
        spec.channels = static_cast<std::uint8_t>(sound.Info().channels);
        if (pa_.sample_spec_valid(&spec) == 0) {
            return Wait::Failed;
        }
        stream_ = pa_.stream_new(context_, "sound cue", &spec, nullptr);
        if (stream_ == nullptr ||
            pa_.stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr,
                                        nullptr) < 0) {
            return Wait::Failed;
        }
        if (const Wait w = Until(answered, [this] { return StreamReady(); }); w != Wait::Done) {
            return w;
        }
        const std::size_t frameBytes = sizeof(short) * spec.channels;
        std::vector<short> chunk;
        for (;;) {
            const std::size_t writable = pa_.stream_writable_size(stream_);
            if (writable == static_cast<std::size_t>(-1)) {
                return Wait::Failed;
            }
            if (writable < frameBytes) {
                if (const Wait w = Step(deadline); w != Wait::Done) {
                    return w == Wait::TimedOut ? Wait::Failed : w;
                }
                continue;
            }
            sound.Read(
                std::min<sf_count_t>(kChunkFrames, static_cast<sf_count_t>(writable / frameBytes)),
                chunk);
            if (chunk.empty()) {
                break;
            }
            if (pa_.stream_write(stream_, chunk.data(), chunk.size() * sizeof(short), nullptr, 0,
                                 PA_SEEK_RELATIVE) < 0) {
                return Wait::Failed;
            }
        }
        // Returns once the server has played everything.
        pa_operation* drain = pa_.stream_drain(stream_, nullptr, nullptr);
        if (drain == nullptr) {
            return Wait::Failed;
        }
        const Wait w = Until(deadline, [this, drain] {
            return pa_.operation_get_state(drain) == PA_OPERATION_RUNNING ? Wait::Pending
                                                                          : Wait::Done;
        });
        pa_.operation_unref(drain);
        // A server that plays late is cut at the deadline but has answered.
        return w == Wait::TimedOut ? Wait::Failed : w;
    }

private:
    Wait ContextReady() const {
        switch (pa_.context_get_state(context_)) {
        case PA_CONTEXT_READY:
            return Wait::Done;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            return Wait::Failed;
        default:
            return Wait::Pending;
        }
    }
    Wait StreamReady() const {
        switch (pa_.stream_get_state(stream_)) {
        case PA_STREAM_READY:
            return Wait::Done;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            return Wait::Failed;
        default:
            return ContextReady() == Wait::Failed ? Wait::Failed : Wait::Pending;
        }
    }
    // Runs the loop while state() is pending, until the deadline.
    Wait Until(Clock::time_point deadline, const std::function<Wait()>& state) {
        for (;;) {
            if (const Wait w = state(); w != Wait::Pending) {
                return w;
            }
            if (const Wait w = Step(deadline); w != Wait::Done) {
                return w;
            }
        }
    }
    // One pass of the loop, waiting for events at most until the deadline.
    Wait Step(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return Wait::TimedOut;
        }
        if (pa_.mainloop_prepare(loop_, static_cast<int>(left.count())) < 0 ||
            pa_.mainloop_poll(loop_) < 0 || pa_.mainloop_dispatch(loop_) < 0) {
            return Wait::Failed;
        }
        return Wait::Done;
    }

    const Pulse& pa_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
};

// Asks the hung server again on a thread of its own, at most every kProbeRest; the sounds play
// again once it answers. The connection's objects are made here, where the client reads its
// configuration and the environment, so that the thread reads nothing of the main thread's.
void AskHungServer(const Pulse& pa) {
    const Clock::time_point lastEnded{Clock::duration(gLastTryEnded.load())};
    if (Clock::now() < lastEnded + kProbeRest || gAsking.exchange(true)) {
        return;
    }
    auto playback = std::make_unique<Playback>(pa);
    try {
        std::thread([playback = std::move(playback)] {
            if (playback->Connect(Clock::now() + kProbeWait) != Wait::TimedOut) {
                gServerHung = false;
            }
            NoteTryEnded();
            gAsking = false;
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: asked again at a later sound.
        NoteTryEnded();
        gAsking = false;
    }
}

} // namespace

void SetSoundForTesting(PlayWaveHook hook) {
    Hook() = std::move(hook);
}

QString SoundFolder() {
    return Module1::ShippedDataDir() + QStringLiteral("sound/");
}

void PlayWave(const QString& folder, const QString& name) {
    if (Hook()) {
        Hook()(folder, name);
        return;
    }
    const Sndfile* sf = SndfileLibrary();
    if (sf == nullptr) {
        return;
    }
    SoundFile sound(*sf, folder + name);
    const Pulse* pa = sound.Usable() ? PulseLibrary() : nullptr;
    if (pa == nullptr) {
        return;
    }
    if (gServerHung) {
        AskHungServer(*pa);
        return;
    }
    if (Playback(*pa).Play(sound) == Wait::TimedOut) {
        gServerHung = true;
        NoteTryEnded();
    }
}

} // namespace Toolkit
