/*
 * Lets Poppler draw a page once while two devices listen: one gathers text, the other graphics.
 * PageCaptureDevice passes state changes to both, text calls to the text device and painting calls
 * to the graphics device. It steps in at two points. Glyphs whose text cannot be told are
 * collected as outlines and painted as graphics when their string ends, and an opaque upright
 * image makes the text device hide the text beneath it. Group depth and the soft mask flag, kept
 * up to date by the transparency calls, decide whether an image counts as opaque.
 */
#include "engine/PageCaptureDevice.h"

#include "engine/PageRenderer.h"
#include "graphics/ImageOutputDev.h"
#include "text/TextOutputDev.h"

#include <GfxState.h>

#include <algorithm>
#include <cmath>

namespace quillmark {

// Both devices are filled by a single run through the page. The capture device lives only for this
// call, so pending glyphs, group depth and mask flag never pass from one page to the next. The
// result is that of RenderPage.
bool CapturePage(PDFDoc &doc, int pageNumber, TextOutputDev &text, ImageOutputDev &graphics) {
    PageCaptureDevice capture(text, graphics);
    // Poppler is given only the capture device, so the two devices behind it get the Gfx through
    // this callback.
    return RenderPage(doc, pageNumber, capture, [&](Gfx *gfx) {
        text.setGfx(gfx);
        graphics.setGfx(gfx);
    });
}

// Only references are kept: both devices belong to the caller and must outlive this object. The
// graphics device is held as a plain Poppler OutputDev, so just that interface can be used on it
// here.
PageCaptureDevice::PageCaptureDevice(TextOutputDev &text, ::OutputDev &graphics)
    : text_(text), graphics_(graphics) {}

PageCaptureDevice::~PageCaptureDevice() = default;

// The base class keeps a default matrix of its own, so it is set here as well as in the two
// devices.
void PageCaptureDevice::setDefaultCTM(const double *ctm) {
    OutputDev::setDefaultCTM(ctm);
    text_.setDefaultCTM(ctm);
    graphics_.setDefaultCTM(ctm);
}

void PageCaptureDevice::startPage(int pageNum, GfxState *state, XRef *xref) {
    text_.startPage(pageNum, state, xref);
    graphics_.startPage(pageNum, state, xref);
}

void PageCaptureDevice::endPage() {
    // Outlines still waiting at the end of the page are dropped, not painted.
    untoldGlyphs_.reset();
    text_.endPage();
    graphics_.endPage();
}

// ---- state changes: both devices

void PageCaptureDevice::updateCTM(GfxState *state, double m11, double m12, double m21, double m22,
                                  double m31, double m32) {
    // This and the following updates go to both devices, the text device first. An update sent to
    // one alone would leave the other working with an outdated state. When Poppler's interface
    // gains a state change that either device handles, it needs a forwarder here too, or the call
    // ends in the base class.
    text_.updateCTM(state, m11, m12, m21, m22, m31, m32);
    graphics_.updateCTM(state, m11, m12, m21, m22, m31, m32);
}

void PageCaptureDevice::updateFillColorStop(GfxState *state, double offset) {
    text_.updateFillColorStop(state, offset);
    graphics_.updateFillColorStop(state, offset);
}

void PageCaptureDevice::updateTextShift(GfxState *state, double shift) {
    text_.updateTextShift(state, shift);
    graphics_.updateTextShift(state, shift);
}

void PageCaptureDevice::updateLineDash(GfxState *state) {
    text_.updateLineDash(state);
    graphics_.updateLineDash(state);
}

void PageCaptureDevice::updateFlatness(GfxState *state) {
    text_.updateFlatness(state);
    graphics_.updateFlatness(state);
}

void PageCaptureDevice::updateLineJoin(GfxState *state) {
    text_.updateLineJoin(state);
    graphics_.updateLineJoin(state);
}

void PageCaptureDevice::updateLineCap(GfxState *state) {
    text_.updateLineCap(state);
    graphics_.updateLineCap(state);
}

void PageCaptureDevice::updateMiterLimit(GfxState *state) {
    text_.updateMiterLimit(state);
    graphics_.updateMiterLimit(state);
}

void PageCaptureDevice::updateLineWidth(GfxState *state) {
    text_.updateLineWidth(state);
    graphics_.updateLineWidth(state);
}

void PageCaptureDevice::updateStrokeAdjust(GfxState *state) {
    text_.updateStrokeAdjust(state);
    graphics_.updateStrokeAdjust(state);
}

void PageCaptureDevice::updateAlphaIsShape(GfxState *state) {
    text_.updateAlphaIsShape(state);
    graphics_.updateAlphaIsShape(state);
}

void PageCaptureDevice::updateTextKnockout(GfxState *state) {
    text_.updateTextKnockout(state);
    graphics_.updateTextKnockout(state);
}

void PageCaptureDevice::updateFillColorSpace(GfxState *state) {
    text_.updateFillColorSpace(state);
    graphics_.updateFillColorSpace(state);
}

void PageCaptureDevice::updateStrokeColorSpace(GfxState *state) {
    text_.updateStrokeColorSpace(state);
    graphics_.updateStrokeColorSpace(state);
}

void PageCaptureDevice::updateFillColor(GfxState *state) {
    text_.updateFillColor(state);
    graphics_.updateFillColor(state);
}

void PageCaptureDevice::updateStrokeColor(GfxState *state) {
    text_.updateStrokeColor(state);
    graphics_.updateStrokeColor(state);
}

void PageCaptureDevice::updateBlendMode(GfxState *state) {
    text_.updateBlendMode(state);
    graphics_.updateBlendMode(state);
}

void PageCaptureDevice::updateFillOpacity(GfxState *state) {
    text_.updateFillOpacity(state);
    graphics_.updateFillOpacity(state);
}

void PageCaptureDevice::updateStrokeOpacity(GfxState *state) {
    text_.updateStrokeOpacity(state);
    graphics_.updateStrokeOpacity(state);
}

void PageCaptureDevice::updatePatternOpacity(GfxState *state) {
    text_.updatePatternOpacity(state);
    graphics_.updatePatternOpacity(state);
}

void PageCaptureDevice::clearPatternOpacity(GfxState *state) {
    text_.clearPatternOpacity(state);
    graphics_.clearPatternOpacity(state);
}

void PageCaptureDevice::updateFillOverprint(GfxState *state) {
    text_.updateFillOverprint(state);
    graphics_.updateFillOverprint(state);
}

void PageCaptureDevice::updateStrokeOverprint(GfxState *state) {
    text_.updateStrokeOverprint(state);
    graphics_.updateStrokeOverprint(state);
}

void PageCaptureDevice::updateOverprintMode(GfxState *state) {
    text_.updateOverprintMode(state);
    graphics_.updateOverprintMode(state);
}

void PageCaptureDevice::updateTransfer(GfxState *state) {
    text_.updateTransfer(state);
    graphics_.updateTransfer(state);
}

void PageCaptureDevice::updateFont(GfxState *state) {
    text_.updateFont(state);
    graphics_.updateFont(state);
}

void PageCaptureDevice::updateTextMat(GfxState *state) {
    text_.updateTextMat(state);
    graphics_.updateTextMat(state);
}

void PageCaptureDevice::updateCharSpace(GfxState *state) {
    text_.updateCharSpace(state);
    graphics_.updateCharSpace(state);
}

// Collected outlines are not painted here. They are painted when their string ends, before a later
// operator can change the render mode, so they get the mode they were shown with.
void PageCaptureDevice::updateRender(GfxState *state) {
    text_.updateRender(state);
    graphics_.updateRender(state);
}

void PageCaptureDevice::updateRise(GfxState *state) {
    text_.updateRise(state);
    graphics_.updateRise(state);
}

void PageCaptureDevice::updateWordSpace(GfxState *state) {
    text_.updateWordSpace(state);
    graphics_.updateWordSpace(state);
}

void PageCaptureDevice::updateHorizScaling(GfxState *state) {
    text_.updateHorizScaling(state);
    graphics_.updateHorizScaling(state);
}

void PageCaptureDevice::updateTextPos(GfxState *state) {
    text_.updateTextPos(state);
    graphics_.updateTextPos(state);
}

void PageCaptureDevice::saveTextPos(GfxState *state) {
    text_.saveTextPos(state);
    graphics_.saveTextPos(state);
}

void PageCaptureDevice::restoreTextPos(GfxState *state) {
    text_.restoreTextPos(state);
    graphics_.restoreTextPos(state);
}

// Saves and restores reach both devices in the same order, which keeps any stacks they hold level
// with Poppler's own.
void PageCaptureDevice::saveState(GfxState *state) {
    text_.saveState(state);
    graphics_.saveState(state);
}

void PageCaptureDevice::restoreState(GfxState *state) {
    text_.restoreState(state);
    graphics_.restoreState(state);
}

// ---- text: the text device

void PageCaptureDevice::drawChar(GfxState *state, double x, double y, double dx, double dy,
                                 double originX, double originY, CharCode code, int nBytes,
                                 const Unicode *u, int uLen) {
    // An untold glyph takes both ways: its outline is collected for the graphics device, and the
    // text device still receives the character below. The origin offset is subtracted because the
    // outline starts at the glyph's own origin, which differs from the drawing position in
    // vertical writing.
    if (FontGlyphText *program = text_.fontGlyphText(state);
        program && program->glyph(code).verdict == FontGlyphText::Verdict::Untold)
        addUntoldGlyph(state, x - originX, y - originY, code);
    text_.drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
}

// Appends one glyph's outline, in user space, to the path that paintUntoldGlyphs later paints. To
// be called only for a glyph drawChar has found untold, since the font program is used without a
// null test.
void PageCaptureDevice::addUntoldGlyph(GfxState *state, double x, double y, CharCode code) {
    // Modes 3 and 7 paint nothing.
    if ((state->getRender() & 3) == 3)
        return;
    FontGlyphText *program = text_.fontGlyphText(state);
    // The glyph is skipped when no outline can be had. outline_ is a member so that its storage
    // can serve one glyph after another.
    if (!program->outline(program->glyph(code).glyphIndex, outline_))
        return;
    // Glyph space (the em is 1) to user space: size and horizontal scaling, then the text
    // matrix's turn and slant, from the glyph's origin.
    const double *tm = state->getTextMat();
    // At size 12 and half-width scaling (0.5) sx is 6 and sy is 12: the glyph point (0.5, 0.5)
    // becomes (3, 6) before the text matrix is applied.
    const double sx = state->getFontSize() * state->getHorizScaling();
    const double sy = state->getFontSize();
    const auto place = [&](double gx, double gy, double &ux, double &uy) {
        const double tx = gx * sx;
        const double ty = gy * sy;
        // The matrix's translation, tm[4] and tm[5], is left out because x and y already hold the
        // glyph's position in user space; adding it would shift the glyph twice.
        ux = x + tm[0] * tx + tm[2] * ty;
        uy = y + tm[1] * tx + tm[3] * ty;
    };
    // Created on the first untold glyph, so strings without one cost nothing. Later glyphs of the
    // string join the same path and are painted in one go.
    if (!untoldGlyphs_)
        untoldGlyphs_ = std::make_unique<GfxPath>();
    double p[6];
    for (const OutlineStep &step : outline_) {
        switch (step.kind) {
        case OutlineStep::Move:
            place(step.points[0], step.points[1], p[0], p[1]);
            untoldGlyphs_->moveTo(p[0], p[1]);
            break;
        case OutlineStep::Line:
            place(step.points[0], step.points[1], p[0], p[1]);
            untoldGlyphs_->lineTo(p[0], p[1]);
            break;
        case OutlineStep::Curve:
            // A curve step holds three points: two control points and the end point, each placed
            // on its own. The start is wherever the step before ended.
            for (int i = 0; i < 3; ++i)
                place(step.points[2 * i], step.points[2 * i + 1], p[2 * i], p[2 * i + 1]);
            untoldGlyphs_->curveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case OutlineStep::Close:
            untoldGlyphs_->close();
            break;
        }
    }
}

// Paints the collected outlines through the graphics device with the state's current colours and
// render mode, then forgets them. Does nothing when none are waiting.
void PageCaptureDevice::paintUntoldGlyphs(GfxState *state) {
    if (!untoldGlyphs_)
        return;
    // Taking the path out first empties the member, so the glyphs cannot be painted twice when
    // endTextObject follows endStringOp.
    std::unique_ptr<GfxPath> glyphs = std::move(untoldGlyphs_);
    if (!state || !glyphs->isPath())
        return;
    // The state's own path is put back afterwards: the glyphs borrow its place for the paint.
    GfxPath *saved = state->getPath()->copy();
    // The state owns its path and frees the old one when given another. That is why a copy was
    // saved above and why the glyph path is released to it; putting the copy back frees the
    // glyphs.
    state->setPath(glyphs.release());
    // Modes 4 to 7 are modes 0 to 3 with clipping added, so the low two bits tell how to paint:
    // mode 6 gives 2, fill and stroke. The clipping part is not carried out here.
    const int mode = state->getRender() & 3;
    // fill uses the nonzero winding rule, under which inner contours running the other way, as in
    // an "o", stay open. The fill comes before the stroke so that the outline lies on top.
    if (mode == 0 || mode == 2)
        graphics_.fill(state);
    if (mode == 1 || mode == 2)
        graphics_.stroke(state);
    state->setPath(saved);
}

// Tells the text device which rectangle an image is about to cover. In doubt it returns without
// hiding anything, so visible text is not lost.
void PageCaptureDevice::hideTextUnderImage(GfxState *state) {
    // Each of these can let the page show through: a group may be blended as a whole later, a soft
    // mask or an opacity below 1 thins the image, and another blend mode mixes it with what lies
    // beneath.
    if (!state || groupDepth_ > 0 || softMasked_ || state->getFillOpacity() < 1 ||
        state->getBlendMode() != gfxBlendNormal)
        return;
    // The image fills the unit square of user space; only an upright rectangle on the page is
    // taken (its corners' box has the square's own area), so no corner of a turned image counts.
    double xs[4], ys[4];
    const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        state->transform(corners[i][0], corners[i][1], &xs[i], &ys[i]);
    const auto [xMin, xMax] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
    const auto [yMin, yMax] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
    const double *m = state->getCTM();
    // The determinant gives the area of the transformed unit square. A 100 by 100 image has 10000;
    // turned by 45 degrees its box is about 141 by 141, or 20000, and it is refused. A quarter
    // turn keeps both equal and passes.
    const double area = std::abs(m[0] * m[3] - m[1] * m[2]);
    const double boxArea = (xMax - xMin) * (yMax - yMin);
    // One percent is allowed for rounding and tiny slants. A zero area means the image is
    // flattened to a line or a point and covers nothing.
    if (area <= 0 || boxArea > area * 1.01)
        return;
    double clipXMin = 0, clipYMin = 0, clipXMax = 0, clipYMax = 0;
    state->getClipBBox(&clipXMin, &clipYMin, &clipXMax, &clipYMax);
    // The image paints only inside the clip, so its box is cut to the clip's box. If the two do
    // not meet, a minimum comes out above its maximum. Up to now the text device has received only
    // characters painted before the image.
    text_.hideTextWithin(std::max(xMin, clipXMin), std::max(yMin, clipYMin),
                         std::min(xMax, clipXMax), std::min(yMax, clipYMax));
}

// Text calls from here on go to the text device alone. The graphics device learns of text only
// through the outlines painted by paintUntoldGlyphs.
void PageCaptureDevice::incCharCount(int nChars) {
    text_.incCharCount(nChars);
}

void PageCaptureDevice::beginActualText(GfxState *state, const GooString *text) {
    text_.beginActualText(state, text);
}

void PageCaptureDevice::beginStringOp(GfxState *state) {
    text_.beginStringOp(state);
}

void PageCaptureDevice::endStringOp(GfxState *state) {
    // Poppler ends a string before it runs the next operator, so the state still has the colours,
    // matrix and render mode the glyphs were shown with.
    paintUntoldGlyphs(state);
    text_.endStringOp(state);
}

void PageCaptureDevice::beginTextObject(GfxState *state) {
    text_.beginTextObject(state);
}

void PageCaptureDevice::endTextObject(GfxState *state) {
    // Catches outlines no string end has painted; after a regular endStringOp nothing is left to
    // do.
    paintUntoldGlyphs(state);
    text_.endTextObject(state);
}

void PageCaptureDevice::endActualText(GfxState *state) {
    text_.endActualText(state);
}

// ---- drawing: the graphics device

void PageCaptureDevice::stroke(GfxState *state) {
    graphics_.stroke(state);
}

void PageCaptureDevice::fill(GfxState *state) {
    graphics_.fill(state);
}

void PageCaptureDevice::eoFill(GfxState *state) {
    graphics_.eoFill(state);
}

void PageCaptureDevice::clip(GfxState *state) {
    // The text device gets no clip calls, here or in the two methods below.
    graphics_.clip(state);
}

void PageCaptureDevice::eoClip(GfxState *state) {
    graphics_.eoClip(state);
}

void PageCaptureDevice::clipToStrokePath(GfxState *state) {
    graphics_.clipToStrokePath(state);
}

void PageCaptureDevice::endTransparencyGroup(GfxState *state) {
    // Undoes the count of beginTransparencyGroup. The floor of 0 keeps an end without a beginning
    // from making the depth negative, which would let a later group pass as the bare page.
    groupDepth_ = std::max(0, groupDepth_ - 1);
    graphics_.endTransparencyGroup(state);
}

void PageCaptureDevice::clearSoftMask(GfxState *state) {
    // From here images may hide text again, provided no group is open.
    softMasked_ = false;
    graphics_.clearSoftMask(state);
}

bool PageCaptureDevice::tilingPatternFill(GfxState *state, Gfx *gfx, Catalog *cat,
                                          GfxTilingPattern *tPat, const double *mat, int x0, int y0,
                                          int x1, int y1, double xStep, double yStep) {
    // The answer must go back to Poppler unchanged: on false it draws the tiles itself, and those
    // calls arrive at this device again.
    return graphics_.tilingPatternFill(state, gfx, cat, tPat, mat, x0, y0, x1, y1, xStep, yStep);
}

bool PageCaptureDevice::functionShadedFill(GfxState *state, GfxFunctionShading *shading) {
    // For this and the other shadings, false makes Poppler approximate the shading with plain
    // fills, which then come in through fill.
    return graphics_.functionShadedFill(state, shading);
}

bool PageCaptureDevice::axialShadedFill(GfxState *state, GfxAxialShading *shading, double tMin,
                                        double tMax) {
    return graphics_.axialShadedFill(state, shading, tMin, tMax);
}

bool PageCaptureDevice::axialShadedSupportExtend(GfxState *state, GfxAxialShading *shading) {
    return graphics_.axialShadedSupportExtend(state, shading);
}

bool PageCaptureDevice::radialShadedFill(GfxState *state, GfxRadialShading *shading, double sMin,
                                         double sMax) {
    return graphics_.radialShadedFill(state, shading, sMin, sMax);
}

bool PageCaptureDevice::radialShadedSupportExtend(GfxState *state, GfxRadialShading *shading) {
    return graphics_.radialShadedSupportExtend(state, shading);
}

bool PageCaptureDevice::gouraudTriangleShadedFill(GfxState *state,
                                                  GfxGouraudTriangleShading *shading) {
    return graphics_.gouraudTriangleShadedFill(state, shading);
}

bool PageCaptureDevice::patchMeshShadedFill(GfxState *state, GfxPatchMeshShading *shading) {
    return graphics_.patchMeshShadedFill(state, shading);
}

void PageCaptureDevice::drawImageMask(GfxState *state, Object *ref, Stream *str, int width,
                                      int height, bool invert, bool interpolate, bool inlineImg) {
    // A stencil paints only its marked pixels and leaves the page visible between them, so the
    // text beneath is not hidden.
    graphics_.drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
}

void PageCaptureDevice::setSoftMaskFromImageMask(GfxState *state, Object *ref, Stream *str,
                                                 int width, int height, bool invert, bool inlineImg,
                                                 double *baseMatrix) {
    graphics_.setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg,
                                       baseMatrix);
}

