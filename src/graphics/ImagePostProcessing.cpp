// Reworking captured images so that Word shows what the page shows: clips, soft masks, tiles.
#include "graphics/ImagePostProcessing.h"

#include "graphics/ImageDecoding.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmark {

namespace {

// Reworked bitmaps stay below this many pixels; the resolution is lowered to fit.
constexpr double kMaxCanvasPixels = 40'000'000;
// Tiles drawn for one pattern fill at most.
constexpr long long kMaxTiles = 50'000;
constexpr double kRadiansToDegrees = 57.29577951308232;

QTransform unitToDevice(const std::array<double, 6> &m) {
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Pixels of an image to its unit square: row 0 is the top (unit y = 1).
QTransform pixelToUnit(double width, double height) {
    return QTransform(1.0 / width, 0, 0, -1.0 / height, 0, 1);
}

// The transform that shows `width` × `height` pixels upright in `rect`.
std::array<double, 6> uprightTransform(const QRectF &rect) {
    return {rect.width(), 0, 0, -rect.height(), rect.x(), rect.y() + rect.height()};
}

// Pixels per point of an image placed by `placement`: the finer of its two axes.
double pixelDensity(const QImage &image, const QTransform &placement) {
    const QPointF origin = placement.map(QPointF(0, 0));
    const double across = QLineF(origin, placement.map(QPointF(image.width(), 0))).length();
    const double down = QLineF(origin, placement.map(QPointF(0, image.height()))).length();
    double density = 0;
    if (across > 0)
        density = image.width() / across;
    if (down > 0)
        density = std::max(density, image.height() / down);
    return density > 0 ? density : 1.0;
}

// A bitmap size for `box` at `density` pixels per point, within the canvas limit.
QSize canvasSize(const QRectF &box, double density, bool truncate) {
    const double area = box.width() * box.height() * density * density;
    if (area > kMaxCanvasPixels)
        density *= std::sqrt(kMaxCanvasPixels / area);
    const auto side = [truncate](double length) {
        const double pixels = truncate ? std::floor(length) : std::ceil(length - 1e-6);
        return std::max(1, static_cast<int>(pixels));
    };
    return QSize(side(box.width() * density), side(box.height() * density));
}

// An image placed without rotation or shear whose pixels are at most a point on the page: its
// pixels line up with the page's axes and a box widened to them overhangs the clip very little.
bool isFineAndAxisAligned(const QTransform &placement) {
    const auto fine = [](double pointsPerPixel) {
        return std::fabs(pointsPerPixel) > 1e-9 && std::fabs(pointsPerPixel) <= 1.0;
    };
    return std::fabs(placement.m12()) < 1e-9 && std::fabs(placement.m21()) < 1e-9 &&
           fine(placement.m11()) && fine(placement.m22());
}

// The source pixels that the covered box touches, so the crop copies pixels instead of
// resampling them: a box a fraction of a pixel off the image's grid would blur every pixel.
// Empty when the box is not snapped (a turned or coarse image, a box past the canvas limit).
QRect pixelsTouched(const QRectF &covered, const QTransform &placement, const QSize &pixels) {
    if (!isFineAndAxisAligned(placement))
        return {};
    bool invertible = false;
    const QRectF inPixels = placement.inverted(&invertible).mapRect(covered);
    if (!invertible)
        return {};
    constexpr double kSlack = 1e-3; // of a pixel: rounding noise does not add a pixel
    const double left = std::max(0.0, std::floor(inPixels.left() + kSlack));
    const double top = std::max(0.0, std::floor(inPixels.top() + kSlack));
    const double right = std::min<double>(pixels.width(), std::ceil(inPixels.right() - kSlack));
    const double bottom = std::min<double>(pixels.height(), std::ceil(inPixels.bottom() - kSlack));
    if (right <= left || bottom <= top || (right - left) * (bottom - top) > kMaxCanvasPixels)
        return {};
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

QPolygonF toPolygon(const ClipPolygon &points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const PointF &p : points)
        polygon.append(QPointF(p.x, p.y));
    return polygon;
}

// A clip that is the page itself (opposite corners 0 and 2 a page apart) crops nothing.
bool isPageSized(const ClipPolygon &points, const PageGraphic &graphic) {
    const double dx = std::trunc(std::fabs(points[0].x - points[2].x));
    const double dy = std::trunc(std::fabs(points[0].y - points[2].y));
    return std::fabs(dx - graphic.pageWidth) <= 2 && std::fabs(dy - graphic.pageHeight) <= 2;
}

// The quad drawn 1/2 point smaller all round, so that a clip along the image's own edges counts
// as taking in the whole image.
QPainterPath insetQuad(const QPolygonF &quad) {
    QPointF centre;
    for (int i = 0; i < 4; ++i)
        centre += quad[i] / 4.0;
    QPolygonF inset;
    for (int i = 0; i < 4; ++i) {
        const QLineF toCentre(quad[i], centre);
        const double length = toCentre.length();
        inset.append(length > 1.0 ? toCentre.pointAt(0.5 / length) : centre);
    }
    QPainterPath path;
    path.addPolygon(inset);
    path.closeSubpath();
    return path;
}

QString replaceExtension(const std::string &name, const char *extension) {
    const auto dot = name.rfind('.');
    return QString::fromStdString((dot == std::string::npos ? name : name.substr(0, dot)) +
                                  extension);
}

} // namespace

QImage RecordPixels(const PageGraphic &graphic) {
    if (!graphic.image.isNull())
        return graphic.image;
    if (graphic.jpegData.empty())
        return {};
    return QImage::fromData(reinterpret_cast<const uchar *>(graphic.jpegData.data()),
                            static_cast<int>(graphic.jpegData.size()), "JPEG");
}

void SetRecordPixels(PageGraphic &graphic, QImage pixels) {
    graphic.image = std::move(pixels);
    graphic.pixelWidth = graphic.image.width();
    graphic.pixelHeight = graphic.image.height();
    if (graphic.jpegData.empty())
        return;
    graphic.jpegData.clear();
    graphic.fileName = replaceExtension(graphic.fileName, ".png").toStdString();
    graphic.filePath.replace_extension(".png");
}

QTransform PixelPlacement(const PageGraphic &graphic) {
    const double width = graphic.pixelWidth > 0 ? graphic.pixelWidth : 1;
    const double height = graphic.pixelHeight > 0 ? graphic.pixelHeight : 1;
    if (graphic.shading || (graphic.patternImage && graphic.tiled)) {
        return QTransform::fromScale(graphic.frameWidth / width, graphic.frameHeight / height) *
               QTransform::fromTranslate(graphic.frameX, graphic.frameY);
    }
    return pixelToUnit(width, height) * unitToDevice(graphic.transform);
}

void ComputeImageFrame(PageGraphic &graphic) {
    const auto &m = graphic.transform;
    const float p00x = static_cast<float>(m[4]), p00y = static_cast<float>(m[5]);
    const float p10x = static_cast<float>(m[0] + m[4]), p10y = static_cast<float>(m[1] + m[5]);
    const float p11x = static_cast<float>(m[0] + m[2] + m[4]);
    const float p11y = static_cast<float>(m[1] + m[3] + m[5]);
    const float width = std::hypot(p10x - p00x, p10y - p00y);
    const float height = std::hypot(p11x - p10x, p11y - p10y);
    const float centreX = (p00x + p11x) / 2, centreY = (p00y + p11y) / 2;
    graphic.frameWidth = width;
    graphic.frameHeight = height;
    graphic.frameX = centreX - width / 2;
    graphic.frameY = centreY - height / 2;
    double rotation = std::atan2(p10y - p00y, p10x - p00x) * kRadiansToDegrees;
    if (rotation < 0)
        rotation += 360;
    if (rotation >= 360)
        rotation -= 360;
    // The image's y axis turning the other way than on an upright image means a mirror image.
    graphic.flip = (p11y - p10y) * (p10x - p00x) - (p10y - p00y) * (p11x - p10x) > 0;
    // A mirrored image turns the other way; an unturned one stays at 0, not 360.
    graphic.rotation = graphic.flip && rotation > 0 ? 360 - rotation : rotation;
}

void CropToClipPolygons(PageGraphic &graphic) {
    if (graphic.isPath || graphic.clipPolygons.empty())
        return;
    const ClipPolygons polygons = std::move(graphic.clipPolygons);
    graphic.clipPolygons.clear();
    const QImage source = RecordPixels(graphic);
    if (source.isNull() || source.width() <= 1 || source.height() <= 1)
        return;
    const QTransform placement = PixelPlacement(graphic);
    const QPolygonF quad =
        placement.map(QPolygonF(QRectF(0, 0, source.width(), source.height()))).mid(0, 4);
    const QPainterPath inset = insetQuad(quad);
    QRectF covered = quad.boundingRect();
    std::vector<QPainterPath> clips;
    for (const ClipPolygon &points : polygons) {
        if (points.size() < 3 || isPageSized(points, graphic))
            continue;
        QPainterPath clip;
        clip.addPolygon(toPolygon(points));
        clip.closeSubpath();
        if (clip.contains(inset))
            continue;
        covered &= clip.boundingRect();
        clips.push_back(std::move(clip));
    }
    if (clips.empty())
        return;
    if (covered.width() <= 0 || covered.height() <= 0) {
        // Nothing of the image shows.
        graphic.frameWidth = graphic.frameHeight = 0;
        graphic.image = QImage();
        graphic.jpegData.clear();
        return;
    }
    QSize size;
    if (const QRect touched = pixelsTouched(covered, placement, source.size());
        !touched.isEmpty()) {
        covered = placement.mapRect(QRectF(touched));
        size = touched.size();
    } else {
        size = canvasSize(covered, pixelDensity(source, placement), false);
    }
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return;
    canvas.fill(Qt::transparent);
    const QTransform deviceToCanvas =
        QTransform::fromTranslate(-covered.x(), -covered.y()) *
        QTransform::fromScale(size.width() / covered.width(), size.height() / covered.height());
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setTransform(deviceToCanvas);
        for (const QPainterPath &clip : clips)
            painter.setClipPath(clip, Qt::IntersectClip);
        painter.setTransform(placement * deviceToCanvas);
        painter.drawImage(QPointF(0, 0), source);
    }
    SetRecordPixels(graphic, canvas.convertToFormat(QImage::Format_ARGB32));
    graphic.frameX = covered.x();
    graphic.frameY = covered.y();
    graphic.frameWidth = covered.width();
    graphic.frameHeight = covered.height();
    graphic.rotation = 0;
    graphic.flip = false; // the pixels are drawn the right way round now
    graphic.transform = uprightTransform(covered);
    if (graphic.patternImage)
        graphic.tiled = true;
}

