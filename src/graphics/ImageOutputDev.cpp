// Images of the graphics capture device.
#include "graphics/ImageOutputDev.h"

namespace quillmark {

ImageOutputDev::ImageOutputDev(std::filesystem::path imageFolder, std::string fileRoot)
    : imageFolder_(std::move(imageFolder)), fileRoot_(std::move(fileRoot)) {}

ImageOutputDev::~ImageOutputDev() = default;

void ImageOutputDev::resetPageGraphics() { graphics_.clear(); }

std::filesystem::path ImageOutputDev::pageFolder() const {
    return imageFolder_ / ("Page" + std::to_string(pageNumber_));
}

void ImageOutputDev::startPage(int pageNum, GfxState *, XRef *) {
    pageNumber_ = pageNum;
    clipStack_.assign(1, ClipPolygons{});
}

void ImageOutputDev::endPage() {}

void ImageOutputDev::saveState(GfxState *) { clipStack_.push_back(clipStack_.back()); }

void ImageOutputDev::restoreState(GfxState *) {
    if (clipStack_.size() > 1)
        clipStack_.pop_back();
}

void ImageOutputDev::drawImageMask(GfxState *state, Object *ref, Stream *str, int width,
                                   int height, bool invert, bool interpolate, bool inlineImg) {
    OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
}

void ImageOutputDev::drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                               GfxImageColorMap *colorMap, bool interpolate, const int *maskColors,
                               bool inlineImg) {
    OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                         inlineImg);
}

void ImageOutputDev::drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width,
                                     int height, GfxImageColorMap *colorMap, bool interpolate,
                                     Stream *maskStr, int maskWidth, int maskHeight,
                                     bool maskInvert, bool maskInterpolate) {
    OutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                               maskWidth, maskHeight, maskInvert, maskInterpolate);
}

void ImageOutputDev::drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width,
                                         int height, GfxImageColorMap *colorMap, bool interpolate,
                                         Stream *maskStr, int maskWidth, int maskHeight,
                                         GfxImageColorMap *maskColorMap, bool maskInterpolate) {
    OutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                   maskWidth, maskHeight, maskColorMap, maskInterpolate);
}

bool ImageOutputDev::tilingPatternFill(GfxState *, Gfx *, Catalog *, GfxTilingPattern *,
                                       const double *, int, int, int, int, double, double) {
    return true;
}

bool ImageOutputDev::axialShadedFill(GfxState *, GfxAxialShading *, double, double) {
    return true;
}

} // namespace quillmark
