#include "graphics/FigureAreas.h"

#include "graphics/PathClassification.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Paths closer than this (points) belong to one figure.
constexpr double kJoinGap = 6.0;
// A figure spans at least this much each way, and draws at least this many curves and slanted
// lines: a bullet, an arrow head or an icon does not.
constexpr double kLeastSide = 40.0;
constexpr int kLeastMarks = 12;
// A path covering more than this share of the page is a background or a frame.
constexpr double kMostPageShare = 0.5;
// A segment is slanted when it leaves both axes by more than this share of its length.
constexpr double kSlant = 0.05;
// The axes and frame of a drawing are at most this many times its size each way.
constexpr double kMostGrowth = 1.5;
// A rule lies within an area expanded by this much (points): axes sit on the plot's edges.
constexpr double kRuleSlack = 2.0;

struct Cluster {
    FigureArea box;
    int marks = 0;
};

// Curves and slanted lines of the path: what a chart's data and a diagram's shapes are drawn
// with, and axis-parallel rules are not.
int marksOf(const PageGraphic &path) {
    int marks = 0;
    PointF current{};
    for (const PathSegment &segment : path.segments) {
        const double dx = std::fabs(segment.points[0].x - current.x);
        const double dy = std::fabs(segment.points[0].y - current.y);
        if (!segment.ignored &&
            (segment.kind == PathSegment::Curve ||
             (segment.kind == PathSegment::Line && dx > kSlant * dy && dy > kSlant * dx)))
            ++marks;
        current = EndPoint(segment);
    }
    return marks;
}

// What a path draws on the page, when it draws anything.
bool drawsShape(const PageGraphic &graphic) {
    return graphic.isPath && HasShape(graphic);
}

FigureArea areaOf(const PageGraphic &path) {
    const DeviceBox box = BoundsOf(path);
    return {box[0], box[1], box[2], box[3]};
}

bool near(const FigureArea &a, const FigureArea &b, double gap) {
    return a.left - gap <= b.right && b.left - gap <= a.right && a.top - gap <= b.bottom &&
           b.top - gap <= a.bottom;
}

void unite(FigureArea &a, const FigureArea &b) {
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}

bool within(double left, double top, double right, double bottom, const FigureArea &area,
            double slack) {
    return left >= area.left - slack && right <= area.right + slack && top >= area.top - slack &&
           bottom <= area.bottom + slack;
}

} // namespace

std::vector<FigureArea> FindFigureAreas(const GraphicsList &graphics) {
    if (graphics.empty())
        return {};
    const double pageArea =
        std::max(graphics.front()->pageWidth * graphics.front()->pageHeight, 1.0);
    std::vector<Cluster> clusters;
    for (const auto &graphic : graphics) {
        const PageGraphic &path = *graphic;
        if (!drawsShape(path))
            continue;
        const double covered = path.boundingBox[2] * path.boundingBox[3];
        if (!std::isfinite(covered) || covered > kMostPageShare * pageArea)
            continue;
        const int marks = marksOf(path);
        if (marks == 0)
            continue;
        Cluster added{areaOf(path), marks};
        // Join every cluster the path reaches, then keep the union once.
        for (auto it = clusters.begin(); it != clusters.end();) {
            if (near(it->box, added.box, kJoinGap)) {
                unite(added.box, it->box);
                added.marks += it->marks;
                it = clusters.erase(it);
            } else {
                ++it;
            }
        }
        clusters.push_back(added);
    }
    std::vector<FigureArea> areas;
    for (const Cluster &c : clusters) {
        const double width = c.box.right - c.box.left, height = c.box.bottom - c.box.top;
        if (c.marks >= kLeastMarks && width >= kLeastSide && height >= kLeastSide &&
            width * height <= kMostPageShare * pageArea)
            areas.push_back(c.box);
    }
    // The axes, grid and frame that reach the drawing belong to it, when no larger than it.
    for (FigureArea &area : areas) {
        const FigureArea drawing = area;
        const double width = drawing.right - drawing.left, height = drawing.bottom - drawing.top;
        for (const auto &graphic : graphics) {
            if (!drawsShape(*graphic))
                continue;
            const FigureArea box = areaOf(*graphic);
            if (box.right - box.left <= kMostGrowth * width &&
                box.bottom - box.top <= kMostGrowth * height && near(drawing, box, kJoinGap))
                unite(area, box);
        }
    }
    return areas;
}

void DropFigureRules(PageRules &rules, const std::vector<FigureArea> &areas) {
    if (areas.empty())
        return;
    const auto inArea = [&](double left, double top, double right, double bottom) {
        return std::any_of(areas.begin(), areas.end(), [&](const FigureArea &area) {
            return within(left, top, right, bottom, area, kRuleSlack);
        });
    };
    rules.rules.erase(std::remove_if(rules.rules.begin(), rules.rules.end(),
                                     [&](const PageRule &r) {
                                         return r.horizontal
                                                    ? inArea(r.from, r.position, r.to, r.position)
                                                    : inArea(r.position, r.from, r.position, r.to);
                                     }),
                      rules.rules.end());
    for (std::vector<FilledBox> *boxes : {&rules.boxes, &rules.joints})
        boxes->erase(std::remove_if(boxes->begin(), boxes->end(),
                                    [&](const FilledBox &b) {
                                        return inArea(b.left, b.top, b.right, b.bottom);
                                    }),
                     boxes->end());
}

} // namespace quillmark
