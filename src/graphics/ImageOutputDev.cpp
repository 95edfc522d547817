// Images of the graphics capture device.
#include "graphics/ImageOutputDev.h"

#include "graphics/ImageDecoding.h"
#include "graphics/ImagePostProcessing.h"
#include "graphics/ScreenColour.h"
#include "graphics/ShadingRenderer.h"

#include <Gfx.h>
#include <GfxState.h>
#include <Stream.h>

#include <QTransform>

#include <algorithm>
#include <cstdio>

namespace quillmark {

namespace {

// All three patterns take the same arguments in the same order: page number, file root, counter
// padded to three digits, extension. That lets addImage pick a pattern by flag alone. Page 3, root
// "Image", counter 7 and a PNG give page3-Image-007.png.
constexpr const char *kImageName = "page%d-%s-%03d.%s";
constexpr const char *kStencilName = "page%d-mask-%s-%03d.%s";
constexpr const char *kShadingName = "page%d-shadefill-%s-%03d.%s";
// Samples of a shading's colour along its axis.
constexpr int kShadingColourSamples = 256;
// Meshes are drawn at two pixels a point, within a pixel budget.
constexpr double kShadingPixelsPerPoint = 2.0;
// At two pixels a point this budget is reached at 1,000,000 square points. A mesh of 2000 by 2000
// points is therefore drawn at sqrt(4,000,000 / 4,000,000) = 1 pixel a point.
constexpr double kMaxShadingPixels = 4'000'000;
// Beyond this many triangles the mesh is left to the interpreter.
constexpr int kMaxShadedTriangles = 1'000'000;

QRgb toRgb(const GfxRGB &rgb, int alpha = 255) {
    return qRgba(colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b), alpha);
}

// Images are painted with the fill's constant opacity.
QImage withFillOpacity(GfxState *state, QImage pixels) {
    // At full opacity the pixels go through untouched, and a null image stays null, so callers may
    // test for null before or after this call.
    const double opacity = state->getFillOpacity();
    return opacity < 1.0 && !pixels.isNull() ? ApplyOpacity(pixels, opacity) : pixels;
}

} // namespace

ImageOutputDev::ImageOutputDev(std::filesystem::path imageFolder, std::string fileRoot)
    : imageFolder_(std::move(imageFolder)), fileRoot_(std::move(fileRoot)) {}

ImageOutputDev::~ImageOutputDev() = default;

void ImageOutputDev::resetPageGraphics() {
    graphics_.clear();
}

// Only builds the path; nothing is created on disk here.
std::filesystem::path ImageOutputDev::pageFolder() const {
    return imageFolder_ / ("Page" + std::to_string(pageNumber_));
}

void ImageOutputDev::startPage(int pageNum, GfxState *, XRef *) {
    pageNumber_ = pageNum;
    // Shading numbers start again on each page while imageCounter_ runs on. Shading names still
    // differ between pages because the page number is part of them.
    shadingCounter_ = 0;
    // Both stacks start with one empty entry, because clipPolygons() and saveState read back()
    // without a check and need an entry to be there.
    clipStack_.assign(1, ClipPolygons{});
    maskStack_.assign(1, MaskBox{});
    groups_.clear();
    pendingMask_ = MaskBox{};
}

void ImageOutputDev::endPage() {}

void ImageOutputDev::saveState(GfxState *) {
    // The new state starts with a copy of the outer one's polygons. Whatever is added or taken
    // inside it changes only the copy, and restoreState brings the outer set back.
    clipStack_.push_back(clipStack_.back());
    maskStack_.push_back(maskStack_.back());
}

void ImageOutputDev::restoreState(GfxState *) {
    // The bottom entry is never popped, so a restore without a matching save cannot leave the
    // stack empty.
    if (clipStack_.size() > 1)
        clipStack_.pop_back();
    if (maskStack_.size() > 1)
        maskStack_.pop_back();
}

// Hands over the polygons of the current graphics state and empties that entry, so a second record
// in the same state gets only clips added since. Entries further down the stack keep theirs.
ClipPolygons ImageOutputDev::takeClipPolygons() {
    ClipPolygons taken = std::move(clipPolygons());
    // A moved-from container has no guaranteed content, so it is emptied explicitly before new
    // clips are added to it.
    clipPolygons().clear();
    if (taken.size() > static_cast<std::size_t>(kMaxClipPolygons))
        taken.resize(kMaxClipPolygons);
    for (ClipPolygon &polygon : taken) {
        if (polygon.size() > static_cast<std::size_t>(kMaxClipPolygonPoints))
            polygon.resize(kMaxClipPolygonPoints);
    }
    return taken;
}

