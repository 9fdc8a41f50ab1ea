#pragma once
// Text-to-number conversions, each written once and used by every screen, and the percentage by
// which the drill screens scale their design.

#include <QString>
#include <cstdint>
#include <optional>

namespace Module1 {

// A decimal text (blanks around it allowed, optional sign, optional fraction) to the nearest
// 16-bit integer, halves to even. nullopt when the text is no number or the value leaves the
// 16-bit signed range.
std::optional<std::int16_t> ToInt16(const QString& text);

// The leading number of a text: leading blanks skipped, then an optional sign, digits and an
// optional fraction; whatever follows is ignored. A text without a leading number gives 0.
double LeadingNumber(const QString& text);

// True when the text has a leading number at all (after leading blanks).
bool HasLeadingNumber(const QString& text);

// The drill answer rule's reading: the text must begin with an ASCII digit and read as a
// decimal number as a whole (digits, an optional fraction, blanks after it). nullopt otherwise.
std::optional<double> AnswerNumber(const QString& text);

// floor(value * percent / 100): product in 32-bit integers, division in floating point. The
// drill screens scale their design by it.
double PercentOf(std::int32_t value, std::int16_t percent);

} // namespace Module1
