/*
 * Reads the ruled lines and filled boxes out of a page's paths and later removes from the drawing
 * those that tables reproduce. CollectPageRules cuts each path into subpaths and sends fills to
 * addFill and strokes to addStroke; each result remembers its graphic and the index of its
 * subpath's first segment. DropTableGraphics turns the rule and box indexes stored in the tables
 * back into such pairs, and LeaveOutSubpaths flags their segments as ignored. Between collecting
 * and dropping, the order of the graphics, segments, rules and boxes must therefore not change.
 */
#include "graphics/TableRules.h"

#include "graphics/PathClassification.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace quillmark {

namespace {

// Shorter sides are no rules.
constexpr double kShortestRule = 1.0;
// Paint lighter than this in every channel does not show on the page.
constexpr int kWhite = 245;

// One darker channel is enough to count as colour: (250, 250, 244) is not white.
bool isWhite(const RuleColor &c) {
    return c[0] >= kWhite && c[1] >= kWhite && c[2] >= kWhite;
}

// An array holding only zeros draws a solid line, so it does not count as dashed.
bool dashedPath(const PageGraphic &path) {
    return std::any_of(path.dashArray.begin(), path.dashArray.end(),
                       [](double d) { return d > 0; });
}

// The subpaths of a path: [first, end) segment ranges, each starting at a move.
std::vector<std::pair<std::size_t, std::size_t>> subpathsOf(const std::vector<PathSegment> &s) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The test for an empty list starts a range even if the first segment is no move. Move,
        // line, line, move, line gives [0, 3) and [3, 5).
        if (s[i].kind == PathSegment::Move || ranges.empty())
            ranges.push_back({i, i + 1});
        else
            ranges.back().second = i + 1;
    }
    return ranges;
}

// Sorts a filled rectangle by its size into rules, boxes or joints; a subpath that is no upright
// rectangle adds nothing.
void addFill(PageRules &out, const PageGraphic &path, int graphic, std::size_t first,
             std::size_t end) {
    std::array<double, 4> box{};
    if (!AxisRectangleOf(path.segments, first, end, kStraightSide, box))
        return;
    const double width = box[2] - box[0], height = box[3] - box[1];
    if (isWhite(path.fillRgb)) {
        // White counts only as a possible cell background, so thin white fills are dropped here.
        if (width > kThickestRule && height > kThickestRule)
            out.boxes.push_back({box[0], box[1], box[2], box[3], path.fillRgb, true, graphic,
                                 static_cast<int>(first)});
        return;
    }
    PageRule rule;
    rule.color = path.fillRgb;
    rule.graphic = graphic;
    // The first segment's index is the key by which the subpath is later found and left out.
    rule.subpath = static_cast<int>(first);
    // A bar 200 wide and 0.5 high becomes a rule along its middle, 0.5 wide. A 2 by 2 square
    // passes this test as well, so it becomes a horizontal rule rather than a joint.
    if (height <= kThickestRule && width >= std::max(kShortestRule, height)) {
        rule.horizontal = true;
        rule.position = (box[1] + box[3]) / 2;
        rule.from = box[0];
        rule.to = box[2];
        // Keeps a width above zero even for a rectangle without height.
        rule.width = std::max(height, 0.25);
        out.rules.push_back(rule);
    } else if (width <= kThickestRule && height >= std::max(kShortestRule, width)) {
        rule.horizontal = false;
        rule.position = (box[0] + box[2]) / 2;
        rule.from = box[1];
        rule.to = box[3];
        rule.width = std::max(width, 0.25);
        out.rules.push_back(rule);
    } else if (width > kThickestRule && height > kThickestRule) {
        out.boxes.push_back({box[0], box[1], box[2], box[3], path.fillRgb, false, graphic,
                             static_cast<int>(first)});
    } else {
        // Only rectangles with both sides under one point get here, such as a dot of 0.5 by 0.5.
        out.joints.push_back({box[0], box[1], box[2], box[3], path.fillRgb, false, graphic,
                              static_cast<int>(first)});
    }
}

// Whether a dot lies on one of the table's grid lines, where it joins two pieces of its rules.
bool onGridLine(const FilledBox &joint, const PageTable &table) {
    const auto on = [](const std::vector<double> &edges, double from, double to) {
        return std::any_of(edges.begin(), edges.end(), [&](double edge) {
            return edge >= from - kThickestRule && edge <= to + kThickestRule;
        });
    };
    const auto within = [](double from, double to, double low, double high) {
        return from >= low - kThickestRule && to <= high + kThickestRule;
    };
    // The dot must touch a column or row edge and also lie within the table's extent along that
    // edge, each with a tolerance of kThickestRule. A dot from x = 100 to 100.5 still touches a
    // column edge at 102.
    return (on(table.columnEdges, joint.left, joint.right) &&
            within(joint.top, joint.bottom, table.Top(), table.Bottom())) ||
           (on(table.rowEdges, joint.top, joint.bottom) &&
            within(joint.left, joint.right, table.Left(), table.Right()));
}