// Fills in what image and shading records share: page geometry, the current matrix and the clips.
// Calling it consumes the pending clip polygons, so call it once for each record that is really
// kept.
std::unique_ptr<PageGraphic> ImageOutputDev::newRecord(GfxState *state) {
    auto record = std::make_unique<PageGraphic>();
    record->pageNumber = pageNumber_;
    record->pageWidth = state->getPageWidth();
    record->pageHeight = state->getPageHeight();
    record->pageRotate = state->getRotate();
    std::copy(state->getCTM(), state->getCTM() + 6, record->transform.begin());
    state->getClipBBox(&record->clipBox[0], &record->clipBox[1], &record->clipBox[2],
                       &record->clipBox[3]);
    record->clipPolygons = takeClipPolygons();
    return record;
}

// The picture comes either as decoded pixels or as JPEG bytes, and whichever is not used is passed
// empty. The JPEG bytes alone decide the extension, so they must be tested before they are moved
// into the record.
void ImageOutputDev::addImage(GfxState *state, QImage pixels, std::string jpeg, int width,
                              int height, bool stencil) {
    auto record = newRecord(state);
    const char *extension = jpeg.empty() ? "png" : "jpg";
    // The two numbers take at most 11 characters each and the fixed text far fewer than the rest,
    // so 64 bytes beyond the root hold the whole name and its terminator.
    std::vector<char> name(fileRoot_.size() + 64);
    // Stencils and ordinary images draw from one counter, so their numbers follow drawing order
    // across both kinds of name.
    std::snprintf(name.data(), name.size(), stencil ? kStencilName : kImageName, pageNumber_,
                  fileRoot_.c_str(), imageCounter_++, extension);
    record->fileName = name.data();
    record->filePath = pageFolder() / record->fileName;
    record->pixelWidth = width;
    record->pixelHeight = height;
    record->image = std::move(pixels);
    record->jpegData = std::move(jpeg);
    if (patternImage_) {
        // Repeated over the pattern box once the page is complete (TilePatternImages).
        record->patternImage = true;
        // The frame of a pattern image is the whole area to fill, not the place of this one tile.
        // The tile's own place stays in the record's transform, and cropping waits until the tiles
        // have been laid.
        record->tileStep = tileStep_;
        record->frameX = patternBox_[0];
        record->frameY = patternBox_[1];
        record->frameWidth = patternBox_[2];
        record->frameHeight = patternBox_[3];
    } else {
        // The frame has to be computed first: cropping replaces it when a clip cuts into the image
        // and otherwise leaves it as it is.
        ComputeImageFrame(*record);
        CropToClipPolygons(*record);
    }
    graphics_.push_back(std::move(record));
}

void ImageOutputDev::drawImageMask(GfxState *state, Object *, Stream *str, int width, int height,
                                   bool invert, bool, bool) {
    // The stencil is painted in the fill colour in force now, so the record holds finished
    // coloured pixels and needs no later colouring.
    QImage pixels = DecodeStencil(str, width, height, invert, toRgb(ScreenFillRgb(state)));
    if (!pixels.isNull())
        addImage(state, withFillOpacity(state, std::move(pixels)), {}, width, height, true);
}

void ImageOutputDev::setSoftMaskFromImageMask(GfxState *, Object *, Stream *str, int width,
                                              int height, bool, bool inlineImg, double *) {
    // A stencil painted with a pattern: the pattern fill that follows is captured on its own.
    if (inlineImg)
        SkipImageData(str, width, height, 1, 1);
}

void ImageOutputDev::drawImage(GfxState *state, Object *, Stream *str, int width, int height,
                               GfxImageColorMap *colorMap, bool, const int *maskColors,
                               bool inlineImg) {
    if (!colorMap) {
        // Inline image data sits in the content stream itself. It has to be read past, or the
        // interpreter would go on to parse the samples as operators.
        if (inlineImg)
            SkipImageData(str, width, height, 1, 8);
        return;
    }
    // JPEG bytes can be kept as they are only at full opacity, since fading the image means
    // changing its pixels.
    if (state->getFillOpacity() >= 1.0 && CanCopyJpeg(str, colorMap, maskColors, inlineImg)) {
        std::string jpeg = ReadJpegBytes(str);
        // If no bytes could be read, control falls through to the decoding path below.
        if (!jpeg.empty()) {
            addImage(state, {}, std::move(jpeg), width, height, false);
            return;
        }
    }
    QImage pixels = DecodeImage(str, width, height, colorMap, maskColors);
    if (!pixels.isNull())
        addImage(state, withFillOpacity(state, std::move(pixels)), {}, width, height, false);
}

