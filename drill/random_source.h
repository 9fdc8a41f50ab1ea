#pragma once
// The random source every screen draws from: re-seeded from the clock before every draw, the
// clock mixed into the running state so that draws within one clock tick still differ.

#include <cstdint>
#include <functional>

namespace Module1 {

// Re-seeds from the clock, then returns r uniform on [0, 1) in single precision.
float Rnd();

// floor((max - min + 1) * r + min) evaluated in single precision, r from Rnd().
std::int32_t RandomBetween(std::int32_t min, std::int32_t max);

// While alive, Rnd() draws a sequence fixed by the seed and leaves the clock out, so that the
// same seed gives the same problems again (printed worksheets handed to a whole class).
class RepeatableDraws {
public:
    explicit RepeatableDraws(std::uint64_t seed);
    ~RepeatableDraws();
    RepeatableDraws(const RepeatableDraws&) = delete;
    RepeatableDraws& operator=(const RepeatableDraws&) = delete;

private:
    std::uint64_t saved_;
    bool wasActive_;
};

// Tests script the draws: while a hook is set, Rnd() returns its values instead.
using DrawHook = std::function<float()>;
void SetDrawsForTesting(DrawHook hook);

// Tests may stand in for the clock that every draw folds in (ticks of any unit); an empty
// function goes back to the steady clock.
using ClockSource = std::function<std::uint64_t()>;
void SetClockForTesting(ClockSource clock);

} // namespace Module1
