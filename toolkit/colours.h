/*
 * Holds compile-time colour values that Bgr in toolkit/geometry.cpp unpacks into a QColor when a
 * control is painted. Being inline constexpr, the constants can be included from several source
 * files and still be one object each. A plain integer converts to BgrColor silently, so a literal
 * written in the web order 0x00RRGGBB compiles and shows red and blue exchanged.
 */
#pragma once
// The design's colours, each named once. A colour is written as the design writes it,
// 0x00BBGGRR, in one type: BgrColor.

#include <cstdint>

namespace Toolkit {

struct BgrColor {
    std::uint32_t value = 0;
    // Implicit: a design value reads as what it is.
    constexpr BgrColor(std::uint32_t bgr = 0) : value(bgr) {}
    // Compares the whole 32-bit value, so a difference in the top byte counts although Bgr ignores
    // that byte.
    constexpr bool operator==(const BgrColor&) const = default;
};

inline constexpr BgrColor kBlack{0x00000000};
inline constexpr BgrColor kWhite{0x00FFFFFF};
inline constexpr BgrColor kRed{0x000000FF};
inline constexpr BgrColor kBlue{0x00FF0000};
inline constexpr BgrColor kGreen{0x00008000};
inline constexpr BgrColor kNavy{0x00800000};
inline constexpr BgrColor kDarkBlue{0x00C00000};
inline constexpr BgrColor kTeal{0x00C0C000};
// Read from the right: red 0xFF, green 0x80, blue 0x00, which Bgr turns into QColor(255, 128, 0).
inline constexpr BgrColor kOrange{0x000080FF};
inline constexpr BgrColor kMagenta{0x00FF00FF};
inline constexpr BgrColor kGrey{0x00808080};
inline constexpr BgrColor kDarkGrey{0x00404040};
inline constexpr BgrColor kLightGrey{0x00E0E0E0};
inline constexpr BgrColor kSlate{0x00A08060};
inline constexpr BgrColor kMist{0x00F0E8E0};
inline constexpr BgrColor kSoftBlue{0x00FF8080};
inline constexpr BgrColor kPaleBlue{0x00FFC0C0};
inline constexpr BgrColor kPaleSky{0x00FFE0C0};
inline constexpr BgrColor kLightSky{0x00FFD8A0};
inline constexpr BgrColor kPaleCyan{0x00FFFFC0};
inline constexpr BgrColor kPaleGreen{0x00C0FFC0};
inline constexpr BgrColor kPaleLime{0x00CCFFDD};
inline constexpr BgrColor kMint{0x00A8F0B8};
inline constexpr BgrColor kPaleYellow{0x00C0FFFF};
inline constexpr BgrColor kLightYellow{0x0080FFFF};
inline constexpr BgrColor kCream{0x00DCF6FF};
inline constexpr BgrColor kPaleOrange{0x00C0E0FF};
inline constexpr BgrColor kSalmon{0x00A0B0FF};
inline constexpr BgrColor kRose{0x00C0C0FF};
inline constexpr BgrColor kLightRed{0x008080FF};
inline constexpr BgrColor kPink{0x00CBC0FF};
inline constexpr BgrColor kPaleMagenta{0x00FFC0FF};
inline constexpr BgrColor kPaleLavender{0x00FFC0D8};

} // namespace Toolkit