void ImageOutputDev::drawMaskedImage(GfxState *state, Object *, Stream *str, int width, int height,
                                     GfxImageColorMap *colorMap, bool, Stream *maskStr,
                                     int maskWidth, int maskHeight, bool maskInvert, bool) {
    // The stencil becomes the image's transparency here, so no mask record follows the image.
    QImage pixels = DecodeImage(str, width, height, colorMap, nullptr);
    const QImage coverage = DecodeStencilCoverage(maskStr, maskWidth, maskHeight, maskInvert);
    if (pixels.isNull())
        return;
    pixels = withFillOpacity(state, ApplyAlpha(pixels, coverage));
    // The size is taken from the composited image, which need not match the source's width and
    // height, and before the move, which would leave nothing to measure.
    const int pixelWidth = pixels.width(), pixelHeight = pixels.height();
    addImage(state, std::move(pixels), {}, pixelWidth, pixelHeight, false);
}

void ImageOutputDev::drawSoftMaskedImage(GfxState *state, Object *, Stream *str, int width,
                                         int height, GfxImageColorMap *colorMap, bool,
                                         Stream *maskStr, int maskWidth, int maskHeight,
                                         GfxImageColorMap *maskColorMap, bool) {
    // Composited at once: the record carries the transparency and needs no mask record.
    QImage pixels = DecodeImage(str, width, height, colorMap, nullptr);
    const QImage alpha = DecodeSoftMask(maskStr, maskWidth, maskHeight, maskColorMap);
    if (pixels.isNull())
        return;
    // Declared outside the block below because matteRgb points into it and is still used by
    // ApplyAlpha. The pointer stays null when the mask has no matte.
    int matte[3];
    const int *matteRgb = nullptr;
    if (const GfxColor *matteColour = maskColorMap->getMatteColor()) {
        // The matte is given in the image's colour space, not the mask's, so the image's colour
        // map converts it.
        const GfxRGB rgb = ScreenRgb(colorMap->getColorSpace(), *matteColour);
        matte[0] = colToByte(rgb.r);
        matte[1] = colToByte(rgb.g);
        matte[2] = colToByte(rgb.b);
        matteRgb = matte;
    }
    pixels = withFillOpacity(state, ApplyAlpha(pixels, alpha, matteRgb));
    const int pixelWidth = pixels.width(), pixelHeight = pixels.height();
    addImage(state, std::move(pixels), {}, pixelWidth, pixelHeight, false);
}

// Draws the pattern cell once and marks its images, which TilePatternImages later repeats over the
// clip box. Every exit returns true, which tells the interpreter that the fill is done and that it
// need not tile by itself.
bool ImageOutputDev::tilingPatternFill(GfxState *state, Gfx *gfx, Catalog *, GfxTilingPattern *tPat,
                                       const double *mat, int x0, int y0, int x1, int y1,
                                       double xStep, double yStep) {
    double xMin, yMin, xMax, yMax;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    if (!gfx || !tPat || xMin > xMax || yMin > yMax)
        return true;
    // The cell of the first tile, as the interpreter would place it.
    double cell[6] = {mat[0], mat[1], mat[2], mat[3], mat[4], mat[5]};
    // Moves the pattern matrix's origin to tile (x0, y0). With mat {2, 0, 0, 2, 10, 20}, xStep 5,
    // x0 = 3 and y0 = 0, the cell starts at x = 3 * 5 * 2 + 10 = 40 and y = 20.
    cell[4] = x0 * xStep * mat[0] + y0 * yStep * mat[2] + mat[4];
    cell[5] = x0 * xStep * mat[1] + y0 * yStep * mat[3] + mat[5];
    if (x1 - x0 <= 1 && y1 - y0 <= 1) {
        // One tile shows: its content is drawn as it is, vector parts and clips included.
        gfx->drawForm(tPat->getContentStream(), tPat->getResDict(), cell, tPat->getBBox());
        return true;
    }

    // Taken before the cell is drawn, because the first record made inside it would otherwise
    // consume the clips that belong to the whole fill.
    const ClipPolygons fillClip = takeClipPolygons();
    const double *ctm = state->getCTM();
    // Steps are displacements, so only the linear part of the matrix applies and its translation
    // is left out.
    const auto toDevice = [ctm](double ux, double uy) {
        return std::array<double, 2>{ctm[0] * ux + ctm[2] * uy, ctm[1] * ux + ctm[3] * uy};
    };
    // With a step of 10 both ways, a pattern scale of 2 and a page matrix of {1.5, 0, 0, -1.5,
    // ...}, the device steps are (30, 0) and (0, -30).
    const auto stepX = toDevice(xStep * mat[0], xStep * mat[1]);
    const auto stepY = toDevice(yStep * mat[2], yStep * mat[3]);

    // The cell may itself contain a pattern fill and re-enter this method, so the outer pattern's
    // values are kept and put back after drawForm.
    const bool outerPattern = patternImage_;
    const auto outerBox = patternBox_;
    const auto outerStep = tileStep_;
    patternImage_ = true;
    patternBox_ = {xMin, yMin, xMax - xMin, yMax - yMin};
    tileStep_ = {stepX[0], stepX[1], stepY[0], stepY[1]};
    // An index rather than an iterator, since drawing the cell appends to the list and may
    // reallocate it.
    const std::size_t first = graphics_.size();
    gfx->drawForm(tPat->getContentStream(), tPat->getResDict(), cell, tPat->getBBox());
    patternImage_ = outerPattern;
    patternBox_ = outerBox;
    tileStep_ = outerStep;

    // Only the cell's images are repeated; one copy of its vector drawing in a corner would
    // mislead more than it shows.
    graphics_.erase(std::remove_if(graphics_.begin() + static_cast<std::ptrdiff_t>(first),
                                   graphics_.end(), [](const auto &g) { return g->isPath; }),
                    graphics_.end());
    // Each tile image gets the clips of the fill, to be applied after tiling. Shadings drawn in
    // the cell are not flagged as pattern images; addShading has already cropped them.
    for (std::size_t i = first; i < graphics_.size(); ++i) {
        if (graphics_[i]->patternImage)
            graphics_[i]->clipPolygons = fillClip;
    }
    return true;
}

