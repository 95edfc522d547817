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

// `value` in fixed notation with `decimals` decimals for VML styles and paths: "." as the point
// whatever the locale (the desktop program takes the user's), clamped to ±kMaxCoordinate, 0 for
// what is not finite, never "-0".
inline std::string FixedNumber(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace quillmark