void PageCaptureDevice::unsetSoftMaskFromImageMask(GfxState *state, double *baseMatrix) {
    graphics_.unsetSoftMaskFromImageMask(state, baseMatrix);
}

void PageCaptureDevice::drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                                  GfxImageColorMap *colorMap, bool interpolate,
                                  const int *maskColors, bool inlineImg) {
    // A colour key leaves holes where the page shows through.
    if (!maskColors)
        hideTextUnderImage(state);
    // The image is drawn whether or not text was hidden for it.
    graphics_.drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                        inlineImg);
}

void PageCaptureDevice::drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width,
                                        int height, GfxImageColorMap *colorMap, bool interpolate,
                                        Stream *maskStr, int maskWidth, int maskHeight,
                                        bool maskInvert, bool maskInterpolate) {
    // The mask can cut holes in the image, so the text beneath stays.
    graphics_.drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                              maskWidth, maskHeight, maskInvert, maskInterpolate);
}

void PageCaptureDevice::drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width,
                                            int height, GfxImageColorMap *colorMap,
                                            bool interpolate, Stream *maskStr, int maskWidth,
                                            int maskHeight, GfxImageColorMap *maskColorMap,
                                            bool maskInterpolate) {
    // The mask can make parts of the image translucent, so here too no text is hidden.
    graphics_.drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr,
                                  maskWidth, maskHeight, maskColorMap, maskInterpolate);
}

