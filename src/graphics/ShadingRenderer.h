#pragma once

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QTransform>

#include <array>
#include <vector>

namespace quillmark {

// An axial (linear) shading: colour varies along the axis from `start` to `end`, in the
// shading's own space; `colours` samples the colour from s = 0 (start) to s = 1 (end).
struct AxialGradient {
    QPointF start;
    QPointF end;
    bool extendStart = false; // paint the start colour before the start
    bool extendEnd = false;   // paint the end colour past the end
    std::vector<QRgb> colours;
};

// Renders `gradient` into a width × height ARGB32 bitmap. `pixelToSpace` maps a pixel position
// to the shading's space; pixels whose axis position lies outside [0, 1] on a side without
// extension stay transparent. A null image for an empty size, no colours or a zero-length axis.
QImage RenderAxialGradient(int width, int height, const QTransform &pixelToSpace,
                           const AxialGradient &gradient);

// One triangle of a smooth-shaded mesh in pixel coordinates, a colour at each corner.
struct ShadedTriangle {
    std::array<QPointF, 3> corners;
    std::array<QRgb, 3> colours;
};

// Paints each triangle with its corner colours blended across it (Gouraud shading) into a
// width × height ARGB32 bitmap; what no triangle covers stays transparent. Null for an empty size.
QImage RenderShadedTriangles(int width, int height, const std::vector<ShadedTriangle> &triangles);

} // namespace quillmark
