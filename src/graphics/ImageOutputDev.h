#pragma once

#include "graphics/PageGraphic.h"

#include <OutputDev.h>

#include <filesystem>
#include <string>
#include <vector>

class Gfx;
class GfxPath;

namespace quillmark {

// The graphics capture device: raster images, painted paths and axial shadings of a page become
// PageGraphic records in drawing order. Images are handled in ImageOutputDev.cpp, paths and clips
// in PathCapture.cpp.
class ImageOutputDev : public ::OutputDev {
public:
    explicit ImageOutputDev(std::filesystem::path imageFolder, std::string fileRoot = "Image");
    ~ImageOutputDev() override;

    bool isOk() const { return ok_; }

    // The page's graphics, in drawing order.
    GraphicsList &graphics() { return graphics_; }
    const GraphicsList &graphics() const { return graphics_; }

    // Empties the page's graphics list; the image counter keeps counting.
    void resetPageGraphics();
    // The number the next image file gets: a page read and then dropped gives its numbers back.
    int imageCounter() const { return imageCounter_; }
    void setImageCounter(int next) { imageCounter_ = next; }

    // The interpreter drawing the current page (for pattern cells).
    void setGfx(Gfx *gfx) { gfx_ = gfx; }

    // Folder of the current page's image files: <image folder>/Page<n>.
    std::filesystem::path pageFolder() const;

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return true; }
    bool needCharCount() override { return false; }
    bool useTilingPatternFill() override { return true; }
    // Axial shadings and triangle meshes become pictures; the interpreter would cut a mesh into
    // thousands of flat slivers, each a shape of its own.
    bool useShadedFills(int type) override { return type == 2 || type == 4 || type == 5; }

    void startPage(int pageNum, GfxState *state, XRef *xref) override;
    void endPage() override;
    void saveState(GfxState *state) override;
    void restoreState(GfxState *state) override;

    // images (ImageOutputDev.cpp)
    void drawImageMask(GfxState *state, Object *ref, Stream *str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override;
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
    bool tilingPatternFill(GfxState *state, Gfx *gfx, Catalog *cat, GfxTilingPattern *tPat,
                           const double *mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override;
    bool axialShadedFill(GfxState *state, GfxAxialShading *shading, double tMin,
                         double tMax) override;
    bool gouraudTriangleShadedFill(GfxState *state, GfxGouraudTriangleShading *shading) override;
    void setSoftMaskFromImageMask(GfxState *state, Object *ref, Stream *str, int width, int height,
                                  bool invert, bool inlineImg, double *baseMatrix) override;

    // paths and clips (PathCapture.cpp)
    void stroke(GfxState *state) override;
    void fill(GfxState *state) override;
    void eoFill(GfxState *state) override;
    void clip(GfxState *state) override;
    void eoClip(GfxState *state) override;
    void clipToStrokePath(GfxState *state) override;

    // soft masks (PathCapture.cpp)
    void beginTransparencyGroup(GfxState *state, const double *bbox,
                                GfxColorSpace *blendingColorSpace, bool isolated, bool knockout,
                                bool forSoftMask) override;
    void endTransparencyGroup(GfxState *state) override;
    void setSoftMask(GfxState *state, const double *bbox, bool alpha, Function *transferFunc,
                     GfxColor *backdropColor) override;
    void clearSoftMask(GfxState *state) override;

private:
    // The clip polygons recorded since the last image, taken by the next image record.
    ClipPolygons &clipPolygons() { return clipStack_.back(); }

    // images (ImageOutputDev.cpp)
    ClipPolygons takeClipPolygons();
    std::unique_ptr<PageGraphic> newRecord(GfxState *state);
    void addImage(GfxState *state, QImage pixels, std::string jpeg, int width, int height,
                  bool stencil);
    void addShading(GfxState *state, QImage pixels, double x, double y, double width,
                    double height);

    // paths and clips (PathCapture.cpp)
    void addPathRecord(GfxState *state, bool fill);
    void addClipPolygons(GfxState *state);

    std::filesystem::path imageFolder_;
    std::string fileRoot_;
    int imageCounter_ = 0;
    int shadingCounter_ = 0;
    int pageNumber_ = 0;
    bool ok_ = true;
    bool patternImage_ = false;
    std::array<double, 4> patternBox_{};
    std::array<double, 4> tileStep_{}; // device steps of the pattern being drawn
    Gfx *gfx_ = nullptr;
    GraphicsList graphics_;
    // One clip polygon store per saved graphics state, in step with q/Q.
    std::vector<ClipPolygons> clipStack_{ClipPolygons{}};

    // A soft mask shows nothing outside its group's box: per saved graphics state, the device
    // box of the soft mask in force (xMin, yMin, xMax, yMax), if any.
    struct MaskBox {
        bool set = false;
        std::array<double, 4> box{};
    };
    std::vector<MaskBox> maskStack_{MaskBox{}};
    // Transparency groups being drawn: where their graphics start, and soft-mask groups' boxes.
    struct Group {
        std::size_t firstGraphic = 0;
        bool forSoftMask = false;
        std::array<double, 4> box{};
    };
    std::vector<Group> groups_;
    MaskBox pendingMask_; // the box of the soft-mask group just drawn, for setSoftMask
};

} // namespace quillmark
