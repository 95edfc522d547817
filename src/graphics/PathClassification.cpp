/*
 * Turns the interpreter's paths into lists of move, line and curve steps in device space, cuts
 * them to a box and marks the steps that must not be drawn. For a painted path, addPathRecord
 * takes the segments, measures their hull, clips them only if the hull crosses the clip's box, and
 * classifies last, so flags and bounding box describe what clipping left. Clipping paths go
 * separately into a capped polygon store. Nothing is kept between calls.
 */
#include "graphics/PathClassification.h"

#include <GfxState.h>

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// With the matrix {2, 0, 0, -2, 0, 800} the point (10, 50) lands on (20, 700). Sums are narrowed
// to float only at the end.
PointF Transform(const double *ctm, double x, double y) {
    return {static_cast<float>(ctm[0] * x + ctm[2] * y + ctm[4]),
            static_cast<float>(ctm[1] * x + ctm[3] * y + ctm[5])};
}

// Page-sized box tolerance of the background test, in whole points.
constexpr double kPageSizeTolerance = 9;

bool IsRgb(const std::array<unsigned char, 3> &rgb, unsigned char value) {
    return rgb[0] == value && rgb[1] == value && rgb[2] == value;
}

// A window of four segments that outlines a box which must not be drawn.
bool IsHiddenBox(const PageGraphic &path, std::size_t i) {
    const PathSegment &s0 = path.segments[i];
    const PathSegment &s2 = path.segments[i + 2];
    const PathSegment &s3 = path.segments[i + 3];
    if (s3.clipMark)
        return true;
    // Stroked outlines are always drawn: the fill colour says nothing about them.
    if (!path.fill || s0.kind != PathSegment::Move || s3.kind != PathSegment::Line || !s3.closed)
        return false;
    // Exact white only, whatever the box's size: a channel at 254 does not match.
    if (IsRgb(path.fillRgb, 255))
        return true;
    // First and third corners are opposite, so their distances are the box's sides. Fractions are
    // cut off before comparing: on a page 612 wide, a side of 603.5 becomes 603, differs by 9 and
    // counts as page-sized, while 602.9 becomes 602 and does not.
    const PointF a = s0.points[0];
    const PointF c = EndPoint(s2);
    const double dx = std::trunc(std::fabs(static_cast<double>(a.x) - c.x));
    const double dy = std::trunc(std::fabs(static_cast<double>(a.y) - c.y));
    const double ddx = std::trunc(std::fabs(dx - path.pageWidth));
    const double ddy = std::trunc(std::fabs(dy - path.pageHeight));
    return ddx <= kPageSizeTolerance && ddy <= kPageSizeTolerance && IsRgb(path.fillRgb, 0);
}

} // namespace

std::vector<PathSegment> SegmentsOfPath(const GfxPath &path, const double *ctm) {
    std::vector<PathSegment> segments;
    for (int s = 0; s < path.getNumSubpaths(); ++s) {
        const GfxSubpath *sub = path.getSubpath(s);
        const int n = sub->getNumPoints();
        if (n <= 0)
            continue;
        int last = n - 1;
        // The closing point that closepath (or re) adds is drawn by the close flag.
        const bool endsOnCurve = last >= 1 && sub->getCurve(last - 1);
        // A closed rectangle has five points, the last equal to the first. Dropping it leaves a
        // move and three lines, the third carrying the close flag, which is the window of four
        // that IsHiddenBox looks for. A curve's end point must stay, or the curve would lack its
        // third point.
        if (sub->isClosed() && last >= 1 && !endsOnCurve && sub->getX(last) == sub->getX(0) &&
            sub->getY(last) == sub->getY(0))
            --last;

        PathSegment move;
        move.kind = PathSegment::Move;
        move.points[0] = Transform(ctm, sub->getX(0), sub->getY(0));
        segments.push_back(move);
        for (int i = 1; i <= last;) {
            PathSegment segment;
            // Poppler flags a curve's two control points, not its end, so a flagged point starts a
            // group of three.
            if (sub->getCurve(i) && i + 2 <= last) {
                segment.kind = PathSegment::Curve;
                segment.pointCount = 3;
                for (int k = 0; k < 3; ++k)
                    segment.points[static_cast<std::size_t>(k)] =
                        Transform(ctm, sub->getX(i + k), sub->getY(i + k));
                i += 3;
            } else {
                segment.kind = PathSegment::Line;
                segment.points[0] = Transform(ctm, sub->getX(i), sub->getY(i));
                ++i;
            }
            segments.push_back(segment);
        }
        if (sub->isClosed())
            segments.back().closed = true;
    }
    return segments;
}

