#include "drill/random_source.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace Module1 {

namespace {

// splitmix64: a 64-bit state stepped by the golden-ratio increment and read through a strong
// finaliser. It is tiny, passes the usual statistical batteries, and, unlike the multiplicative
// generators of old BASIC runtimes, tolerates arbitrary state changes such as the clock being
// folded in before every draw: any state gives a well-mixed output.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

std::uint64_t Finalise(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t& State() {
    static std::uint64_t state = kGolden;
    return state;
}

DrawHook& Hook() {
    static DrawHook hook;
    return hook;
}

bool& Repeatable() {
    static bool repeatable = false;
    return repeatable;
}

ClockSource& Clock() {
    static ClockSource clock;
    return clock;
}

std::uint64_t ClockTicks() {
    if (const ClockSource& clock = Clock()) {
        return clock();
    }
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

float Rnd() {
    if (DrawHook& hook = Hook()) {
        return hook();
    }
    // The clock is xor-ed into the running state, which then steps on: two draws in the same
    // clock tick still see different states.
    std::uint64_t& state = State();
    state = (Repeatable() ? state : state ^ ClockTicks()) + kGolden;
    // The top 24 bits fill a float's mantissa exactly, so r is uniform on [0, 1) and never 1.
    constexpr float kScale = 1.0f / 16777216.0f;
    return static_cast<float>(Finalise(state) >> 40) * kScale;
}

std::int32_t RandomBetween(std::int32_t min, std::int32_t max) {
    const float r = Rnd();
    const float span = static_cast<float>(std::int64_t{max} - min + 1);
    const auto value = static_cast<std::int64_t>(std::floor(span * r + static_cast<float>(min)));
    // Rounding of a single-precision sum near a large bound can land one past it (for instance
    // 32767 + 0.99999994f is 32768.0f); the value is kept between the bounds so that it always
    // fits the caller's 16-bit operand.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::min(min, max), std::max(min, max)));
}

RepeatableDraws::RepeatableDraws(std::uint64_t seed) : saved_(State()), wasActive_(Repeatable()) {
    State() = Finalise(seed ^ kGolden);
    Repeatable() = true;
}

RepeatableDraws::~RepeatableDraws() {
    State() = saved_;
    Repeatable() = wasActive_;
}

void SetDrawsForTesting(DrawHook hook) {
    Hook() = std::move(hook);
}

void SetClockForTesting(ClockSource clock) {
    Clock() = std::move(clock);
}

} // namespace Module1
