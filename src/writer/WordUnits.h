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

// Far beyond any page, still inside the 32-bit numbers readers keep.
inline constexpr double kMaxWholeNumber = 2e9;

// `value` as the whole number the file format wants for lengths and percentages, by `round`
// (std::round, std::trunc, ...), within ±kMaxWholeNumber and 0 for what is not a number.
template <typename Round> int WholeNumber(double value, Round round) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(round(std::clamp(value, -kMaxWholeNumber, kMaxWholeNumber)));
}

// Points in whole twentieths of a point, rounded to the nearest.
inline int WholeTwips(double points) {
    return WholeNumber(PointsToTwips(points), [](double v) { return std::round(v); });
}

// Points in whole twentieths of a point, the fraction dropped: how readers took a fractional
// indent, which run fitting models.
inline int TruncatedTwips(double points) {
    return WholeNumber(PointsToTwips(points), [](double v) { return std::trunc(v); });
}

// Word's largest page side, 22 inches, in points.
inline constexpr double kMaxPagePoints = 1584.0;

// The largest font size Word takes, in half-points (1638 pt).
inline constexpr double kMaxHalfPoints = 3276;
// Font sizes below one half-point do not exist in Word.
inline constexpr double kLeastFontHalfPoints = 1;
// A run's character spacing is written as its `charSpacing` times this, in twentieths of a point.
inline constexpr double kRunSpacingFactor = 200.0;

// Points as whole half-points, the unit of font sizes and raised or lowered text: the file
// format allows no fraction there, and LibreOffice reads "19.9252" as 19, a 9.5 pt font for a
// 9.96 pt one. Rounded, and kept within [least, kMaxHalfPoints] (0 for what is not a number).
inline int WholeHalfPoints(double points, double least) {
    const double halfPoints = points * kHalfPointsPerPoint;
    if (std::isnan(halfPoints))
        return static_cast<int>(std::max(0.0, least));
    return static_cast<int>(std::lround(std::clamp(halfPoints, least, kMaxHalfPoints)));
}

// Character scale in whole percent, as the file format has it: Word scales from 1 % to 600 %
// (100 for what is not a number).
inline int WholePercent(double scale) {
    constexpr double kPercent = 100, kLeastPercent = 1, kMostPercent = 600;
    const double percent = scale * kPercent;
    if (std::isnan(percent))
        return static_cast<int>(kPercent);
    return static_cast<int>(std::lround(std::clamp(percent, kLeastPercent, kMostPercent)));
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
    if (decimals == 0) {
        // Whole numbers (VML path coordinates, by the ten thousand on a chart) go through integer
        // formatting, several times faster; nearbyint rounds ties to even as fixed notation does.
        const auto whole = static_cast<long>(std::nearbyint(value));
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
        out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
        return;
    }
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
