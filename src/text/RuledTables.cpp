#include "text/RuledTables.h"

#include "text/NestedTables.h"
#include "text/SideBySideTables.h"
#include "text/SpanCover.h"
#include "text/StackedTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace quillmark {

namespace {

// A cell edge is ruled when rules cover this share of it.
constexpr double kCoveredShare = 0.6;
// Pages with more rules than this are drawings, not tables.
constexpr std::size_t kMostRules = 3000;
// A filled box shades a cell it covers to this share, and is the shading when the cells cover
// this share of it.
constexpr double kShadeShare = 0.8;
// An area of rules that is no rectangle and covers more than this share of the grid's cells
// is no merged cell of a table.
constexpr double kMostOddShare = 0.25;
// A glyph reaches into a grid cell when it lies this many points deep in it.
constexpr double kGlyphDepth = 1.0;
// Text either side of a column edge is set apart by at least this share of its glyphs' height;
// a word space is about a third of it.
constexpr double kColumnGapInHeights = 0.6;
constexpr double kBoxTakenShare = 0.9;
// Word's tables have at most 63 columns.
constexpr std::size_t kMostColumns = 63;
// A coloured box narrower or lower than this (points) is no cell's background.
constexpr double kLeastFill = 4.0;
// Pages with more filled boxes than this are charts or drawings; their tiles make no grids.
constexpr std::size_t kMostTiles = 400;
// A figure of rules drawn as one subpath within this square (points) is a mark such as a check
// box, not part of a grid.
constexpr double kLargestMark = 12.0;

struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int i) {
        while (parent[static_cast<std::size_t>(i)] != i)
            i = parent[static_cast<std::size_t>(i)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        return i;
    }
    void join(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

// Positions within kSameRuleEdge of each other, averaged, ascending.
std::vector<double> clusterPositions(std::vector<double> positions) {
    std::sort(positions.begin(), positions.end());
    std::vector<double> edges;
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (count > 0 && positions[i] - positions[i - 1] > kSameRuleEdge) {
            edges.push_back(sum / count);
            sum = 0;
            count = 0;
        }
        sum += positions[i];
        ++count;
    }
    if (count > 0)
        edges.push_back(sum / count);
    return edges;
}

struct Grid {
    const std::vector<PageRule> &all;
    std::vector<int> horizontal, vertical; // rule indices
    std::vector<double> xs, ys;
    // Rules from here on are the edges of coloured tiles: they part cells but draw no border
    // and move no edge that a rule gives.
    std::size_t firstFillEdge = SIZE_MAX;

    // The rule drawn along the edge at `position` from `from` to `to`, or null when rules cover
    // too little of it.
    const PageRule *along(bool isHorizontal, double position, double from, double to) const {
        const std::vector<int> &pool = isHorizontal ? horizontal : vertical;
        std::vector<std::pair<double, double>> spans;
        const PageRule *best = nullptr;
        double bestLength = 0;
        for (int i : pool) {
            const PageRule &r = all[static_cast<std::size_t>(i)];
            if (std::fabs(r.position - position) > kSameRuleEdge)
                continue;
            const double a = std::max(r.from, from), b = std::min(r.to, to);
            if (b <= a)
                continue;
            spans.push_back({a, b});
            // A drawn rule gives the border before an edge of a coloured tile does.
            const bool better = !best || (r.drawn != best->drawn ? r.drawn : b - a > bestLength);
            if (better) {
                bestLength = b - a;
                best = &r;
            }
        }
        return CoveredLength(std::move(spans), from) >= kCoveredShare * (to - from) ? best
                                                                                    : nullptr;
    }
};

CellBorder borderOf(const PageRule *rule) {
    CellBorder border;
    if (!rule || !rule->drawn)
        return border;
    border.present = true;
    border.width = rule->width;
    border.color = rule->color;
    border.dashed = rule->dashed;
    return border;
}

// Where the rules along a table's outermost drawn edges both run on past its last rule across
// them to one end, the table is drawn without a border on that side and its outer column (or row)
// ends there: rules across the page that overrun the first or last vertical rule (`columns`), or
// vertical rules that overrun the top or bottom one. The end before the first (`before`) or after
// the last rule, or NaN when the side is closed.
double openSideEnd(const Grid &grid, bool columns, bool before) {
    // Rules that overrun the last rule across them by less than this make no column or row.
    constexpr double kNarrowestOpenSide = 6.0;
    const std::vector<int> &pool = columns ? grid.horizontal : grid.vertical;
    const std::vector<double> &edges = columns ? grid.ys : grid.xs;
    const double inner =
        before ? (columns ? grid.xs : grid.ys).front() : (columns ? grid.xs : grid.ys).back();
    // Each drawn edge's farthest reach beyond `inner`'s side, in edge order.
    std::vector<double> reach;
    for (double edge : edges) {
        double end = inner;
        bool drawn = false;
        for (int i : pool) {
            const PageRule &r = grid.all[static_cast<std::size_t>(i)];
            if (std::fabs(r.position - edge) > kSameRuleEdge)
                continue;
            drawn = true;
            end = before ? std::min(end, r.from) : std::max(end, r.to);
        }
        if (drawn)
            reach.push_back(end);
    }
    if (reach.size() < 2)
        return std::nan("");
    const double first = reach.front(), last = reach.back();
    if (std::fabs(first - inner) < kNarrowestOpenSide ||
        std::fabs(last - inner) < kNarrowestOpenSide || std::fabs(first - last) > kRulesMeet)
        return std::nan("");
    return (first + last) / 2;
}

// Grid cells r0..r1 by c0..c1, and how many of them an area has.
struct Extent {
    std::size_t r0 = SIZE_MAX, c0 = SIZE_MAX, r1 = 0, c1 = 0, count = 0;

    // Takes in rows r0..r1 of columns c0..c1, counted as one more.
    void take(std::size_t fromRow, std::size_t fromColumn, std::size_t toRow,
              std::size_t toColumn) {
        r0 = std::min(r0, fromRow);
        c0 = std::min(c0, fromColumn);
        r1 = std::max(r1, toRow);
        c1 = std::max(c1, toColumn);
        ++count;
    }
};

// For each area of grid cells (by owner), the rectangle of grid cells that the glyphs in it
// reach into, more than a point deep; count 0 where it holds none.
std::vector<Extent> textExtentsOf(const Grid &grid, const std::vector<int> &owner,
                                  const std::vector<GlyphBox> &glyphs) {
    const std::size_t rows = grid.ys.size() - 1, columns = grid.xs.size() - 1;
    std::vector<Extent> extents(rows * columns);
    if (glyphs.empty())
        return extents;
    const auto span = [](const std::vector<double> &edges, double from, double to, std::size_t &a,
                         std::size_t &b) {
        a = SIZE_MAX;
        b = 0;
        for (std::size_t k = 0; k + 1 < edges.size(); ++k)
            if (std::min(to, edges[k + 1]) - std::max(from, edges[k]) > kGlyphDepth) {
                a = std::min(a, k);
                b = std::max(b, k);
            }
        return a != SIZE_MAX;
    };
    for (const GlyphBox &g : glyphs) {
        std::size_t r0, r1, c0, c1;
        if (!span(grid.ys, g.top, g.bottom, r0, r1) || !span(grid.xs, g.left, g.right, c0, c1))
            continue;
        extents[static_cast<std::size_t>(owner[r0 * columns + c0])].take(r0, c0, r1, c1);
    }
    return extents;
}

// The inner column edges of a merged area of grid cells that its text keeps apart: no glyph
// crosses the edge, the text either side lies further from it than a word space, and the text
// after it lines up with the text of its column in the row above or below (left, right or
// centred). Such an area is cells that the rules leave open (a table that rules every other
// row), not one cell of text set over several columns, nor a form's line with room left blank.
std::vector<std::size_t> columnsKeptApart(const Grid &grid, const Extent &area,
                                          const std::vector<GlyphBox> &glyphs) {
    std::vector<std::size_t> edges;
    if (area.c1 == area.c0)
        return edges;
    // The horizontal extent of the glyphs centred in a rectangle; empty when it has none.
    struct Span {
        double left = INFINITY, right = -INFINITY;
        bool empty() const { return left > right; }
    };
    const auto centredIn = [](const GlyphBox &g, double x0, double x1, double y0, double y1) {
        const double x = (g.left + g.right) / 2, y = (g.top + g.bottom) / 2;
        return x > x0 && x < x1 && y > y0 && y < y1;
    };
    const auto spanIn = [&](double x0, double x1, double y0, double y1) {
        Span span;
        for (const GlyphBox &g : glyphs)
            if (centredIn(g, x0, x1, y0, y1)) {
                span.left = std::min(span.left, g.left);
                span.right = std::max(span.right, g.right);
            }
        return span;
    };
    const double left = grid.xs[area.c0], right = grid.xs[area.c1 + 1];
    const double top = grid.ys[area.r0], bottom = grid.ys[area.r1 + 1];
    std::vector<const GlyphBox *> inside;
    std::vector<double> heights;
    for (const GlyphBox &g : glyphs)
        if (centredIn(g, left, right, top, bottom)) {
            inside.push_back(&g);
            heights.push_back(g.bottom - g.top);
        }
    if (inside.empty())
        return edges;
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2),
                     heights.end());
    const double leastGap = kColumnGapInHeights * heights[heights.size() / 2];
    const auto linesUp = [&](std::size_t k) {
        const Span own = spanIn(grid.xs[k], grid.xs[k + 1], top, bottom);
        if (own.empty())
            return false;
        const auto near = [](double a, double b) { return std::fabs(a - b) <= kSameRuleEdge; };
        for (const bool above : {true, false}) {
            if (above ? area.r0 == 0 : area.r1 + 2 >= grid.ys.size())
                continue;
            const double y0 = above ? grid.ys[area.r0 - 1] : grid.ys[area.r1 + 1];
            const double y1 = above ? grid.ys[area.r0] : grid.ys[area.r1 + 2];
            const Span next = spanIn(grid.xs[k], grid.xs[k + 1], y0, y1);
            if (!next.empty() && (near(own.left, next.left) || near(own.right, next.right) ||
                                  near(own.left + own.right, next.left + next.right)))
                return true;
        }
        return false;
    };
    for (std::size_t k = area.c0 + 1; k <= area.c1; ++k) {
        const double x = grid.xs[k];
        double before = -INFINITY, after = INFINITY;
        bool crossed = false;
        for (const GlyphBox *g : inside) {
            if (g->left < x - kGlyphDepth && g->right > x + kGlyphDepth)
                crossed = true;
            else if (g->right <= x + kGlyphDepth)
                before = std::max(before, g->right);
            else
                after = std::min(after, g->left);
        }
        if (!crossed && std::isfinite(before) && std::isfinite(after) &&
            after - before >= leastGap && linesUp(k))
            edges.push_back(k);
    }
    return edges;
}

