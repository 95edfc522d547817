/*
 * Finds tables drawn inside cells of other tables, at two stages that share no state. On ruled
 * lines, TakeNestedBlocks pairs a horizontal and a vertical rule that start at one corner, has
 * blockAt build and test a box from them, and moves an accepted box's rules out of the group,
 * until a pass finds none. On finished tables, NestTables picks each one's holder by area and cell
 * bounds, then moves tables inward from the smallest up. Coordinates grow rightward and downward.
 */
#include "text/NestedTables.h"

#include "text/SpanCover.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quillmark {

namespace {

// A side of a box is ruled when rules cover this share of it.
constexpr double kRuledShare = 0.9;
// A rule bounds a cell when it covers this share of the cell's side.
constexpr double kBoundShare = 0.6;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

const PageRule &at(const std::vector<PageRule> &all, int i) {
    return all[static_cast<std::size_t>(i)];
}

double tolerance(const PageRule &r) {
    return kRulesMeet + r.width / 2;
}

// Share of [from, to] that the rules of `pool` at `position` cover.
double coverage(const std::vector<PageRule> &all, const std::vector<int> &pool, bool horizontal,
                double position, double from, double to) {
    // Spans are clipped to the side, so rules running past it add nothing: for a side from 100 to
    // 200, rules 90..150 and 155..200 count as 100..150 and 155..200, a share of 0.95.
    std::vector<std::pair<double, double>> spans;
    for (int i : pool) {
        const PageRule &r = at(all, i);
        if (r.horizontal != horizontal || std::fabs(r.position - position) > kSameRuleEdge)
            continue;
        const double a = std::max(r.from, from), b = std::min(r.to, to);
        if (b > a)
            spans.push_back({a, b});
    }
    return to > from ? CoveredLength(std::move(spans), from) / (to - from) : 0;
}

// Whether the rule runs through the inside of the box (further in than an edge's tolerance).
bool enters(const PageRule &r, const Box &b) {
    const double lo = r.horizontal ? b.top : b.left, hi = r.horizontal ? b.bottom : b.right;
    const double from = r.horizontal ? b.left : b.top, to = r.horizontal ? b.right : b.bottom;
    const double t = tolerance(r);
    // Both tests are strict, so a rule lying along an edge, or ending on it from outside, does not
    // enter.
    return r.position > lo + kSameRuleEdge && r.position < hi - kSameRuleEdge &&
           std::min(r.to, to - t) > std::max(r.from, from + t);
}

// Whether the rule lies within the box, its edges included.
bool within(const PageRule &r, const Box &b) {
    const double t = tolerance(r);
    const double lo = r.horizontal ? b.top : b.left, hi = r.horizontal ? b.bottom : b.right;
    const double from = r.horizontal ? b.left : b.top, to = r.horizontal ? b.right : b.bottom;
    return r.position >= lo - kSameRuleEdge && r.position <= hi + kSameRuleEdge &&
           r.from >= from - t && r.to <= to + t;
}

// The rules of the inner table whose top rule is `h` and left rule `v`, or none.
std::vector<int> blockAt(const std::vector<int> &group, const std::vector<PageRule> &all,
                         const PageRule &h, const PageRule &v) {
    // The far ends of the two rules only suggest the right and bottom sides; the positions of
    // rules found there replace them.
    Box box{v.position, h.position, h.to, v.to};
    // The right and bottom sides are ruled where the top and left rules end (each position
    // tried once: a grid drawn cell by cell has many rules along one edge).
    double right = -1, bottom = -1;
    std::vector<std::pair<bool, double>> tried;
    for (int i : group) {
        const PageRule &r = at(all, i);
        double &side = r.horizontal ? bottom : right;
        const double end = r.horizontal ? box.bottom : box.right;
        if (side >= 0 || std::fabs(r.position - end) > tolerance(r) ||
            std::find(tried.begin(), tried.end(), std::make_pair(r.horizontal, r.position)) !=
                tried.end())
            continue;
        tried.push_back({r.horizontal, r.position});
        if (r.horizontal
                ? coverage(all, group, true, r.position, box.left, box.right) >= kRuledShare
                : coverage(all, group, false, r.position, box.top, box.bottom) >= kRuledShare)
            side = r.position;
    }
    if (right < 0 || bottom < 0)
        return {};
    box.right = right;
    box.bottom = bottom;
    if (coverage(all, group, true, box.top, box.left, box.right) < kRuledShare ||
        coverage(all, group, false, box.left, box.top, box.bottom) < kRuledShare)
        return {};

    std::vector<int> inside, outside;
    bool across = false, down = false;
    for (int i : group) {
        const PageRule &r = at(all, i);
        // The order of these tests matters, since an inner rule also enters the box. Only a rule
        // that enters without lying within disqualifies it; one that merely touches it from
        // outside stays with the others.
        if (within(r, box)) {
            inside.push_back(i);
            across = across || (r.horizontal && enters(r, box));
            down = down || (!r.horizontal && enters(r, box));
        } else if (enters(r, box)) {
            return {};
        } else {
            outside.push_back(i);
        }
    }
    // Inner rules in one direction only, or none, do not make a grid.
    if (!across || !down)
        return {};

    // The cell of the other rules around the box: its nearest rules on each side.
    const auto nearest = [&](bool horizontal, bool before, double edge, double from, double to) {
        std::vector<double> positions;
        for (int i : outside) {
            const PageRule &r = at(all, i);
            if (r.horizontal == horizontal && (before ? r.position < edge : r.position > edge))
                positions.push_back(r.position);
        }
        std::sort(positions.begin(), positions.end());
        if (before)
            std::reverse(positions.begin(), positions.end());
        // Tried from the box outward, passing over thinly ruled positions: with the box's left at
        // 100 and rules at 40 and 80, 80 is tried first, and 40 only if 80 covers less than 0.6 of
        // the height.
        for (double p : positions)
            if (coverage(all, outside, horizontal, p, from, to) >= kBoundShare)
                return p;
        return before ? -1e9 : 1e9;
    };
    // Above and below, the cell's rules may run along the box's own.
    const Box cell{nearest(false, true, box.left - kSameRuleEdge, box.top, box.bottom),
                   nearest(true, true, box.top + kSameRuleEdge, box.left, box.right),
                   nearest(false, false, box.right + kSameRuleEdge, box.top, box.bottom),
                   nearest(true, false, box.bottom - kSameRuleEdge, box.left, box.right)};
    // A limit of 1e9 either way stands for no rule found, so a box needs a neighbour on all four
    // sides.
    if (cell.left < -1e8 || cell.right > 1e8 || cell.top < -1e8 || cell.bottom > 1e8)
        return {};
    // Another rule running through the cell means that the rules found do not bound one undivided
    // cell.
    for (int i : outside)
        if (enters(at(all, i), cell))
            return {};
    return inside;
}

// A cell's far bounds lie as many edges on as it spans. The inner table must be set in on its left
// or right, so one filling the cell's whole width is turned down, while its top and bottom may lie
// on the cell's.
bool contains(const PageTable &outer, const TableCell &cell, const PageTable &inner) {
    const double left = outer.columnEdges[static_cast<std::size_t>(cell.column)];
    const double right = outer.columnEdges[static_cast<std::size_t>(cell.column + cell.columnSpan)];
    const double top = outer.rowEdges[static_cast<std::size_t>(cell.row)];
    const double bottom = outer.rowEdges[static_cast<std::size_t>(cell.row + cell.rowSpan)];
    return inner.Left() >= left - kRulesMeet && inner.Right() <= right + kRulesMeet &&
           inner.Top() >= top - kRulesMeet && inner.Bottom() <= bottom + kRulesMeet &&
           (inner.Left() > left + kSameRuleEdge || inner.Right() < right - kSameRuleEdge);
}

double area(const PageTable &t) {
    return (t.Right() - t.Left()) * (t.Bottom() - t.Top());
}

} // namespace

