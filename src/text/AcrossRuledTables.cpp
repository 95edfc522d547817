#include "text/AcrossRuledTables.h"

#include "text/AlignedTables.h"
#include "text/RuledTables.h"
#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillmark {

namespace {

// Rules across this close (points) are one edge drawn double.
constexpr double kDoubleRuleGap = 3.5;
// Text that runs on across a rule's end with a gap under this many font sizes crosses it.
constexpr double kCrossingGapEms = 0.5;
// Least edges of a table ruled across: its top, one rule inside, its bottom.
constexpr std::size_t kLeastEdges = 3;
// Heads over the columns stand at most this far (points) above the top rule.
constexpr double kHeadReach = 40.0;
// A row is at least this high (points).
constexpr double kLeastRow = 4.0;
// Most rules tried as the bottom of one top rule's table.
constexpr std::size_t kMostTries = 64;

// A line across the page: rules at one height drawn end to end, as one.
struct Across {
    double position = 0, from = 0, to = 0;
    const PageRule *look = nullptr; // its longest piece
    std::vector<int> rules;         // indices into PageRules::rules
};

bool sameLength(const Across &a, const Across &b) {
    return std::fabs(a.from - b.from) <= kRulesMeet && std::fabs(a.to - b.to) <= kRulesMeet;
}

bool meetsRuleDown(const PageRule &across, const std::vector<PageRule> &all) {
    return std::any_of(all.begin(), all.end(), [&across](const PageRule &down) {
        return !down.horizontal && down.drawn && RulesMeet(across, down);
    });
}

bool inside(const PageTable &table, double x, double y) {
    return x >= table.Left() && x <= table.Right() && y >= table.Top() && y <= table.Bottom();
}

// The characters of the lines whose centres lie in the band, as lines of their own; false when
// a line runs on across the band's side. Lines above the band, down from `above`, that run on
// across its sides are left out, and the others go along as candidate heads.
bool linesWithin(const LineList &lines, double left, double right, double above, double top,
                 double bottom, LineList &out) {
    for (const LineGroup &line : lines) {
        LineGroup kept;
        const TextCharRecord *last = nullptr;
        bool lastIn = false, crossing = false;
        for (TextCharRecord *r : line) {
            // Turned text has no place on a row; carving sets it apart.
            if (!IsUpright(*r))
                continue;
            const double cy = (r->top + r->base) / 2;
            if (cy <= above || cy >= bottom)
                continue;
            const double cx = r->x + r->width / 2;
            const bool in = cx >= left - kSameRuleEdge && cx <= right + kSameRuleEdge;
            if (last && in != lastIn &&
                r->x - (last->x + last->width) < kCrossingGapEms * std::max(r->fontSize, 1.0)) {
                if (cy > top)
                    return false;
                crossing = true;
            }
            if (in)
                kept.push_back(r);
            last = r;
            lastIn = in;
        }
        if (!kept.empty() && !crossing)
            out.push_back(std::move(kept));
    }
    return !out.empty();
}

struct Edge {
    double position = 0;
    std::vector<const Across *> lines;
};

// The table between lines `first` and `last` of `lines across`, ascending, or false.
bool tableBetween(const LineList &text, const std::vector<Across> &across,
                  const std::vector<FilledBox> &boxes, std::size_t first, std::size_t last,
                  PageTable &table) {
    const Across &top = across[first];
    std::vector<Edge> edges;
    for (std::size_t k = first; k <= last; ++k) {
        const Across &a = across[k];
        if (!sameLength(a, top))
            continue;
        if (!edges.empty() && a.position - edges.back().position <= kDoubleRuleGap) {
            edges.back().lines.push_back(&a);
            continue;
        }
        edges.push_back({a.position, {&a}});
    }
    if (edges.size() < kLeastEdges)
        return false;
    // A double rule's outer line bounds the table.
    edges.front().position = edges.front().lines.front()->position;
    edges.back().position = edges.back().lines.back()->position;
    // A background as wide as the rules that runs a row past the outer ones bounds the table:
    // the rules part its inner rows, and the shading alone its head and foot rows.
    for (const FilledBox &box : boxes) {
        if (box.white || std::fabs(box.left - top.from) > kRulesMeet ||
            std::fabs(box.right - top.to) > kRulesMeet ||
            box.top > edges.front().position + kSameRuleEdge ||
            box.bottom < edges.back().position - kSameRuleEdge ||
            box.top < edges.front().position - kHeadReach ||
            box.bottom > edges.back().position + kHeadReach)
            continue;
        if (box.top < edges.front().position - kLeastRow)
            edges.insert(edges.begin(), Edge{box.top, {}});
        if (box.bottom > edges.back().position + kLeastRow)
            edges.push_back(Edge{box.bottom, {}});
        break;
    }
    LineList band;
    const double head = edges.front().position - kHeadReach;
    if (!linesWithin(text, top.from, top.to, head, edges.front().position, edges.back().position,
                     band))
        return false;
    std::vector<double> positions;
    for (const Edge &edge : edges)
        positions.push_back(edge.position);
    if (!FindAlignedTableBetweenRules(band, positions, top.from, top.to, table))
        return false;
    table.ruled = true;
    const auto borderAt = [&edges](double y) {
        CellBorder border;
        for (const Edge &edge : edges)
            if (std::fabs(edge.position - y) <= kSameRuleEdge)
                for (const Across *a : edge.lines) {
                    if (border.present && border.width >= a->look->width)
                        continue;
                    border.present = true;
                    border.width = a->look->width;
                    border.color = a->look->color;
                    border.dashed = a->look->dashed;
                }
        return border;
    };
    for (TableCell &cell : table.cells) {
        cell.top = borderAt(table.rowEdges[static_cast<std::size_t>(cell.row)]);
        cell.bottom = borderAt(table.rowEdges[static_cast<std::size_t>(cell.row + cell.rowSpan)]);
    }
    for (const Edge &edge : edges)
        for (const Across *a : edge.lines)
            table.usedRules.insert(table.usedRules.end(), a->rules.begin(), a->rules.end());
    return true;
}

// The lines across that the candidate rules make, top to bottom.
std::vector<Across> linesAcross(const std::vector<PageRule> &all, std::vector<int> candidates) {
    std::sort(candidates.begin(), candidates.end(), [&all](int a, int b) {
        const PageRule &ra = all[static_cast<std::size_t>(a)],
                       &rb = all[static_cast<std::size_t>(b)];
        return ra.position < rb.position || (ra.position == rb.position && ra.from < rb.from);
    });
    std::vector<Across> lines;
    for (int i : candidates) {
        const PageRule &r = all[static_cast<std::size_t>(i)];
        // The line at this height that the rule goes on from, if any.
        Across *on = nullptr;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (r.position - it->position > kSameRuleEdge)
                break;
            if (r.from <= it->to + kRulesMeet && r.to >= it->from - kRulesMeet)
                on = &*it;
        }
        if (!on) {
            lines.push_back({r.position, r.from, r.to, &r, {i}});
            continue;
        }
        on->from = std::min(on->from, r.from);
        on->to = std::max(on->to, r.to);
        if (r.to - r.from > on->look->to - on->look->from)
            on->look = &r;
        on->rules.push_back(i);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Across &a, const Across &b) { return a.position < b.position; });
    return lines;
}

} // namespace