// The table of one connected set of rules, or false when they make no table. A grid that holds
// an inner table is a table even of one column.
bool tableOf(Grid &grid, const PageRules &rules, bool holdsTable, PageTable &table,
             const std::vector<GlyphBox> &glyphs) {
    const std::size_t leastColumns = holdsTable ? 1 : 2;
    const auto edgesOf = [&grid](const std::vector<int> &pool) {
        std::vector<double> ruled, filled;
        for (int i : pool)
            (static_cast<std::size_t>(i) < grid.firstFillEdge ? ruled : filled)
                .push_back(grid.all[static_cast<std::size_t>(i)].position);
        std::vector<double> edges = clusterPositions(ruled);
        const std::size_t ruledCount = edges.size();
        for (double position : clusterPositions(filled))
            if (std::none_of(
                    edges.begin(), edges.begin() + static_cast<long>(ruledCount),
                    [position](double e) { return std::fabs(e - position) <= kSameRuleEdge; }))
                edges.push_back(position);
        std::sort(edges.begin(), edges.end());
        return edges;
    };
    grid.xs = edgesOf(grid.vertical);
    grid.ys = edgesOf(grid.horizontal);
    if (grid.xs.size() >= 2 && grid.ys.size() >= 2) {
        // Columns first: the rows' test reads the drawn vertical edges, which they leave as is.
        for (const bool columns : {true, false})
            for (const bool before : {true, false})
                if (const double end = openSideEnd(grid, columns, before); !std::isnan(end)) {
                    std::vector<double> &edges = columns ? grid.xs : grid.ys;
                    edges.insert(before ? edges.begin() : edges.end(), end);
                }
    }
    if (grid.xs.size() < leastColumns + 1 || grid.ys.size() < 3 ||
        grid.xs.size() > kMostColumns + 1)
        return false;
    const std::size_t rows = grid.ys.size() - 1, columns = grid.xs.size() - 1;

    // Neighbouring cells without a rule between them are one.
    UnionFind merged(rows * columns);
    auto at = [columns](std::size_t r, std::size_t c) { return static_cast<int>(r * columns + c); };
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            if (c + 1 < columns && !grid.along(false, grid.xs[c + 1], grid.ys[r], grid.ys[r + 1]))
                merged.join(at(r, c), at(r, c + 1));
            if (r + 1 < rows && !grid.along(true, grid.ys[r + 1], grid.xs[c], grid.xs[c + 1]))
                merged.join(at(r, c), at(r + 1, c));
        }
    // A merged cell is a rectangle of grid cells; an area of another shape (a rule that stops
    // short inside the table) is cut: a small one around the rectangle of grid cells its text
    // covers, where that lies inside it, else into one cell per row and run of columns. A large
    // one is the room that rules framing a page's parts leave, no table's cell.
    const auto extentsOf = [&](const std::vector<int> &owner) {
        std::vector<Extent> extents(rows * columns);
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < columns; ++c)
                extents[static_cast<std::size_t>(owner[r * columns + c])].take(r, c, r, c);
        return extents;
    };
    const auto rectangular = [](const Extent &e) {
        return e.count == (e.r1 - e.r0 + 1) * (e.c1 - e.c0 + 1);
    };
    std::vector<int> owner(rows * columns);
    for (std::size_t i = 0; i < owner.size(); ++i)
        owner[i] = merged.find(static_cast<int>(i));
    std::vector<Extent> extents = extentsOf(owner);
    std::vector<int> cut(owner);
    std::vector<bool> open(rows * columns, false);
    std::vector<bool> partlyRuled(rows * columns, false); // cut from an odd area
    const std::vector<Extent> texts = textExtentsOf(grid, owner, glyphs);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            const int o = owner[r * columns + c];
            const Extent &area = extents[static_cast<std::size_t>(o)];
            if (rectangular(area))
                continue;
            const Extent &text = texts[static_cast<std::size_t>(o)];
            const bool small = static_cast<double>(area.count) <=
                               kMostOddShare * static_cast<double>(rows * columns);
            bool inside = small && text.count > 0;
            for (std::size_t tr = text.r0; inside && tr <= text.r1; ++tr)
                for (std::size_t tc = text.c0; inside && tc <= text.c1; ++tc)
                    inside = owner[tr * columns + tc] == o;
            if (inside) {
                const bool inText = r >= text.r0 && r <= text.r1 && c >= text.c0 && c <= text.c1;
                cut[r * columns + c] = inText ? at(text.r0, text.c0) : at(r, c);
                partlyRuled[static_cast<std::size_t>(cut[r * columns + c])] = true;
                continue;
            }
            cut[r * columns + c] =
                c > 0 && owner[r * columns + c - 1] == o ? cut[r * columns + c - 1] : at(r, c);
            open[static_cast<std::size_t>(cut[r * columns + c])] = true;
            partlyRuled[static_cast<std::size_t>(cut[r * columns + c])] = true;
        }
    extents = extentsOf(cut);
    std::vector<std::size_t> rowStarts, columnStarts;
    table = PageTable();
    table.ruled = true;
    table.columnEdges = grid.xs;
    table.rowEdges = grid.ys;
    // One cell over rows e.r0..e.r1 and columns c0..c1, with the borders its sides have.
    const auto addCell = [&](const Extent &e, std::size_t c0, std::size_t c1, bool isOpen,
                             bool partly) {
        TableCell cell;
        cell.open = isOpen;
        cell.row = static_cast<int>(e.r0);
        cell.column = static_cast<int>(c0);
        cell.rowSpan = static_cast<int>(e.r1 - e.r0 + 1);
        cell.columnSpan = static_cast<int>(c1 - c0 + 1);
        const double left = grid.xs[c0], right = grid.xs[c1 + 1];
        const double top = grid.ys[e.r0], bottom = grid.ys[e.r1 + 1];
        for (std::size_t k = c0; k <= c1; ++k) {
            if (!cell.top.present)
                cell.top = borderOf(grid.along(true, top, grid.xs[k], grid.xs[k + 1]));
            if (!cell.bottom.present)
                cell.bottom = borderOf(grid.along(true, bottom, grid.xs[k], grid.xs[k + 1]));
        }
        for (std::size_t k = e.r0; k <= e.r1; ++k) {
            if (!cell.left.present)
                cell.left = borderOf(grid.along(false, left, grid.ys[k], grid.ys[k + 1]));
            if (!cell.right.present)
                cell.right = borderOf(grid.along(false, right, grid.ys[k], grid.ys[k + 1]));
        }
        // A cell cut from an odd area takes a border only where its whole side is ruled; the
        // cells beside it draw the stretches that are.
        if (partly) {
            for (std::size_t k = c0; k <= c1; ++k) {
                if (!grid.along(true, top, grid.xs[k], grid.xs[k + 1]))
                    cell.top = CellBorder();
                if (!grid.along(true, bottom, grid.xs[k], grid.xs[k + 1]))
                    cell.bottom = CellBorder();
            }
            for (std::size_t k = e.r0; k <= e.r1; ++k) {
                if (!grid.along(false, left, grid.ys[k], grid.ys[k + 1]))
                    cell.left = CellBorder();
                if (!grid.along(false, right, grid.ys[k], grid.ys[k + 1]))
                    cell.right = CellBorder();
            }
        }
        table.cells.push_back(cell);
    };
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            const Extent &e = extents[static_cast<std::size_t>(at(r, c))];
            if (e.count == 0)
                continue;
            const bool isOpen = open[static_cast<std::size_t>(at(r, c))];
            const bool partly = partlyRuled[static_cast<std::size_t>(at(r, c))];
            std::size_t from = e.c0;
            if (!isOpen && !partly)
                for (std::size_t k : columnsKeptApart(grid, e, glyphs)) {
                    addCell(e, from, k - 1, false, false);
                    from = k;
                }
            addCell(e, from, e.c1, isOpen, partly);
            rowStarts.push_back(e.r0);
            columnStarts.push_back(e.c0);
        }
    std::sort(rowStarts.begin(), rowStarts.end());
    std::sort(columnStarts.begin(), columnStarts.end());
    const auto distinct = [](std::vector<std::size_t> &v) {
        return static_cast<std::size_t>(std::unique(v.begin(), v.end()) - v.begin());
    };
    if (distinct(rowStarts) < 2 || distinct(columnStarts) < leastColumns)
        return false;

    // Rules within the table are its borders.
    const double tolerance = kRulesMeet + kSameRuleEdge;
    for (const std::vector<int> *pool : {&grid.horizontal, &grid.vertical})
        for (int i : *pool) {
            const PageRule &r = grid.all[static_cast<std::size_t>(i)];
            const double lo = r.horizontal ? table.Left() : table.Top();
            const double hi = r.horizontal ? table.Right() : table.Bottom();
            if (r.from >= lo - tolerance && r.to <= hi + tolerance)
                table.usedRules.push_back(i);
        }

    // Filled boxes inside the table shade the cells they cover.
    for (std::size_t b = 0; b < rules.boxes.size(); ++b) {
        const FilledBox &box = rules.boxes[b];
        // White boxes shade nothing; those the page draws at all stay drawn as they were.
        if (box.white)
            continue;
        if (box.left < table.Left() - tolerance || box.right > table.Right() + tolerance ||
            box.top < table.Top() - tolerance || box.bottom > table.Bottom() + tolerance)
            continue;
        const double boxArea = (box.right - box.left) * (box.bottom - box.top);
        double shadedArea = 0;
        for (TableCell &cell : table.cells) {
            const double left = grid.xs[static_cast<std::size_t>(cell.column)];
            const double right = grid.xs[static_cast<std::size_t>(cell.column + cell.columnSpan)];
            const double top = grid.ys[static_cast<std::size_t>(cell.row)];
            const double bottom = grid.ys[static_cast<std::size_t>(cell.row + cell.rowSpan)];
            const double w = std::min(right, box.right) - std::max(left, box.left);
            const double h = std::min(bottom, box.bottom) - std::max(top, box.top);
            if (w <= 0 || h <= 0)
                continue;
            if (w * h >= kShadeShare * (right - left) * (bottom - top)) {
                cell.shaded = true;
                cell.fill = box.color;
                shadedArea += w * h;
            }
        }
        if (boxArea > 0 && shadedArea >= kBoxTakenShare * boxArea)
            table.usedBoxes.push_back(static_cast<int>(b));
    }
    return true;
}

