// Axial shadings as gradient bitmaps.
#include "graphics/ShadingRenderer.h"

#include "graphics/ImageDecoding.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

// Projects each pixel centre onto the gradient's axis and looks its colour up in the table. A
// refused size, an empty table or a zero-length axis, which would divide by zero below, gives a
// null image.
QImage RenderAxialGradient(int width, int height, const QTransform &pixelToSpace,
                           const AxialGradient &gradient) {
    const double dx = gradient.end.x() - gradient.start.x();
    const double dy = gradient.end.y() - gradient.start.y();
    const double lengthSquared = dx * dx + dy * dy;
    if (!DecodableSize(width, height) || gradient.colours.empty() || lengthSquared <= 0)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // The axis position is affine in the pixel position: s = s0 + x·sx + y·sy at pixel centres.
    const auto axisAt = [&](double px, double py) {
        // Dividing by the squared length puts the start point at 0 and the end point at 1.
        const QPointF p = pixelToSpace.map(QPointF(px, py));
        return ((p.x() - gradient.start.x()) * dx + (p.y() - gradient.start.y()) * dy) /
               lengthSquared;
    };
    // Three samples fix the whole affine map, which holds only while pixelToSpace has no
    // perspective part.
    const double s0 = axisAt(0.5, 0.5);
    const double sx = axisAt(1.5, 0.5) - s0;
    const double sy = axisAt(0.5, 1.5) - s0;
    const int last = static_cast<int>(gradient.colours.size()) - 1;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double s = s0 + x * sx + y * sy;
            // Transparent pixels are written explicitly because a new QImage's memory is
            // uninitialised.
            if (s < 0) {
                if (!gradient.extendStart) {
                    row[x] = qRgba(0, 0, 0, 0);
                    continue;
                }
                s = 0;
            } else if (s > 1) {
                if (!gradient.extendEnd) {
                    row[x] = qRgba(0, 0, 0, 0);
                    continue;
                }
                s = 1;
            }
            // Here s lies in 0 to 1, so the index stays in the table: with 5 colours, s = 0.6
            // gives 2.4 and picks entry 2.
            row[x] = gradient.colours[static_cast<std::size_t>(std::lround(s * last))];
        }
    }
    return image;
}

// Corners are in pixel coordinates. Triangles are painted in list order, and a later one replaces
// the pixels it shares with an earlier one instead of blending.
QImage RenderShadedTriangles(int width, int height, const std::vector<ShadedTriangle> &triangles) {
    if (width < 1 || height < 1)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    for (const ShadedTriangle &t : triangles) {
        const QPointF &a = t.corners[0], &b = t.corners[1], &c = t.corners[2];
        // Twice the signed area. Its sign cancels in the weights, so either winding works;
        // near-zero areas are skipped because the weights divide by it.
        const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
        if (!std::isfinite(area) || std::fabs(area) < 1e-12)
            continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x(), b.x(), c.x()}))));
        const int x1 =
            std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x(), b.x(), c.x()}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y(), b.y(), c.y()}))));
        const int y1 =
            std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y(), b.y(), c.y()}))));
        // A hair of tolerance, so that neighbouring triangles leave no seam between them.
        constexpr double kEdge = -1e-3;
        for (int y = y0; y <= y1; ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            const double py = y + 0.5;
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5;
                // Each weight is a corner's share of the pixel. For corners (0,0), (4,0), (0,4),
                // the centre (0.5,0.5) gives 0.75, 0.125 and 0.125.
                const double wa =
                    ((b.x() - px) * (c.y() - py) - (c.x() - px) * (b.y() - py)) / area;
                const double wb =
                    ((c.x() - px) * (a.y() - py) - (a.x() - px) * (c.y() - py)) / area;
                const double wc = 1 - wa - wb;
                if (wa < kEdge || wb < kEdge || wc < kEdge)
                    continue;
                const auto mix = [&](int (*channel)(QRgb)) {
                    const double v = wa * channel(t.colours[0]) + wb * channel(t.colours[1]) +
                                     wc * channel(t.colours[2]);
                    // The edge tolerance lets a weight slightly exceed 1, so a channel could round
                    // to 256 without the clamp.
                    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
                };
                row[x] = qRgba(mix(qRed), mix(qGreen), mix(qBlue), mix(qAlpha));
            }
        }
    }
    return image;
}

} // namespace quillmark
