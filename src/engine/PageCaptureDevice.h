#pragma once

#include "text/TextOutputDev.h"

#include <OutputDev.h>

#include <memory>
#include <vector>

class GfxPath;
class PDFDoc;

namespace quillmark {

class ImageOutputDev;

// Interprets page `pageNumber` (1-based) of `doc` once into both capture devices, each told of the
// interpreter as the page starts. False when the page does not exist.
bool CapturePage(PDFDoc &doc, int pageNumber, TextOutputDev &text, ImageOutputDev &graphics);

// The one device a page is interpreted into: it hands text to the text device and everything
// drawn (paths, clips, images, shadings, patterns) to the graphics device, and state changes to
// both, so a page's content stream is parsed and run once for the two captures.
//
// The interpreter asks the graphics device how to deliver drawing (pattern, shading and form
// callbacks) and the text device how to deliver text (character by character); pattern cells
// the graphics device draws through the interpreter reach the text device like any other text.
class PageCaptureDevice : public ::OutputDev {
public:
    PageCaptureDevice(TextOutputDev &text, ::OutputDev &graphics);
    ~PageCaptureDevice() override;

    bool upsideDown() override { return graphics_.upsideDown(); }
    bool useDrawChar() override { return true; }
    bool useTilingPatternFill() override { return graphics_.useTilingPatternFill(); }
    bool useShadedFills(int type) override { return graphics_.useShadedFills(type); }
    bool useFillColorStop() override { return graphics_.useFillColorStop(); }
    bool useDrawForm() override { return false; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return text_.needNonText() || graphics_.needNonText(); }
    bool needCharCount() override { return text_.needCharCount() || graphics_.needCharCount(); }
    bool needClipToCropBox() override { return graphics_.needClipToCropBox(); }

    void setDefaultCTM(const double *ctm) override;
    void startPage(int pageNum, GfxState *state, XRef *xref) override;
    void endPage() override;
    void saveState(GfxState *state) override;
    void restoreState(GfxState *state) override;

    // state changes: both devices
    void updateCTM(GfxState *state, double m11, double m12, double m21, double m22, double m31,
                   double m32) override;
    void updateLineDash(GfxState *state) override;
    void updateFlatness(GfxState *state) override;
    void updateLineJoin(GfxState *state) override;
    void updateLineCap(GfxState *state) override;
    void updateMiterLimit(GfxState *state) override;
    void updateLineWidth(GfxState *state) override;
    void updateStrokeAdjust(GfxState *state) override;
    void updateAlphaIsShape(GfxState *state) override;
    void updateTextKnockout(GfxState *state) override;
    void updateFillColorSpace(GfxState *state) override;
    void updateStrokeColorSpace(GfxState *state) override;
    void updateFillColor(GfxState *state) override;
    void updateStrokeColor(GfxState *state) override;
    void updateBlendMode(GfxState *state) override;
    void updateFillOpacity(GfxState *state) override;
    void updateStrokeOpacity(GfxState *state) override;
    void updatePatternOpacity(GfxState *state) override;
    void clearPatternOpacity(GfxState *state) override;
    void updateFillOverprint(GfxState *state) override;
    void updateStrokeOverprint(GfxState *state) override;
    void updateOverprintMode(GfxState *state) override;
    void updateTransfer(GfxState *state) override;
    void updateFillColorStop(GfxState *state, double offset) override;
    void updateFont(GfxState *state) override;
    void updateTextMat(GfxState *state) override;
    void updateCharSpace(GfxState *state) override;
    void updateRender(GfxState *state) override;
    void updateRise(GfxState *state) override;
    void updateWordSpace(GfxState *state) override;
    void updateHorizScaling(GfxState *state) override;
    void updateTextPos(GfxState *state) override;
    void updateTextShift(GfxState *state, double shift) override;
    void saveTextPos(GfxState *state) override;
    void restoreTextPos(GfxState *state) override;

    // text: the text device
    void beginStringOp(GfxState *state) override;
    void endStringOp(GfxState *state) override;
    void beginTextObject(GfxState *state) override;
    void endTextObject(GfxState *state) override;
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode *u, int uLen) override;
    void incCharCount(int nChars) override;
    void beginActualText(GfxState *state, const GooString *text) override;
    void endActualText(GfxState *state) override;

    // drawing: the graphics device
    void stroke(GfxState *state) override;
    void fill(GfxState *state) override;
    void eoFill(GfxState *state) override;
    bool tilingPatternFill(GfxState *state, Gfx *gfx, Catalog *cat, GfxTilingPattern *tPat,
                           const double *mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override;
    bool functionShadedFill(GfxState *state, GfxFunctionShading *shading) override;
    bool axialShadedFill(GfxState *state, GfxAxialShading *shading, double tMin,
                         double tMax) override;
    bool axialShadedSupportExtend(GfxState *state, GfxAxialShading *shading) override;
    bool radialShadedFill(GfxState *state, GfxRadialShading *shading, double sMin,
                          double sMax) override;
    bool radialShadedSupportExtend(GfxState *state, GfxRadialShading *shading) override;
    bool gouraudTriangleShadedFill(GfxState *state, GfxGouraudTriangleShading *shading) override;
    bool patchMeshShadedFill(GfxState *state, GfxPatchMeshShading *shading) override;
    void clip(GfxState *state) override;
    void eoClip(GfxState *state) override;
    void clipToStrokePath(GfxState *state) override;
    void drawImageMask(GfxState *state, Object *ref, Stream *str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState *state, Object *ref, Stream *str, int width, int height,
                                  bool invert, bool inlineImg, double *baseMatrix) override;
    void unsetSoftMaskFromImageMask(GfxState *state, double *baseMatrix) override;
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                   GfxImageColorMap *colorMap, bool interpolate, const int *maskColors,
                   bool inlineImg) override;
    void drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                         GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr,
                         int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                             GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr,
                             int maskWidth, int maskHeight, GfxImageColorMap *maskColorMap,
                             bool maskInterpolate) override;
    bool checkTransparencyGroup(GfxState *state, bool knockout) override;
    void beginTransparencyGroup(GfxState *state, const double *bbox,
                                GfxColorSpace *blendingColorSpace, bool isolated, bool knockout,
                                bool forSoftMask) override;
    void endTransparencyGroup(GfxState *state) override;
    void paintTransparencyGroup(GfxState *state, const double *bbox) override;
    void setSoftMask(GfxState *state, const double *bbox, bool alpha, Function *transferFunc,
                     GfxColor *backdropColor) override;
    void clearSoftMask(GfxState *state) override;

private:
    // Adds the outline of a glyph whose text nothing tells to the glyphs of the string shown, so
    // that the page keeps its look where the text is left out.
    void addUntoldGlyph(GfxState *state, double x, double y, CharCode code);
    // Paints the glyphs gathered so far as the graphics device paints a path.
    void paintUntoldGlyphs(GfxState *state);
    // An opaque image painted over text hides it, as scanners lay a page's scan over its
    // recognised text: the text under it is marked invisible.
    void hideTextUnderImage(GfxState *state);

    TextOutputDev &text_;
    ::OutputDev &graphics_;
    std::unique_ptr<GfxPath> untoldGlyphs_; // user space; null when none are waiting
    std::vector<OutlineStep> outline_;
    int groupDepth_ = 0;      // transparency groups open; what they paint is blended later
    bool softMasked_ = false; // a soft mask is in force
};

} // namespace quillmark
