#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace quillmark {

// Word measures lengths in twentieths of a point and font sizes in half-points.
inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kHalfPointsPerPoint = 2.0;

inline double PointsToTwips(double points) {
    return points * kTwipsPerPoint;
}

// Far beyond any page, still inside the 32-bit coordinates of VML.
inline constexpr double kMaxCoordinate = 1e8;

// Appends `value` in fixed notation with `decimals` decimals for VML styles and paths: "." as the
// point whatever the locale (the desktop program takes the user's), clamped to ±kMaxCoordinate,
// 0 for what is not finite, never "-0".
inline void AppendFixedNumber(std::string &out, double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const char *begin = buffer;
    if (buffer[0] == '-' &&
        std::all_of(buffer + 1, result.ptr, [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    out.append(begin, static_cast<std::size_t>(result.ptr - begin));
}

inline std::string FixedNumber(double value, int decimals) {
    std::string text;
    AppendFixedNumber(text, value, decimals);
    return text;
}

} // namespace quillmark