// Which rules belong to small figures drawn as one subpath of several rules (a check box).
std::vector<bool> marksOf(const std::vector<PageRule> &all) {
    struct Figure {
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        int rules = 0;
    };
    std::map<std::pair<int, int>, Figure> figures;
    for (const PageRule &r : all) {
        if (r.subpath < 0)
            continue;
        Figure &f = figures[{r.graphic, r.subpath}];
        const double x0 = r.horizontal ? r.from : r.position;
        const double x1 = r.horizontal ? r.to : r.position;
        const double y0 = r.horizontal ? r.position : r.from;
        const double y1 = r.horizontal ? r.position : r.to;
        f.left = std::min(f.left, x0);
        f.right = std::max(f.right, x1);
        f.top = std::min(f.top, y0);
        f.bottom = std::max(f.bottom, y1);
        ++f.rules;
    }
    std::vector<bool> marks(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].subpath < 0)
            continue;
        const Figure &f = figures[{all[i].graphic, all[i].subpath}];
        marks[i] =
            f.rules >= 3 && f.right - f.left <= kLargestMark && f.bottom - f.top <= kLargestMark;
    }
    return marks;
}

// The edges of the boxes of one paint (white, or any colour) that share an edge with another of
// it, as undrawn rules. White paint shows nothing, so boxes of it set side by side are cell
// backgrounds, and show a grid even where no line is drawn. Coloured boxes side by side may just
// as well shade a column of a table whose grid is elsewhere, so their edges only part the cells
// of a grid that rules draw.
std::vector<PageRule> tileEdgesOf(const std::vector<FilledBox> &boxes, bool white) {
    std::vector<PageRule> edges;
    if (boxes.size() > kMostTiles)
        return edges;
    const auto overlap = [](double a0, double a1, double b0, double b1) {
        return std::min(a1, b1) - std::max(a0, b0) > kSameRuleEdge;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const FilledBox &a = boxes[i];
        // A box inside a larger one backs a paragraph in a cell, not the cell.
        const auto holds = [&a](const FilledBox &b) {
            return b.left <= a.left + kSameRuleEdge && b.right >= a.right - kSameRuleEdge &&
                   b.top <= a.top + kSameRuleEdge && b.bottom >= a.bottom - kSameRuleEdge &&
                   (b.right - b.left) * (b.bottom - b.top) >
                       (a.right - a.left + kSameRuleEdge) * (a.bottom - a.top + kSameRuleEdge);
        };
        // A coloured box thinner than a cell is a rule drawn as a box, which the rules have.
        const bool thin = a.right - a.left < kLeastFill || a.bottom - a.top < kLeastFill;
        if (a.white != white || (!white && thin) || std::any_of(boxes.begin(), boxes.end(), holds))
            continue;
        const bool tiled = std::any_of(boxes.begin(), boxes.end(), [&](const FilledBox &b) {
            return b.white == white && ((std::fabs(a.right - b.left) <= kSameRuleEdge &&
                                         overlap(a.top, a.bottom, b.top, b.bottom)) ||
                                        (std::fabs(b.right - a.left) <= kSameRuleEdge &&
                                         overlap(a.top, a.bottom, b.top, b.bottom)) ||
                                        (std::fabs(a.bottom - b.top) <= kSameRuleEdge &&
                                         overlap(a.left, a.right, b.left, b.right)) ||
                                        (std::fabs(b.bottom - a.top) <= kSameRuleEdge &&
                                         overlap(a.left, a.right, b.left, b.right)));
        });
        if (!tiled)
            continue;
        PageRule edge;
        edge.drawn = false;
        for (const double y : {a.top, a.bottom}) {
            edge.horizontal = true;
            edge.position = y;
            edge.from = a.left;
            edge.to = a.right;
            edges.push_back(edge);
        }
        for (const double x : {a.left, a.right}) {
            edge.horizontal = false;
            edge.position = x;
            edge.from = a.top;
            edge.to = a.bottom;
            edges.push_back(edge);
        }
    }
    return edges;
}

