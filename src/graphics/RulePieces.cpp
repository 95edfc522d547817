#include "graphics/RulePieces.h"

#include "graphics/PathClassification.h"
#include "graphics/TableRules.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quillmark {

namespace {

// Rules whose centre lines and thicknesses differ by less than this lie on one line.
constexpr double kSameLine = 0.05;
// Pieces this far apart along their line still continue one another.
constexpr double kTouching = 0.5;
// Most graphics painted between two pieces that are looked at for overlaps before giving up.
constexpr std::size_t kMostBetween = 4000;

struct Piece {
    std::size_t index = 0;
    bool horizontal = true;
    double position = 0;  // centre line across the rule
    double thickness = 0; // a fill's across its length, a stroke's line width
    double from = 0, to = 0;
    double low = 0, high = 0; // a fill's extent across the rule
};

bool pieceOf(const PageGraphic &g, std::size_t index, Piece &piece) {
    const std::vector<PathSegment> &s = g.segments;
    if (!g.isPath || g.masked || g.shading || g.patternImage || g.opacity < 1 || !HasShape(g) ||
        s.empty())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].ignored || (i > 0 && s[i].kind == PathSegment::Move))
            return false;
    piece.index = index;
    if (g.fill) {
        DeviceBox box{};
        if (!AxisRectangleOf(s, 0, s.size(), kStraightSide, box))
            return false;
        const double width = box[2] - box[0], height = box[3] - box[1];
        if (height <= kThickestRule && width > height)
            piece.horizontal = true;
        else if (width <= kThickestRule && height > width)
            piece.horizontal = false;
        else
            return false;
        piece.low = piece.horizontal ? box[1] : box[0];
        piece.high = piece.horizontal ? box[3] : box[2];
        piece.from = piece.horizontal ? box[0] : box[1];
        piece.to = piece.horizontal ? box[2] : box[3];
        piece.thickness = piece.high - piece.low;
        piece.position = (piece.low + piece.high) / 2;
        return true;
    }
    if (s.size() != 2 || s[1].kind != PathSegment::Line || s[1].closed ||
        std::any_of(g.dashArray.begin(), g.dashArray.end(), [](double d) { return d > 0; }))
        return false;
    const PointF a = s[0].points[0], b = s[1].points[0];
    if (std::fabs(a.y - b.y) <= kStraightSide && std::fabs(a.x - b.x) > kStraightSide)
        piece.horizontal = true;
    else if (std::fabs(a.x - b.x) <= kStraightSide && std::fabs(a.y - b.y) > kStraightSide)
        piece.horizontal = false;
    else
        return false;
    piece.position = piece.horizontal ? (a.y + b.y) / 2 : (a.x + b.x) / 2;
    piece.from = piece.horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y);
    piece.to = piece.horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y);
    piece.thickness = g.lineWidth;
    return true;
}

bool samePaint(const PageGraphic &a, const PageGraphic &b) {
    return a.fill == b.fill && (a.fill ? a.fillRgb == b.fillRgb : a.strokeRgb == b.strokeRgb);
}

bool sameLine(const Piece &a, const Piece &b) {
    return a.horizontal == b.horizontal && std::fabs(a.position - b.position) < kSameLine &&
           std::fabs(a.thickness - b.thickness) < kSameLine;
}

bool overlap(const DeviceBox &a, const DeviceBox &b) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// Whether a graphic of another paint, painted between `first` and `later` (the piece that would
// move down to `first`'s place), overlaps the later one. Paint over the same opaque paint shows
// the same whichever comes first.
bool coveredBetween(const GraphicsList &graphics, std::size_t first, std::size_t later) {
    if (later - first > kMostBetween)
        return true;
    const PageGraphic &piece = *graphics[later];
    const DeviceBox moved = BoundsOf(piece);
    for (std::size_t i = first + 1; i < later; ++i) {
        const PageGraphic &g = *graphics[i];
        if (g.isPath && (!HasShape(g) || (samePaint(g, piece) && g.opacity >= 1 && !g.masked)))
            continue;
        if (overlap(BoundsOf(g), moved))
            return true;
    }
    return false;
}

// A filled dot no thicker than a rule either way (the square that fills a crossing of two rules).
bool isDot(const PageGraphic &g, DeviceBox &box) {
    if (!g.isPath || !g.fill || g.masked || g.opacity < 1 || !HasShape(g) ||
        !AxisRectangleOf(g.segments, 0, g.segments.size(), kStraightSide, box))
        return false;
    return box[2] - box[0] <= kThickestRule && box[3] - box[1] <= kThickestRule;
}

