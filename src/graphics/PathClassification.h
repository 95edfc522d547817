#pragma once

#include "graphics/PageGraphic.h"

#include <array>
#include <vector>

class GfxPath;

namespace quillmark {

// Bounding box x and y of a path record with nothing left to draw.
inline constexpr double kEmptyPathBox = 99999.9;

// Points a curve is flattened into, for the bounding box and for the shape outline alike.
inline constexpr int kCurveSamples = 64;

// The device-space segments of a painted path: per subpath a move, then its lines and curves
// (control points from the path's curve flags); the last segment of a closed subpath is marked
// closed. A closing point that only repeats the start is dropped, so a rectangle gives a move and
// three lines. `ctm` is [a b c d e f]; points are kept in single precision.
std::vector<PathSegment> SegmentsOfPath(const GfxPath &path, const double *ctm);

// Adds one polygon per subpath of a clipping path (control points as plain vertices) to `store`.
// Polygons past kMaxClipPolygons and points past kMaxClipPolygonPoints are dropped.
void AddClipPolygons(ClipPolygons &store, const GfxPath &path, const double *ctm);

// A device-space box: xMin, yMin, xMax, yMax.
using DeviceBox = std::array<double, 4>;

// The box around every point of the segments, control points included (so it holds the curves).
DeviceBox HullOfSegments(const std::vector<PathSegment> &segments);

// The segments cut to what lies inside `box`, curves flattened: a fill keeps each subpath as a
// closed polygon clipped to the box, a stroke keeps the visible pieces of each outline. Empty
// when nothing is inside.
std::vector<PathSegment> ClipSegmentsToBox(const std::vector<PathSegment> &segments, bool fill,
                                           const DeviceBox &box);

// The kCurveSamples points of the cubic from `from` through a curve segment's three points, at
// t = k / (kCurveSamples - 1).
std::array<PointF, kCurveSamples> FlattenCurve(PointF from, const PathSegment &curve);

// The point a segment ends on.
inline PointF EndPoint(const PathSegment &segment) {
    return segment
        .points[static_cast<std::size_t>(segment.pointCount > 0 ? segment.pointCount - 1 : 0)];
}

// The box (left, top, right, bottom) of segments [first, end) when they outline a rectangle whose
// sides run across and down the page, each within `straight` points; false otherwise.
bool AxisRectangleOf(const std::vector<PathSegment> &segments, std::size_t first, std::size_t end,
                     double straight, DeviceBox &box);

// Marks what is not to be drawn (rectangles that carry a clip mark; for fills, white boxes and
// black page-sized backgrounds) and sets the bounding box of what is left: x, y, width, height,
// or kEmptyPathBox for x and y when nothing is left.
void ClassifyPath(PageGraphic &path);

// True when the classification left something to draw.
inline bool HasShape(const PageGraphic &path) {
    return path.boundingBox[0] != kEmptyPathBox && path.boundingBox[1] != kEmptyPathBox;
}

// The box (left, top, right, bottom) a path's drawing or an image's frame covers on the page.
inline DeviceBox BoundsOf(const PageGraphic &g) {
    if (g.isPath)
        return {g.boundingBox[0], g.boundingBox[1], g.boundingBox[0] + g.boundingBox[2],
                g.boundingBox[1] + g.boundingBox[3]};
    return {g.frameX, g.frameY, g.frameX + g.frameWidth, g.frameY + g.frameHeight};
}

} // namespace quillmark
