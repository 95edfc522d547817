// Paths and clips of the graphics capture device.
#include "graphics/ImageOutputDev.h"

#include "graphics/PathClassification.h"
#include "graphics/ScreenColour.h"

#include <Gfx.h>
#include <GfxState.h>

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Poppler keeps the interpreter's pending clip operator private. It is set by W or W* and read
// when the path ends, which is the only time the interpreter clips for the content stream; its
// own clips (form, annotation and pattern cell boxes, shading boxes, the path under a pattern)
// happen while it is clipNone. Access checking does not apply to names in an explicit
// instantiation, so this hands out a member pointer to exactly that member.
template <typename Tag, typename Tag::type Member> struct PendingClipMember {
    friend typename Tag::type get(Tag) { return Member; }
};
struct PendingClipTag {
    using type = GfxClipType Gfx::*;
    friend type get(PendingClipTag);
};
template struct PendingClipMember<PendingClipTag, &Gfx::clip>;

// Thinnest line drawn, in points: a zero-width line is the thinnest the device can show, and
// Word's thinnest line is a quarter point.
constexpr double kMinLineWidthPoints = 0.25;

// Rounding room around the clip's box, in points.
constexpr double kClipMarginPoints = 0.01;

unsigned char ToByte(GfxColorComp c) {
    const long long clamped = std::clamp<long long>(c, 0, gfxColorComp1);
    return static_cast<unsigned char>((clamped * 255 + 0x8000) >> 16);
}

std::array<unsigned char, 3> ToRgb(const GfxRGB &rgb) {
    return {ToByte(rgb.r), ToByte(rgb.g), ToByte(rgb.b)};
}

bool AllFinite(const std::vector<PathSegment> &segments) {
    return std::all_of(segments.begin(), segments.end(), [](const PathSegment &s) {
        for (int k = 0; k < s.pointCount; ++k) {
            const PointF &p = s.points[static_cast<std::size_t>(k)];
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
        }
        return true;
    });
}

} // namespace

// Makes the path record of a painted path, taking the segments from the path being painted.
void ImageOutputDev::addPathRecord(GfxState *state, bool fill) {
    // Paths inside a tiling pattern cell are shown by the pattern's own rendering.
    if (!state || patternImage_)
        return;
    const GfxPath *path = state->getPath();
    if (!path || path->getNumSubpaths() == 0)
        return;
    GfxColorSpace *space = fill ? state->getFillColorSpace() : state->getStrokeColorSpace();
    // A pattern colour space has no colour of its own (it would come out black).
    if (!space || space->getMode() == csPattern)
        return;
    if ((fill ? state->getFillOpacity() : state->getStrokeOpacity()) <= 0)
        return;

    auto record = std::make_unique<PageGraphic>();
    record->isPath = true;
    record->fill = fill;
    record->pageNumber = pageNumber_;
    record->pageWidth = state->getPageWidth();
    record->pageHeight = state->getPageHeight();
    record->pageRotate = state->getRotate();
    record->segments = SegmentsOfPath(*path, state->getCTM());
    if (record->segments.empty() || !AllFinite(record->segments))
        return;

    if (state->getStrokeColorSpace())
        record->strokeRgb = ToRgb(ScreenStrokeRgb(state));
    if (state->getFillColorSpace())
        record->fillRgb = ToRgb(ScreenFillRgb(state));
    const double opacity = fill ? state->getFillOpacity() : state->getStrokeOpacity();
    record->opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    // Widths and dash lengths in page points, so that dashes keep their proportion to the line.
    const double width = state->getTransformedLineWidth();
    record->lineWidth =
        std::isfinite(width) ? std::max(width, kMinLineWidthPoints) : kMinLineWidthPoints;
    double dashStart = 0;
    for (double length : state->getLineDash(&dashStart)) {
        const double points = std::fabs(state->transformWidth(length));
        if (std::isfinite(points))
            record->dashArray.push_back(points);
    }

    // Word has no clipping for shapes: what the clip's box hides is cut off here. A stroke along
    // the clip's edge stays whole.
    const double margin = kClipMarginPoints + (fill ? 0 : record->lineWidth / 2);
    DeviceBox clip;
    state->getClipBBox(&clip[0], &clip[1], &clip[2], &clip[3]);
    if (const MaskBox &mask = maskStack_.back(); mask.set)
        clip = {std::max(clip[0], mask.box[0]), std::max(clip[1], mask.box[1]),
                std::min(clip[2], mask.box[2]), std::min(clip[3], mask.box[3])};
    clip = {clip[0] - margin, clip[1] - margin, clip[2] + margin, clip[3] + margin};
    const DeviceBox hull = HullOfSegments(record->segments);
    if (hull[2] < clip[0] || hull[0] > clip[2] || hull[3] < clip[1] || hull[1] > clip[3])
        return;
    if (hull[0] < clip[0] || hull[2] > clip[2] || hull[1] < clip[1] || hull[3] > clip[3]) {
        record->segments = ClipSegmentsToBox(record->segments, fill, clip);
        if (record->segments.empty())
            return;
    }

    ClassifyPath(*record);
    graphics_.push_back(std::move(record));
}

// Keeps the outlines of a clipping path set by W or W* for the next image.
void ImageOutputDev::addClipPolygons(GfxState *state) {
    // Without the interpreter there is no telling its own clips from the content's.
    if (!state || !gfx_ || gfx_->*get(PendingClipTag{}) == clipNone)
        return;
    if (const GfxPath *path = state->getPath())
        AddClipPolygons(clipPolygons(), *path, state->getCTM());
}

void ImageOutputDev::stroke(GfxState *state) {
    addPathRecord(state, false);
}
void ImageOutputDev::fill(GfxState *state) {
    addPathRecord(state, true);
}
void ImageOutputDev::eoFill(GfxState *state) {
    addPathRecord(state, true);
}
void ImageOutputDev::clip(GfxState *state) {
    addClipPolygons(state);
}
void ImageOutputDev::eoClip(GfxState *state) {
    addClipPolygons(state);
}

void ImageOutputDev::beginTransparencyGroup(GfxState *state, const double *, GfxColorSpace *, bool,
                                            bool, bool forSoftMask) {
    Group group;
    group.firstGraphic = graphics_.size();
    group.forSoftMask = forSoftMask;
    // The group's box is clipped before the group begins, so the clip's box is the group's.
    if (state)
        state->getClipBBox(&group.box[0], &group.box[1], &group.box[2], &group.box[3]);
    groups_.push_back(group);
}

void ImageOutputDev::endTransparencyGroup(GfxState *) {
    if (groups_.empty())
        return;
    const Group group = groups_.back();
    groups_.pop_back();
    if (!group.forSoftMask)
        return;
    // What a soft mask's group draws is the mask, not content of the page.
    if (graphics_.size() > group.firstGraphic)
        graphics_.resize(group.firstGraphic);
    pendingMask_ = MaskBox{true, group.box};
}

void ImageOutputDev::setSoftMask(GfxState *, const double *, bool, Function *, GfxColor *) {
    maskStack_.back() = pendingMask_;
    pendingMask_ = MaskBox{};
}

void ImageOutputDev::clearSoftMask(GfxState *) {
    maskStack_.back() = MaskBox{};
}

// Only pattern strokes clip to a stroke outline; they are not clipping paths of the content.
void ImageOutputDev::clipToStrokePath(GfxState *) {}

} // namespace quillmark