// `group` must be in ascending order, because set_difference walks both lists in order; a block
// keeps the group's order, so it is sorted too. Each find shrinks the group, so the search ends.
std::vector<std::vector<int>> TakeNestedBlocks(std::vector<int> &group,
                                               const std::vector<PageRule> &all) {
    std::vector<std::vector<int>> blocks;
    for (bool found = true; found;) {
        found = false;
        for (int hi : group) {
            const PageRule &h = at(all, hi);
            if (!h.horizontal)
                continue;
            for (int vi : group) {
                const PageRule &v = at(all, vi);
                // The rules form a top left corner when each starts about where the other lies;
                // thicker rules are given more slack.
                if (v.horizontal || std::fabs(v.position - h.from) > tolerance(h) + v.width ||
                    std::fabs(h.position - v.from) > tolerance(v) + h.width)
                    continue;
                std::vector<int> block = blockAt(group, all, h, v);
                if (block.empty())
                    continue;
                std::vector<int> rest;
                std::set_difference(group.begin(), group.end(), block.begin(), block.end(),
                                    std::back_inserter(rest));
                group = std::move(rest);
                blocks.push_back(std::move(block));
                found = true;
                // Both loops were walking the old contents of `group`, so they are left before the
                // next pass.
                break;
            }
            if (found)
                break;
        }
    }
    return blocks;
}