std::vector<PageTable> FindAcrossRuledTables(const LineList &lines, const PageRules &rules,
                                             const std::vector<PageTable> &found) {
    std::vector<PageTable> tables;
    const std::vector<PageRule> &all = rules.rules;
    std::set<int> taken;
    for (const PageTable &table : found)
        taken.insert(table.usedRules.begin(), table.usedRules.end());
    std::vector<int> candidates;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PageRule &r = all[i];
        if (!r.horizontal || !r.drawn || taken.count(static_cast<int>(i)) || meetsRuleDown(r, all))
            continue;
        const bool covered = std::any_of(found.begin(), found.end(), [&r](const PageTable &t) {
            return inside(t, (r.from + r.to) / 2, r.position);
        });
        if (!covered)
            candidates.push_back(static_cast<int>(i));
    }
    if (candidates.size() < kLeastEdges)
        return tables;
    const std::vector<Across> across = linesAcross(all, std::move(candidates));
    std::size_t first = 0;
    while (first < across.size()) {
        // The farthest line of the top's length first: the longest table wins.
        std::size_t tries = 0, end = first;
        PageTable table;
        for (std::size_t last = across.size() - 1; last > first + 1 && tries < kMostTries; --last) {
            if (!sameLength(across[last], across[first]))
                continue;
            ++tries;
            if (tableBetween(lines, across, rules.boxes, first, last, table)) {
                end = last;
                break;
            }
        }
        if (end == first) {
            ++first;
            continue;
        }
        tables.push_back(std::move(table));
        first = end + 1;
    }
    return tables;
}

} // namespace quillmark