// Adds the side from `a` to `b` as a rule in the given style. A piece under one point in both
// directions is skipped and leaves `pure` as it is; a longer one that is neither level nor upright
// clears it, and nothing sets it again.
void addSide(std::vector<PageRule> &sides, PointF a, PointF b, const PageRule &style, bool &pure) {
    const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    PageRule rule = style;
    if (dy <= kStraightSide && dx >= kShortestRule) {
        rule.horizontal = true;
        rule.position = (a.y + b.y) / 2;
        rule.from = std::min(a.x, b.x);
        rule.to = std::max(a.x, b.x);
    } else if (dx <= kStraightSide && dy >= kShortestRule) {
        rule.horizontal = false;
        rule.position = (a.x + b.x) / 2;
        rule.from = std::min(a.y, b.y);
        rule.to = std::max(a.y, b.y);
    } else {
        // A short step of a rounded corner or a slanted side: the subpath is no set of rules.
        pure = pure && dx < kShortestRule && dy < kShortestRule;
        return;
    }
    sides.push_back(rule);
}

// The straight sides of a stroked subpath as rules, into `out`.
void addStroke(std::vector<PageRule> &out, const PageGraphic &path, int graphic, std::size_t first,
               std::size_t end) {
    PageRule style;
    style.width = path.lineWidth;
    style.color = path.strokeRgb;
    style.dashed = dashedPath(path);
    style.graphic = graphic;
    style.subpath = static_cast<int>(first);
    std::vector<PageRule> sides;
    bool pure = true;
    const std::vector<PathSegment> &s = path.segments;
    // `start` stays at the subpath's first point, because a closing side leads back there.
    PointF start = s[first].points[0], current = start;
    for (std::size_t i = first; i < end; ++i) {
        const PathSegment &segment = s[i];
        if (segment.kind == PathSegment::Curve) {
            // A curve gives no rule, but straight sides around it are still collected.
            pure = false;
        } else if (segment.kind == PathSegment::Line) {
            addSide(sides, current, segment.points[0], style, pure);
        }
        current = EndPoint(segment);
        // A closed outline has one more side than its line segments. If the last line already
        // returned to the start, this side has no length and addSide skips it.
        if (segment.closed)
            addSide(sides, current, start, style, pure);
    }
    // Rules of a subpath that also draws something else stay its own: the subpath is kept whole.
    for (PageRule &rule : sides) {
        // The value -1 makes DropTableGraphics pass over the rule, so a table may use it while the
        // drawing keeps the whole outline.
        if (!pure)
            rule.subpath = -1;
        out.push_back(rule);
    }
}

// Whether a rule runs along or across a coloured box: lines in the paper's colour show there.
bool overColour(const PageRule &rule, const std::vector<FilledBox> &boxes) {
    // Only the middle of the rule is tested: one from x = 100 to 300 counts as over colour if the
    // point at 200 is.
    const double along = (rule.from + rule.to) / 2;
    const double x = rule.horizontal ? along : rule.position;
    const double y = rule.horizontal ? rule.position : along;
    return std::any_of(boxes.begin(), boxes.end(), [&](const FilledBox &box) {
        return !box.white && x >= box.left - kStraightSide && x <= box.right + kStraightSide &&
               y >= box.top - kStraightSide && y <= box.bottom + kStraightSide;
    });
}

} // namespace

PageRules CollectPageRules(const GraphicsList &graphics) {
    PageRules out;
    // White lines wait here until all boxes are known, since the coloured box under a line may
    // come from a later graphic. Those that are kept end up after the other rules.
    std::vector<PageRule> paperLines;
    for (std::size_t g = 0; g < graphics.size(); ++g) {
        const PageGraphic &path = *graphics[g];
        // White boxes are left out of the drawing, yet as cell backgrounds they show a grid.
        const bool paper = path.fill && isWhite(path.fillRgb);
        // A white fill may pass without a drawable shape; masked paths and paint under half
        // opacity never give rules.
        if (!path.isPath || path.masked || (!HasShape(path) && !paper) || path.opacity < 0.5)
            continue;
        for (const auto &[first, end] : subpathsOf(path.segments)) {
            // One ignored segment makes the whole subpath count as not drawn. A white fill is
            // still read then, unless one of its segments carries a clip mark.
            bool drawn = true, clip = false;
            for (std::size_t i = first; i < end; ++i) {
                drawn = drawn && !path.segments[i].ignored;
                clip = clip || path.segments[i].clipMark;
            }
            if (!drawn && !(paper && !clip))
                continue;
            if (path.fill)
                addFill(out, path, static_cast<int>(g), first, end);
            else
                addStroke(isWhite(path.strokeRgb) ? paperLines : out.rules, path,
                          static_cast<int>(g), first, end);
        }
    }
    // White lines show only over colour: there they part cells shaded edge to edge.
    for (const PageRule &rule : paperLines)
        if (overColour(rule, out.boxes))
            out.rules.push_back(rule);
    return out;
}