void CompositeSoftMasks(GraphicsList &graphics) {
    std::size_t i = 0;
    while (i < graphics.size()) {
        PageGraphic &image = *graphics[i];
        if (image.patternImage || !image.masked || image.isPath) {
            ++i;
            continue;
        }
        image.masked = false;
        if (i + 1 >= graphics.size())
            break;
        PageGraphic &mask = *graphics[i + 1];
        if (mask.isPath) {
            ++i;
            continue;
        }
        const QImage levels = RecordPixels(mask);
        const QImage pixels = RecordPixels(image);
        if (!levels.isNull() && !pixels.isNull()) {
            SetRecordPixels(image,
                            ApplyAlpha(pixels, levels.convertToFormat(QImage::Format_Grayscale8)));
            CropToClipPolygons(image);
        }
        mask.masked = true;
        mask.image = QImage();
        mask.jpegData.clear();
        i += 2;
    }
}

void TilePatternImages(GraphicsList &graphics) {
    for (auto &record : graphics) {
        PageGraphic &graphic = *record;
        if (!graphic.patternImage || graphic.tiled || graphic.isPath || graphic.masked)
            continue;
        const QImage tile = RecordPixels(graphic);
        const QRectF box(graphic.frameX, graphic.frameY, graphic.frameWidth, graphic.frameHeight);
        if (tile.isNull() || box.width() <= 0 || box.height() <= 0)
            continue;
        QTransform placement = PixelPlacement(graphic);
        QPointF stepX(graphic.tileStep[0], graphic.tileStep[1]);
        QPointF stepY(graphic.tileStep[2], graphic.tileStep[3]);
        const bool noSteps = std::fabs(stepX.x() * stepY.y() - stepX.y() * stepY.x()) < 1e-9;
        if (noSteps) {
            // No usable steps: one image pixel per point, repeated from the box's corner.
            placement = QTransform::fromTranslate(box.x(), box.y());
            stepX = QPointF(tile.width(), 0);
            stepY = QPointF(0, tile.height());
        }
        const double density = noSteps ? 1.0 : pixelDensity(tile, placement);
        const QSize size = canvasSize(box, density, true);
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull())
            continue;
        canvas.fill(Qt::transparent);

        // Tiles whose box meets the pattern box: lattice offsets within box ⊖ first tile.
        const QRectF first = placement.mapRect(QRectF(0, 0, tile.width(), tile.height()));
        const QRectF reach(box.left() - first.right(), box.top() - first.bottom(),
                           box.width() + first.width(), box.height() + first.height());
        const QTransform toLattice =
            QTransform(stepX.x(), stepX.y(), stepY.x(), stepY.y(), 0, 0).inverted();
        double iMin = 1e18, iMax = -1e18, jMin = 1e18, jMax = -1e18;
        for (const QPointF &corner :
             {reach.topLeft(), reach.topRight(), reach.bottomLeft(), reach.bottomRight()}) {
            const QPointF ij = toLattice.map(corner);
            iMin = std::min(iMin, ij.x());
            iMax = std::max(iMax, ij.x());
            jMin = std::min(jMin, ij.y());
            jMax = std::max(jMax, ij.y());
        }
        const long long i0 = static_cast<long long>(std::floor(iMin));
        const long long i1 = static_cast<long long>(std::ceil(iMax));
        const long long j0 = static_cast<long long>(std::floor(jMin));
        const long long j1 = static_cast<long long>(std::ceil(jMax));
        if ((i1 - i0 + 1) * (j1 - j0 + 1) > kMaxTiles)
            continue;
        const QTransform deviceToCanvas =
            QTransform::fromTranslate(-box.x(), -box.y()) *
            QTransform::fromScale(size.width() / box.width(), size.height() / box.height());
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            for (long long j = j0; j <= j1; ++j) {
                for (long long i = i0; i <= i1; ++i) {
                    const QPointF offset =
                        stepX * static_cast<double>(i) + stepY * static_cast<double>(j);
                    painter.setTransform(placement *
                                         QTransform::fromTranslate(offset.x(), offset.y()) *
                                         deviceToCanvas);
                    painter.drawImage(QPointF(0, 0), tile);
                }
            }
        }
        SetRecordPixels(graphic, canvas.convertToFormat(QImage::Format_ARGB32));
        graphic.tiled = true;
        graphic.rotation = 0;
        graphic.flip = false;
        graphic.transform = uprightTransform(box);
        CropToClipPolygons(graphic);
    }
}

} // namespace quillmark
