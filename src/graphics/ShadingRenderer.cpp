// Axial shadings as gradient bitmaps.
#include "graphics/ShadingRenderer.h"

#include "graphics/ImageDecoding.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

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
        const QPointF p = pixelToSpace.map(QPointF(px, py));
        return ((p.x() - gradient.start.x()) * dx + (p.y() - gradient.start.y()) * dy) /
               lengthSquared;
    };
    const double s0 = axisAt(0.5, 0.5);
    const double sx = axisAt(1.5, 0.5) - s0;
    const double sy = axisAt(0.5, 1.5) - s0;
    const int last = static_cast<int>(gradient.colours.size()) - 1;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double s = s0 + x * sx + y * sy;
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
            row[x] = gradient.colours[static_cast<std::size_t>(std::lround(s * last))];
        }
    }
    return image;
}

} // namespace quillmark