void DropTableGraphics(GraphicsList &graphics, const PageRules &rules,
                       const std::vector<PageTable> &tables) {
    // A subpath goes when every rule it gave is drawn by a table.
    std::map<std::pair<int, int>, int> unused; // (graphic, subpath) -> rules not taken
    // Positions in rules.rules that the tables draw as borders.
    std::set<int> used;
    for (const PageTable &table : tables)
        used.insert(table.usedRules.begin(), table.usedRules.end());
    std::set<std::pair<int, int>> dropped;
    for (std::size_t i = 0; i < rules.rules.size(); ++i) {
        const PageRule &rule = rules.rules[i];
        // Rules marked -1 belong to a subpath that must stay.
        if (rule.subpath < 0)
            continue;
        // Adding zero still creates the entry, which is how a fully used subpath gets into the
        // map. A stroked rectangle with three of its four sides taken counts 1 and stays drawn
        // whole.
        unused[{rule.graphic, rule.subpath}] += used.count(static_cast<int>(i)) ? 0 : 1;
    }
    for (const auto &[key, count] : unused)
        if (count == 0)
            dropped.insert(key);
    // A std::function, because the lambda calls itself for tables nested in cells.
    const std::function<void(const PageTable &)> dropDrawn = [&](const PageTable &table) {
        // Box numbers index rules.boxes directly. A box goes as soon as a table uses it, without
        // the count kept for rules.
        for (int b : table.usedBoxes) {
            const FilledBox &box = rules.boxes[static_cast<std::size_t>(b)];
            dropped.insert({box.graphic, box.subpath});
        }
        // The dots that join pieces of its rules go with them: the cell borders join on their own.
        if (table.ruled)
            for (const FilledBox &joint : rules.joints)
                if (onGridLine(joint, table))
                    dropped.insert({joint.graphic, joint.subpath});
        for (const TableCell &cell : table.cells)
            for (const PageTable &inner : cell.tables)
                dropDrawn(inner);
    };
    for (const PageTable &table : tables)
        dropDrawn(table);
    LeaveOutSubpaths(graphics, dropped);
}

// Looks only at the first segment's flag, which is enough for subpaths left out here because
// LeaveOutSubpaths flags them from the first segment to the last. Indexes out of range give false.
bool SubpathDrawn(const GraphicsList &graphics, int graphic, int subpath) {
    if (graphic < 0 || static_cast<std::size_t>(graphic) >= graphics.size() || subpath < 0)
        return false;
    const std::vector<PathSegment> &s = graphics[static_cast<std::size_t>(graphic)]->segments;
    return static_cast<std::size_t>(subpath) < s.size() &&
           !s[static_cast<std::size_t>(subpath)].ignored;
}

// Segments are flagged, not erased, so the segment indexes held as keys elsewhere remain valid.
// Pairs with a negative or too large index are passed over.
void LeaveOutSubpaths(GraphicsList &graphics, const std::set<std::pair<int, int>> &subpaths) {
    std::set<int> touched;
    for (const auto &[graphic, subpath] : subpaths) {
        if (graphic < 0 || static_cast<std::size_t>(graphic) >= graphics.size() || subpath < 0)
            continue;
        std::vector<PathSegment> &s = graphics[static_cast<std::size_t>(graphic)]->segments;
        for (std::size_t i = static_cast<std::size_t>(subpath); i < s.size(); ++i) {
            // The next move begins another subpath; the first segment itself is exempt, as it
            // normally is a move.
            if (i > static_cast<std::size_t>(subpath) && s[i].kind == PathSegment::Move)
                break;
            s[i].ignored = true;
        }
        touched.insert(graphic);
    }
    // Each changed graphic is classified again once, after all its flags are set, however many of
    // its subpaths went.
    for (int graphic : touched)
        ClassifyPath(*graphics[static_cast<std::size_t>(graphic)]);
}

} // namespace quillmark