// Whether a box fills each cell of the table: backgrounds that tile it whole, not marks that
// highlight runs of text here and there.
bool filledWhole(const PageTable &table, const std::vector<FilledBox> &boxes) {
    return std::all_of(table.cells.begin(), table.cells.end(), [&](const TableCell &cell) {
        const double left = table.columnEdges[static_cast<std::size_t>(cell.column)];
        const double right =
            table.columnEdges[static_cast<std::size_t>(cell.column + cell.columnSpan)];
        const double top = table.rowEdges[static_cast<std::size_t>(cell.row)];
        const double bottom = table.rowEdges[static_cast<std::size_t>(cell.row + cell.rowSpan)];
        return std::any_of(boxes.begin(), boxes.end(), [&](const FilledBox &box) {
            const double w = std::min(right, box.right) - std::max(left, box.left);
            const double h = std::min(bottom, box.bottom) - std::max(top, box.top);
            return w > 0 && h > 0 && w * h >= kShadeShare * (right - left) * (bottom - top);
        });
    });
}

// The edges of the coloured tiles that lie within the frame of a grid's rules join its rules:
// a table that shades its cells, a row in a band of colour and the next in none, draws no rule
// between them.
void addFillEdgesWithin(Grid &grid) {
    // Where a rule runs on the page: x0..x1 across, y0..y1 down.
    struct Box {
        double x0, x1, y0, y1;
    };
    const auto boxOf = [](const PageRule &r) {
        return r.horizontal ? Box{r.from, r.to, r.position, r.position}
                            : Box{r.position, r.position, r.from, r.to};
    };
    Box frame{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const std::vector<int> *pool : {&grid.horizontal, &grid.vertical})
        for (int i : *pool) {
            const Box b = boxOf(grid.all[static_cast<std::size_t>(i)]);
            frame = {std::min(frame.x0, b.x0), std::max(frame.x1, b.x1), std::min(frame.y0, b.y0),
                     std::max(frame.y1, b.y1)};
        }
    for (std::size_t i = grid.firstFillEdge; i < grid.all.size(); ++i) {
        const PageRule &r = grid.all[i];
        const Box b = boxOf(r);
        if (b.x0 >= frame.x0 - kRulesMeet && b.x1 <= frame.x1 + kRulesMeet &&
            b.y0 >= frame.y0 - kRulesMeet && b.y1 <= frame.y1 + kRulesMeet)
            (r.horizontal ? grid.horizontal : grid.vertical).push_back(static_cast<int>(i));
    }
}