void AddClipPolygons(ClipPolygons &store, const GfxPath &path, const double *ctm) {
    for (int s = 0; s < path.getNumSubpaths(); ++s) {
        // The limit counts polygons from earlier paths too: with 30 stored, a path of five
        // subpaths adds its first two.
        if (store.size() >= static_cast<std::size_t>(kMaxClipPolygons))
            return;
        const GfxSubpath *sub = path.getSubpath(s);
        const int n = std::min(sub->getNumPoints(), kMaxClipPolygonPoints);
        ClipPolygon polygon;
        polygon.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            polygon.push_back(Transform(ctm, sub->getX(i), sub->getY(i)));
        store.push_back(std::move(polygon));
    }
}

std::array<PointF, kCurveSamples> FlattenCurve(PointF from, const PathSegment &curve) {
    const double x0 = from.x, y0 = from.y;
    const double x1 = curve.points[0].x, y1 = curve.points[0].y;
    const double x2 = curve.points[1].x, y2 = curve.points[1].y;
    const double x3 = curve.points[2].x, y3 = curve.points[2].y;
    // Polynomial coefficients of the Bezier curve, evaluated below by nested multiplication. For x
    // values 0, 0, 4, 4 they are cx = 0, bx = 12, ax = -8, and t = 0.5 gives ((-4 + 12) * 0.5 + 0)
    // * 0.5 = 2.
    const double cx = 3 * (x1 - x0), cy = 3 * (y1 - y0);
    const double bx = 3 * (x2 - x1) - cx, by = 3 * (y2 - y1) - cy;
    const double ax = x3 - x0 - cx - bx, ay = y3 - y0 - cy - by;
    std::array<PointF, kCurveSamples> points{};
    for (int k = 0; k < kCurveSamples; ++k) {
        const double t = static_cast<double>(k) / (kCurveSamples - 1);
        points[static_cast<std::size_t>(k)] = {
            static_cast<float>(((ax * t + bx) * t + cx) * t + x0),
            static_cast<float>(((ay * t + by) * t + cy) * t + y0)};
    }
    return points;
}

// Curves count with their control points, so the box may be larger than the drawn shape but does
// not cut into it. An empty list gives zeros, the same as a single point at the origin, so
// addPathRecord tests for emptiness first.
DeviceBox HullOfSegments(const std::vector<PathSegment> &segments) {
    DeviceBox hull = {0, 0, 0, 0};
    bool any = false;
    for (const PathSegment &segment : segments) {
        for (int k = 0; k < segment.pointCount; ++k) {
            const PointF &p = segment.points[static_cast<std::size_t>(k)];
            if (!any) {
                hull = {p.x, p.y, p.x, p.y};
                any = true;
            }
            hull[0] = std::min(hull[0], static_cast<double>(p.x));
            hull[1] = std::min(hull[1], static_cast<double>(p.y));
            hull[2] = std::max(hull[2], static_cast<double>(p.x));
            hull[3] = std::max(hull[3], static_cast<double>(p.y));
        }
    }
    return hull;
}