// Paints the gradient over the clip box as an upright bitmap at about one pixel a point. Every
// exit returns true, so the interpreter never draws the shading as well.
bool ImageOutputDev::axialShadedFill(GfxState *state, GfxAxialShading *shading, double, double) {
    double xMin, yMin, xMax, yMax;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    const double width = xMax - xMin;
    const double height = yMax - yMin;
    const int pixelWidth = static_cast<int>(width);
    const int pixelHeight = static_cast<int>(height);
    if (!shading || pixelWidth < 1 || pixelHeight < 1)
        return true;

    AxialGradient gradient;
    double ax0, ay0, ax1, ay1;
    shading->getCoords(&ax0, &ay0, &ax1, &ay1);
    gradient.start = QPointF(ax0, ay0);
    gradient.end = QPointF(ax1, ay1);
    gradient.extendStart = shading->getExtend0();
    gradient.extendEnd = shading->getExtend1();
    const double t0 = shading->getDomain0();
    const double t1 = shading->getDomain1();
    gradient.colours.reserve(kShadingColourSamples);
    for (int i = 0; i < kShadingColourSamples; ++i) {
        GfxColor colour;
        // Dividing by one less than the sample count puts the first sample exactly on t0 and the
        // last, i = 255, exactly on t1.
        shading->getColor(t0 + (t1 - t0) * i / (kShadingColourSamples - 1), &colour);
        gradient.colours.push_back(toRgb(ScreenRgb(shading->getColorSpace(), colour)));
    }
    // The axis is given in user space while the bitmap lies in device space, so each pixel is
    // taken back through the inverse matrix. A matrix without an inverse flattens everything, and
    // nothing is drawn.
    const double *ctm = state->getCTM();
    bool invertible = false;
    const QTransform deviceToUser =
        QTransform(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]).inverted(&invertible);
    if (!invertible)
        return true;
    // Qt applies the left factor first: scale, then shift. The scale makes up for the truncated
    // size: a box 100.7 points wide gets 100 pixels, each 1.007 points wide.
    const QTransform pixelToDevice =
        QTransform::fromScale(width / pixelWidth, height / pixelHeight) *
        QTransform::fromTranslate(xMin, yMin);
    QImage pixels =
        RenderAxialGradient(pixelWidth, pixelHeight, pixelToDevice * deviceToUser, gradient);
    if (pixels.isNull())
        return true;

    addShading(state, withFillOpacity(state, std::move(pixels)), xMin, yMin, width, height);
    return true;
}