// Redraws the graphic as the rule of the joined run.
void drawRun(PageGraphic &g, const Piece &run) {
    std::vector<PathSegment> segments;
    const auto point = [&run](double along, double across) {
        return run.horizontal ? PointF{static_cast<float>(along), static_cast<float>(across)}
                              : PointF{static_cast<float>(across), static_cast<float>(along)};
    };
    const auto add = [&segments](int kind, PointF p) {
        PathSegment segment;
        segment.kind = kind;
        segment.points[0] = p;
        segments.push_back(segment);
    };
    if (g.fill) {
        add(PathSegment::Move, point(run.from, run.low));
        add(PathSegment::Line, point(run.to, run.low));
        add(PathSegment::Line, point(run.to, run.high));
        add(PathSegment::Line, point(run.from, run.high));
        segments.back().closed = true;
    } else {
        add(PathSegment::Move, point(run.from, run.position));
        add(PathSegment::Line, point(run.to, run.position));
    }
    g.segments = std::move(segments);
    ClassifyPath(g);
}

void leaveOut(PageGraphic &g) {
    for (PathSegment &segment : g.segments)
        segment.ignored = true;
    ClassifyPath(g);
}

} // namespace

void JoinRulePieces(GraphicsList &graphics) {
    std::vector<std::size_t> runs; // graphics that now draw a joined rule
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < graphics.size(); ++i)
        if (Piece piece; pieceOf(*graphics[i], i, piece))
            pieces.push_back(piece);
    if (pieces.size() < 2)
        return;
    // Pieces of one paint on one line next to one another, in order along it.
    std::sort(pieces.begin(), pieces.end(), [&graphics](const Piece &a, const Piece &b) {
        const PageGraphic &ga = *graphics[a.index], &gb = *graphics[b.index];
        const auto paint = [](const PageGraphic &g) { return g.fill ? g.fillRgb : g.strokeRgb; };
        return std::make_tuple(a.horizontal, ga.fill, paint(ga), std::round(a.position / kSameLine),
                               std::round(a.thickness / kSameLine), a.from) <
               std::make_tuple(b.horizontal, gb.fill, paint(gb), std::round(b.position / kSameLine),
                               std::round(b.thickness / kSameLine), b.from);
    });
    std::size_t start = 0;
    while (start < pieces.size()) {
        Piece run = pieces[start];
        std::size_t first = run.index; // the run is drawn where its earliest piece was
        std::vector<std::size_t> members{run.index};
        std::size_t next = start + 1;
        while (next < pieces.size()) {
            const Piece &p = pieces[next];
            if (!sameLine(run, p) || !samePaint(*graphics[run.index], *graphics[p.index]) ||
                p.from > run.to + kTouching)
                break;
            // A piece painted before the run's first moves the whole run down to its place.
            const std::size_t earlier = std::min(first, p.index);
            bool moves = p.index == earlier || !coveredBetween(graphics, earlier, p.index);
            if (earlier < first)
                for (std::size_t m : members)
                    moves = moves && !coveredBetween(graphics, earlier, m);
            if (!moves)
                break;
            first = earlier;
            members.push_back(p.index);
            run.to = std::max(run.to, p.to);
            run.low = std::min(run.low, p.low);
            run.high = std::max(run.high, p.high);
            ++next;
        }
        if (members.size() > 1) {
            drawRun(*graphics[first], run);
            for (std::size_t m : members)
                if (m != first)
                    leaveOut(*graphics[m]);
            runs.push_back(first);
        }
        start = next;
    }
    // Dots of the same paint inside a joined rule only filled its gaps.
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        DeviceBox dot{};
        if (!isDot(*graphics[i], dot))
            continue;
        for (std::size_t r : runs) {
            const PageGraphic &rule = *graphics[r];
            const DeviceBox box = BoundsOf(rule);
            if (rule.fill && samePaint(rule, *graphics[i]) && dot[0] >= box[0] - kSameLine &&
                dot[2] <= box[2] + kSameLine && dot[1] >= box[1] - kSameLine &&
                dot[3] <= box[3] + kSameLine) {
                leaveOut(*graphics[i]);
                break;
            }
        }
    }
}

} // namespace quillmark
