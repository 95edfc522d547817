/*
 * Counts the leading rows a page's first table repeats from the table that ended the page before.
 * Column edges and row texts kept between calls carry the comparison, so Follow must run once per
 * page, in page order, even for pages without tables.
 */
#include "text/TableContinuation.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Column edges this close (points) are the same.
constexpr double kSameColumn = 1.5;

// The text of the table's first rows, each cell's visible characters in column order.
std::vector<std::string> headOf(const PageTable &table) {
    const std::size_t rows = std::min<std::size_t>(kMostHeadRows, table.rowEdges.size() - 1);
    std::vector<std::string> head(rows);
    std::vector<const TableCell *> cells;
    for (const TableCell &cell : table.cells)
        cells.push_back(&cell);
    std::stable_sort(cells.begin(), cells.end(),
                     [](const TableCell *a, const TableCell *b) { return a->column < b->column; });
    for (const TableCell *cell : cells) {
        if (static_cast<std::size_t>(cell->row) >= rows)
            continue;
        std::string &text = head[static_cast<std::size_t>(cell->row)];
        // Empty cells add their bar too, so "a", empty, "b" gives "|a||b" and differs from "|a|b".
        text += '|';
        for (const LineGroup &line : cell->lines)
            for (const TextCharRecord *r : line)
                if (!IsBlankText(r->text))
                    text += r->text;
    }
    return head;
}

// Rows of bars alone would match each other without showing a repeated head.
bool hasText(const std::string &row) {
    return std::any_of(row.begin(), row.end(), [](char c) { return c != '|'; });
}

} // namespace

void TableContinuation::Follow(std::vector<PageTable> &tables) {
    // A page without tables ends the run: the next page's first table finds nothing to match.
    if (tables.empty()) {
        columns_.clear();
        rows_.clear();
        return;
    }
    PageTable &first = tables.front();
    const bool sameColumns =
        first.columnEdges.size() == columns_.size() &&
        std::equal(columns_.begin(), columns_.end(), first.columnEdges.begin(),
                   [](double a, double b) { return std::fabs(a - b) <= kSameColumn; });
    if (sameColumns) {
        const std::vector<std::string> head = headOf(first);
        std::size_t same = 0;
        while (same < head.size() && same < rows_.size() && hasText(head[same]) &&
               head[same] == rows_[same])
            ++same;
        // The whole table repeated is no head.
        if (same + 1 < first.rowEdges.size())
            first.headerRows = static_cast<int>(same);
    }
    // Stored only after the comparison, which needs the previous page's values.
    const PageTable &last = tables.back();
    columns_ = last.columnEdges;
    rows_ = headOf(last);
}

} // namespace quillmark
