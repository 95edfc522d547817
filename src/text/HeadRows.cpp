#include "text/HeadRows.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillmark {

namespace {

// The heads' descent ends at most this share of their size above the grid's top.
constexpr double kFarthestHeadEms = 0.8;
// A head may stand this far (points) past the grid's outer edges or at a column's edge.
constexpr double kHeadSlack = 1.0;
// Heads of two columns stand further apart than this share of their size, wider than a space.
constexpr double kHeadGapEms = 0.6;
// Room above the heads, in points, as the grid's cells have.
constexpr double kHeadRoom = 2.0;

} // namespace

void AdoptHeadRow(const LineList &lines, PageTable &table) {
    const std::size_t columns = table.columnEdges.size() - 1;
    if (columns < 2 || table.rowEdges.size() < 3)
        return;
    const double gridTop = table.Top();
    double headTop = gridTop;
    std::set<std::size_t> headed;
    for (const LineGroup &line : lines) {
        const TextCharRecord &head = *line.front();
        if (head.lineBottom > gridTop + kHeadSlack ||
            head.lineBottom < gridTop - kFarthestHeadEms * head.fontSize)
            continue;
        // The column of the last letter read, and where it ends.
        std::size_t lastColumn = columns;
        double lastRight = 0;
        for (const TextCharRecord *r : line) {
            if (IsBlankText(r->text))
                continue;
            const double left = std::min(r->x, r->x + r->width);
            const double right = std::max(r->x, r->x + r->width);
            // Text beside the grid, not over it, is none of its heads.
            if (right <= table.Left() || left >= table.Right())
                break;
            if (!IsUpright(*r) || left < table.Left() - kHeadSlack ||
                right > table.Right() + kHeadSlack)
                return;
            std::size_t c = 0;
            while (c + 1 < columns && left >= table.columnEdges[c + 1] - kHeadSlack)
                ++c;
            // Text that runs on from one column into the next, a word over the edge or words a
            // space apart, is no row of heads: a caption, or prose.
            const bool runsOn = lastColumn < columns && c != lastColumn &&
                                left - lastRight < kHeadGapEms * r->fontSize;
            if (right > table.columnEdges[c + 1] + kHeadSlack || runsOn)
                return;
            lastColumn = c;
            lastRight = right;
            headed.insert(c);
            headTop = std::min(headTop, r->top);
        }
    }
    if (headed.size() < std::max<std::size_t>(2, (columns + 1) / 2))
        return;
    PrependEmptyBand(table, true, headTop - kHeadRoom);
    if (table.headerRows > 0)
        ++table.headerRows;
}

} // namespace quillmark