bool overlaps(const PageTable &a, const PageTable &b) {
    return a.Left() < b.Right() && b.Left() < a.Right() && a.Top() < b.Bottom() &&
           b.Top() < a.Bottom();
}

} // namespace

std::vector<PageTable> FindRuledGrids(const PageRules &drawnRules,
                                      const std::vector<GlyphBox> &glyphs) {
    std::vector<PageTable> tables;
    // The rules drawn, then the edges of tiled boxes; tables keep only the drawn ones as theirs.
    PageRules rules = drawnRules;
    const std::vector<PageRule> tileEdges = tileEdgesOf(rules.boxes, true);
    rules.rules.insert(rules.rules.end(), tileEdges.begin(), tileEdges.end());
    // The edges of coloured tiles come last and join no set of rules of their own.
    const std::size_t firstFillEdge = rules.rules.size();
    const std::vector<PageRule> fillEdges = tileEdgesOf(rules.boxes, false);
    rules.rules.insert(rules.rules.end(), fillEdges.begin(), fillEdges.end());
    const std::vector<PageRule> &all = rules.rules;
    if (all.size() < 4 || all.size() > kMostRules)
        return tables;
    const std::vector<bool> marks = marksOf(all);
    UnionFind sets(all.size());
    for (std::size_t i = 0; i < firstFillEdge; ++i)
        for (std::size_t j = i + 1; j < firstFillEdge; ++j)
            if (marks[i] == marks[j] && all[i].drawn == all[j].drawn && RulesMeet(all[i], all[j]))
                sets.join(static_cast<int>(i), static_cast<int>(j));
    std::vector<std::vector<int>> groups(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        groups[static_cast<std::size_t>(sets.find(static_cast<int>(i)))].push_back(
            static_cast<int>(i));
    // Grids of drawn rules first; a grid of boxes alone stands where none of them does.
    std::stable_partition(groups.begin(), groups.end(), [&all](const std::vector<int> &group) {
        return !group.empty() && all[static_cast<std::size_t>(group.front())].drawn;
    });
    for (std::vector<int> &group : groups) {
        if (group.size() < 4)
            continue;
        const bool drawn = all[static_cast<std::size_t>(group.front())].drawn;
        std::vector<std::vector<int>> parts = TakeNestedBlocks(group, all);
        parts.push_back(std::move(group));
        for (std::size_t k = 0; k < parts.size(); ++k) {
            const std::vector<int> &set = parts[k];
            Grid grid{all, {}, {}, {}, {}};
            for (int i : set)
                (all[static_cast<std::size_t>(i)].horizontal ? grid.horizontal : grid.vertical)
                    .push_back(i);
            grid.firstFillEdge = firstFillEdge;
            if (drawn && parts.size() == 1)
                addFillEdgesWithin(grid);
            PageTable table;
            if (!tableOf(grid, rules, k + 1 == parts.size() && parts.size() > 1, table, glyphs))
                continue;
            const auto overlapped = [&table](const PageTable &t) { return overlaps(t, table); };
            if (!drawn && (!filledWhole(table, rules.boxes) ||
                           std::any_of(tables.begin(), tables.end(), overlapped)))
                continue;
            table.ruled = drawn;
            for (PageTable &part : SplitStackedTables(std::move(table), rules))
                for (PageTable &side : SplitSideBySideTables(std::move(part), rules))
                    tables.push_back(std::move(side));
        }
    }
    for (PageTable &table : tables)
        table.usedRules.erase(std::remove_if(table.usedRules.begin(), table.usedRules.end(),
                                             [&drawnRules](int i) {
                                                 return static_cast<std::size_t>(i) >=
                                                        drawnRules.rules.size();
                                             }),
                              table.usedRules.end());
    tables = NestTables(std::move(tables));
    std::sort(tables.begin(), tables.end(),
              [](const PageTable &a, const PageTable &b) { return a.Top() < b.Top(); });
    return tables;
}

bool RulesMeet(const PageRule &a, const PageRule &b) {
    const double tolerance = kRulesMeet + (a.width + b.width) / 2;
    if (a.horizontal == b.horizontal)
        return std::fabs(a.position - b.position) <= kSameRuleEdge && a.from <= b.to + tolerance &&
               b.from <= a.to + tolerance;
    const PageRule &h = a.horizontal ? a : b;
    const PageRule &v = a.horizontal ? b : a;
    return v.position >= h.from - tolerance && v.position <= h.to + tolerance &&
           h.position >= v.from - tolerance && h.position <= v.to + tolerance;
}

} // namespace quillmark