namespace {

struct Outline {
    std::vector<PointF> points;
    bool closed = false;
};

// Each subpath as a polyline, curves flattened.
std::vector<Outline> Outlines(const std::vector<PathSegment> &segments) {
    std::vector<Outline> outlines;
    PointF current{};
    for (const PathSegment &segment : segments) {
        if (segment.kind == PathSegment::Move || outlines.empty())
            outlines.emplace_back();
        Outline &outline = outlines.back();
        if (segment.kind == PathSegment::Curve) {
            const auto samples = FlattenCurve(current, segment);
            // The first sample repeats the current point, which the outline already holds.
            outline.points.insert(outline.points.end(), samples.begin() + 1, samples.end());
        } else {
            outline.points.push_back(segment.points[0]);
        }
        outline.closed = outline.closed || segment.closed;
        current = EndPoint(segment);
    }
    return outlines;
}

// One side of the box: keeps points with side(p) >= 0.
struct BoxSide {
    int axis;    // 0 for x, 1 for y
    double edge; // the box's coordinate on that axis
    bool keepAbove;
    double distance(PointF p) const {
        const double v = axis == 0 ? p.x : p.y;
        return keepAbove ? v - edge : edge - v;
    }
};

// Sutherland-Hodgman: the polygon cut by one side of the box.
std::vector<PointF> CutPolygon(const std::vector<PointF> &polygon, const BoxSide &side) {
    std::vector<PointF> result;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PointF a = polygon[i];
        // The index wraps, so the side from the last point to the first is cut too, even for a
        // subpath left open.
        const PointF b = polygon[(i + 1) % polygon.size()];
        const double da = side.distance(a);
        const double db = side.distance(b);
        if (da >= 0)
            result.push_back(a);
        // The signs differ, so da - db cannot be zero. With values below an edge at 100 kept, x
        // from 90 to 130 gives da = 10, db = -30, t = 0.25 and a new point at 100.
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            result.push_back({static_cast<float>(a.x + t * (b.x - a.x)),
                              static_cast<float>(a.y + t * (b.y - a.y))});
        }
    }
    return result;
}

// Liang-Barsky: the part of a to b inside the box, as parameters t0 <= t1; false when none.
bool ClipLine(PointF a, PointF b, const DeviceBox &box, double &t0, double &t1) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // One entry per box side: negative p means the line enters across it, positive that it leaves.
    // For (-10, 5) to (30, 5) in the box 0, 0, 20, 20, the left side gives -10 / -40 = 0.25 and
    // the right 30 / 40 = 0.75, so x from 0 to 20 remains.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box[0], box[2] - a.x, a.y - box[1], box[3] - a.y};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the line is either wholly outside it or not limited by it. This
        // also keeps a zero-length line from dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

PointF Along(PointF a, PointF b, double t) {
    return {static_cast<float>(a.x + t * (b.x - a.x)), static_cast<float>(a.y + t * (b.y - a.y))};
}

PathSegment MakeSegment(PathSegment::Kind kind, PointF p) {
    PathSegment segment;
    segment.kind = kind;
    segment.points[0] = p;
    return segment;
}

} // namespace

// Curves come out as short lines, and flags on the input segments are not carried over, so
// ClassifyPath has to run afterwards.
std::vector<PathSegment> ClipSegmentsToBox(const std::vector<PathSegment> &segments, bool fill,
                                           const DeviceBox &box) {
    std::vector<PathSegment> result;
    const BoxSide sides[4] = {
        {0, box[0], true}, {0, box[2], false}, {1, box[1], true}, {1, box[3], false}};
    for (const Outline &outline : Outlines(segments)) {
        if (fill) {
            std::vector<PointF> polygon = outline.points;
            // Each cut works on the result of the one before. A shape the box splits into several
            // parts stays one polygon, joined along the box's edge.
            for (const BoxSide &side : sides)
                polygon = CutPolygon(polygon, side);
            if (polygon.empty())
                continue;
            result.push_back(MakeSegment(PathSegment::Move, polygon[0]));
            for (std::size_t i = 1; i < polygon.size(); ++i)
                result.push_back(MakeSegment(PathSegment::Line, polygon[i]));
            result.back().closed = true;
            continue;
        }
        std::vector<PointF> points = outline.points;
        if (outline.closed && !points.empty()) {
            // Start a closed outline outside the box, so that no visible piece is split in two
            // at its start point.
            const auto outside = std::find_if(points.begin(), points.end(), [&](PointF p) {
                return p.x < box[0] || p.x > box[2] || p.y < box[1] || p.y > box[3];
            });
            std::rotate(points.begin(), outside == points.end() ? points.begin() : outside,
                        points.end());
            // Repeating the first point makes the closing side an ordinary line, since stroke
            // pieces do not get the close flag.
            points.push_back(points.front());
        }
        bool open = false; // a piece is being continued
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            double t0 = 0, t1 = 1;
            if (!ClipLine(points[i], points[i + 1], box, t0, t1)) {
                open = false;
                continue;
            }
            // A move is needed when the previous line left the box or this one enters partway.
            // Otherwise this line starts where the last one ended, and the piece goes on unbroken.
            if (!open || t0 > 0)
                result.push_back(
                    MakeSegment(PathSegment::Move, Along(points[i], points[i + 1], t0)));
            result.push_back(MakeSegment(PathSegment::Line, Along(points[i], points[i + 1], t1)));
            open = t1 >= 1;
        }
    }
    return result;
}