bool PageCaptureDevice::checkTransparencyGroup(GfxState *state, bool knockout) {
    return graphics_.checkTransparencyGroup(state, knockout);
}

void PageCaptureDevice::beginTransparencyGroup(GfxState *state, const double *bbox,
                                               GfxColorSpace *blendingColorSpace, bool isolated,
                                               bool knockout, bool forSoftMask) {
    // Groups can nest, so a depth is kept instead of a flag: after two beginnings and one end the
    // drawing is still inside a group. Groups drawn to build a soft mask count as well.
    ++groupDepth_;
    graphics_.beginTransparencyGroup(state, bbox, blendingColorSpace, isolated, knockout,
                                     forSoftMask);
}

void PageCaptureDevice::paintTransparencyGroup(GfxState *state, const double *bbox) {
    // Poppler paints a group after ending it, so the depth has already been lowered when this
    // arrives.
    graphics_.paintTransparencyGroup(state, bbox);
}

void PageCaptureDevice::setSoftMask(GfxState *state, const double *bbox, bool alpha,
                                    Function *transferFunc, GfxColor *backdropColor) {
    // While this is set, hideTextUnderImage leaves text alone; clearSoftMask takes it back.
    softMasked_ = true;
    graphics_.setSoftMask(state, bbox, alpha, transferFunc, backdropColor);
}

} // namespace quillmark