std::vector<PageTable> NestTables(std::vector<PageTable> tables) {
    // Each table's holder: the smallest other table with a cell around it.
    const std::size_t n = tables.size();
    std::vector<int> holder(n, -1), holderCell(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            // Only a strictly larger table can hold another, so no two tables can hold each other.
            if (i == j || area(tables[j]) <= area(tables[i]))
                continue;
            // The smaller holder wins in whatever order they come: of areas 900 and 400 around a
            // table of 100, the 400 is kept.
            if (holder[i] >= 0 &&
                area(tables[static_cast<std::size_t>(holder[i])]) <= area(tables[j]))
                continue;
            for (std::size_t c = 0; c < tables[j].cells.size(); ++c)
                if (contains(tables[j], tables[j].cells[c], tables[i])) {
                    holder[i] = static_cast<int>(j);
                    holderCell[i] = static_cast<int>(c);
                    break;
                }
        }
    // Smallest first, so that a table holds its own inner tables when it moves.
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&tables](std::size_t a, std::size_t b) {
        return area(tables[a]) < area(tables[b]);
    });
    for (std::size_t i : order) {
        if (holder[i] < 0)
            continue;
        PageTable &outer = tables[static_cast<std::size_t>(holder[i])];
        // Copied before the table is moved away. As the smallest go first, the rules of a table
        // two levels down are already in its holder's list and pass on from there.
        outer.usedRules.insert(outer.usedRules.end(), tables[i].usedRules.begin(),
                               tables[i].usedRules.end());
        outer.usedBoxes.insert(outer.usedBoxes.end(), tables[i].usedBoxes.begin(),
                               tables[i].usedBoxes.end());
        std::vector<PageTable> &inner = outer.cells[static_cast<std::size_t>(holderCell[i])].tables;
        // The emptied entry stays in `tables`, so the indices in `holder` and `order` remain
        // valid.
        inner.push_back(std::move(tables[i]));
        std::sort(inner.begin(), inner.end(),
                  [](const PageTable &a, const PageTable &b) { return a.Top() < b.Top(); });
    }
    std::vector<PageTable> top;
    for (std::size_t i = 0; i < n; ++i)
        if (holder[i] < 0)
            top.push_back(std::move(tables[i]));
    return top;
}

} // namespace quillmark