void ClassifyPath(PageGraphic &path) {
    std::vector<PathSegment> &segments = path.segments;
    // The window slides by one until it finds a hidden box, then skips past it, so no segment
    // belongs to two boxes. Lists shorter than four are left unflagged.
    for (std::size_t i = 0; i + 3 < segments.size();) {
        if (IsHiddenBox(path, i)) {
            for (std::size_t k = i; k < i + 4; ++k)
                segments[k].ignored = true;
            i += 4;
        } else {
            ++i;
        }
    }

    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto add = [&](PointF p) {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, static_cast<double>(p.x));
        maxX = std::max(maxX, static_cast<double>(p.x));
        minY = std::min(minY, static_cast<double>(p.y));
        maxY = std::max(maxY, static_cast<double>(p.y));
    };
    PointF current{};
    for (const PathSegment &segment : segments) {
        if (!segment.ignored) {
            if (segment.kind == PathSegment::Curve) {
                // Sampled points, because control points could push the box beyond the visible
                // curve.
                for (const PointF &p : FlattenCurve(current, segment))
                    add(p);
            } else {
                add(segment.points[0]);
            }
        }
        // Ignored segments move the current point too, because a curve after them starts there.
        current = EndPoint(segment);
    }
    // Stored as position and size, not as two corners: (10, 20) and (110, 70) give 10, 20, 100,
    // 50. With nothing visible, the marker position and zero size are stored.
    if (any)
        path.boundingBox = {minX, minY, maxX - minX, maxY - minY};
    else
        path.boundingBox = {kEmptyPathBox, kEmptyPathBox, 0, 0};
}

// Reads the segments from first up to but not including end, and writes box only on success.
bool AxisRectangleOf(const std::vector<PathSegment> &segments, std::size_t first, std::size_t end,
                     double straight, DeviceBox &box) {
    std::vector<PointF> points;
    for (std::size_t i = first; i < end; ++i) {
        if (segments[i].kind == PathSegment::Curve)
            return false;
        points.push_back(segments[i].points[0]);
    }
    // An outline may return to its start explicitly or leave that to the close flag; both come
    // down to four corners.
    if (points.size() == 5 && std::fabs(points[4].x - points[0].x) <= straight &&
        std::fabs(points[4].y - points[0].y) <= straight)
        points.pop_back();
    if (points.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const PointF &a = points[i], &b = points[(i + 1) % 4];
        // Fails a side that is neither nearly level nor nearly upright: with straight at 0.5, a
        // side from (0, 0) to (100, 0.3) passes, one to (100, 3) does not.
        if (std::fabs(a.x - b.x) > straight && std::fabs(a.y - b.y) > straight)
            return false;
    }
    box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const PointF &p : points) {
        box[0] = std::min(box[0], static_cast<double>(p.x));
        box[1] = std::min(box[1], static_cast<double>(p.y));
        box[2] = std::max(box[2], static_cast<double>(p.x));
        box[3] = std::max(box[3], static_cast<double>(p.y));
    }
    return true;
}

} // namespace quillmark