// Turns the mesh into one bitmap in three steps: corners to device space, their bounds cut to the
// clip box, then corners to bitmap pixels. False is returned only for a mesh over the triangle
// limit.
bool ImageOutputDev::gouraudTriangleShadedFill(GfxState *state,
                                               GfxGouraudTriangleShading *shading) {
    const int count = shading ? shading->getNTriangles() : 0;
    if (count <= 0 || count > kMaxShadedTriangles)
        return count > 0 ? false : true; // an enormous mesh: the interpreter draws it
    GfxColorSpace *space = shading->getColorSpace();
    const auto colourOf = [&](const GfxColor &colour) { return toRgb(ScreenRgb(space, colour)); };
    // Corners in device space.
    std::vector<ShadedTriangle> triangles(static_cast<std::size_t>(count));
    // Starting values beyond any expected coordinate, so that the first corner replaces all four.
    double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
    for (int i = 0; i < count; ++i) {
        double x[3], y[3];
        ShadedTriangle &t = triangles[static_cast<std::size_t>(i)];
        // A parameterized mesh carries one number a corner, which the shading's function turns
        // into a colour; otherwise the corners carry colours directly.
        if (shading->isParameterized()) {
            double value[3];
            shading->getTriangle(i, &x[0], &y[0], &value[0], &x[1], &y[1], &value[1], &x[2], &y[2],
                                 &value[2]);
            for (int k = 0; k < 3; ++k) {
                GfxColor colour;
                shading->getParameterizedColor(value[k], &colour);
                t.colours[static_cast<std::size_t>(k)] = colourOf(colour);
            }
        } else {
            GfxColor colour[3];
            shading->getTriangle(i, &x[0], &y[0], &colour[0], &x[1], &y[1], &colour[1], &x[2],
                                 &y[2], &colour[2]);
            for (int k = 0; k < 3; ++k)
                t.colours[static_cast<std::size_t>(k)] = colourOf(colour[k]);
        }
        for (int k = 0; k < 3; ++k) {
            double dx, dy;
            state->transform(x[k], y[k], &dx, &dy);
            t.corners[static_cast<std::size_t>(k)] = QPointF(dx, dy);
            left = std::min(left, dx);
            top = std::min(top, dy);
            right = std::max(right, dx);
            bottom = std::max(bottom, dy);
        }
    }
    double xMin, yMin, xMax, yMax;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    // Only the part inside the clip box is drawn, so the pixel budget is not spent on hidden parts
    // of the mesh.
    left = std::max(left, xMin);
    top = std::max(top, yMin);
    right = std::min(right, xMax);
    bottom = std::min(bottom, yMax);
    const double width = right - left, height = bottom - top;
    // Written as a negated test so that a NaN size, for which every comparison is false, also ends
    // here.
    if (!(width >= 1 && height >= 1) || !std::isfinite(width) || !std::isfinite(height))
        return true; // nothing of it shows
    // Two pixels a point where the size allows, fewer for a very large mesh.
    const double scale = std::min(kShadingPixelsPerPoint,
                                  std::sqrt(kMaxShadingPixels / std::max(width * height, 1.0)));
    // A visible area of 300 by 200 points gives 600 by 400 pixels. The lower bound of 1 keeps a
    // long, very thin mesh from rounding down to no pixels.
    const int pixelWidth = std::max(1, static_cast<int>(width * scale));
    const int pixelHeight = std::max(1, static_cast<int>(height * scale));
    for (ShadedTriangle &t : triangles)
        for (QPointF &corner : t.corners)
            corner = QPointF((corner.x() - left) * pixelWidth / width,
                             (corner.y() - top) * pixelHeight / height);
    QImage pixels = RenderShadedTriangles(pixelWidth, pixelHeight, triangles);
    if (!pixels.isNull())
        addShading(state, withFillOpacity(state, std::move(pixels)), left, top, width, height);
    return true;
}

void ImageOutputDev::addShading(GfxState *state, QImage pixels, double x, double y, double width,
                                double height) {
    // The current matrix stored by newRecord does not place a shading; PixelPlacement uses the
    // frame set below instead.
    auto record = newRecord(state);
    std::vector<char> name(fileRoot_.size() + 64);
    std::snprintf(name.data(), name.size(), kShadingName, pageNumber_, fileRoot_.c_str(),
                  shadingCounter_++, "png");
    record->fileName = name.data();
    record->filePath = pageFolder() / record->fileName;
    // Read before the move below, which empties pixels.
    record->pixelWidth = pixels.width();
    record->pixelHeight = pixels.height();
    record->image = std::move(pixels);
    // The flag and the frame must be set before CropToClipPolygons, which finds the bitmap's place
    // on the page through them.
    record->shading = true;
    record->frameX = x;
    record->frameY = y;
    record->frameWidth = width;
    record->frameHeight = height;
    CropToClipPolygons(*record);
    graphics_.push_back(std::move(record));
}

} // namespace quillmark
