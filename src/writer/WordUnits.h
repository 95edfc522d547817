#pragma once

namespace quillmark {

// Word measures lengths in twentieths of a point and font sizes in half-points.
inline constexpr double kTwipsPerPoint = 20.0;
inline constexpr double kHalfPointsPerPoint = 2.0;

inline double PointsToTwips(double points) {
    return points * kTwipsPerPoint;
}

} // namespace quillmark
