#pragma once

#include <QImage>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillmark {

struct PointF {
    float x = 0;
    float y = 0;
};

// Clip polygons taken from clipping paths, in device space. Bounded: polygons or points past the
// limits are dropped rather than written past the store.
inline constexpr int kMaxClipPolygons = 32;
inline constexpr int kMaxClipPolygonPoints = 128;
using ClipPolygon = std::vector<PointF>;
using ClipPolygons = std::vector<ClipPolygon>;

// One move, line or curve step of a path, in device space.
struct PathSegment {
    enum Kind : int { Move = 0, Line = 1, Curve = 2 };
    std::array<PointF, 3> points{}; // moves and lines use the first; curves: c1, c2, end
    int pointCount = 1;
    int kind = Move;
    bool closed = false;   // a closepath followed, or the last side of a rectangle
    bool clipMark = false; // a clip operator followed
    bool ignored = false;  // set by the classification
};

// Word's z-index base: graphics go behind the text.
inline constexpr int kGraphicsZIndexBase = -251661312; // 0xF0FFF400

// One captured graphic of a page: a raster image, a painted path or a rendered shading. Points,
// top-left origin of the rotated page, y downward.
struct PageGraphic {
    double pixelWidth = 0;
    double pixelHeight = 0;
    double frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    double pageRotate = 0;
    std::array<double, 6> transform{}; // user space to device space at capture
    std::array<double, 4> clipBox{};   // xMin, yMin, xMax, yMax
    std::filesystem::path filePath;    // where the image file is (or will be) written
    int pageNumber = 0;
    bool masked = false; // drawn with a soft mask (the next record is the mask)
    ClipPolygons clipPolygons;
    double rotation = 0;
    bool flip = false;
    std::string relationshipId;
    std::string fileName;
    int zIndex = kGraphicsZIndexBase;
    bool isPath = false;

    // Pixels of the image while the page is post-processed, so each image is decoded once and
    // its file written once. `jpegData` holds an embedded JPEG copied unchanged (no pixels).
    QImage image;
    std::string jpegData;

    // path fields
    std::array<double, 4> boundingBox{}; // x, y, width, height
    std::vector<double> dashArray;
    double lineWidth = 0;
    std::array<unsigned char, 3> strokeRgb{};
    std::array<unsigned char, 3> fillRgb{};
    bool fill = false;
    double opacity = 1; // the paint's constant opacity: the fill's or the stroke's
    std::vector<PathSegment> segments;

    bool patternImage = false;
    bool shading = false;

    // Pattern images: device-space steps from one tile to the next along the pattern's x and y
    // (x1, y1, x2, y2); `transform` places the first tile. `tiled` once repeated over the frame.
    std::array<double, 4> tileStep{};
    bool tiled = false;
};

// The page's graphics in drawing order; owns every record.
using GraphicsList = std::vector<std::unique_ptr<PageGraphic>>;

} // namespace quillmark
