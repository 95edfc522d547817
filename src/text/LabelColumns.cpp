#include "text/LabelColumns.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// A label lies no further left of the grid than this share of the grid's width.
constexpr double kFarthestLabelShare = 0.5;
// A label may stand this far (points) past the edges of its row, or into the grid.
constexpr double kLabelSlack = 1.0;
// Room left of the labels, in points, as the grid's cells have.
constexpr double kLabelRoom = 2.0;

struct Extent {
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
};

// The extent of the line's visible characters left of `edge`; `crossed` tells whether one of
// them reaches over it.
Extent extentBefore(const LineGroup &line, double edge, bool &crossed) {
    Extent e;
    crossed = false;
    for (const TextCharRecord *r : line) {
        if (IsBlankText(r->text) || !IsUpright(*r))
            continue;
        const double l = std::min(r->x, r->x + r->width), rt = std::max(r->x, r->x + r->width);
        if (l >= edge - kLabelSlack)
            continue;
        crossed = crossed || rt > edge + kLabelSlack;
        e.left = std::min(e.left, std::min(r->x, r->x + r->width));
        e.right = std::max(e.right, std::max(r->x, r->x + r->width));
        e.top = std::min(e.top, r->top);
        e.bottom = std::max(e.bottom, r->base);
    }
    return e;
}

} // namespace

void AdoptLabelColumn(const LineList &lines, PageTable &table) {
    const std::size_t rows = table.rowEdges.size() - 1;
    if (rows < 3)
        return;
    const double left = table.Left();
    const double farthest = left - kFarthestLabelShare * (table.Right() - left);
    std::vector<bool> labelled(rows, false);
    double labelLeft = left;
    for (const LineGroup &line : lines) {
        bool crossed = false;
        const Extent e = extentBefore(line, left, crossed);
        if (!std::isfinite(e.left) || e.bottom <= table.Top() + kLabelSlack ||
            e.top >= table.Bottom() - kLabelSlack)
            continue;
        if (crossed || e.left < farthest)
            return;
        std::size_t r = 0;
        while (r < rows && !(e.top >= table.rowEdges[r] - kLabelSlack &&
                             e.bottom <= table.rowEdges[r + 1] + kLabelSlack))
            ++r;
        if (r == rows)
            return;
        labelled[r] = true;
        labelLeft = std::min(labelLeft, e.left);
    }
    const auto count = static_cast<std::size_t>(std::count(labelled.begin(), labelled.end(), true));
    if (count < std::max<std::size_t>(2, (rows + 1) / 2))
        return;
    PrependEmptyBand(table, false, labelLeft - kLabelRoom);
}

} // namespace quillmark
