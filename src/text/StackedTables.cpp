#include "text/StackedTables.h"

#include <algorithm>
#include <set>

namespace quillmark {

namespace {

// Inner column edges (grid indices) where the cells of grid row `row` start.
std::set<int> innerEdges(const PageTable &table, int row) {
    std::set<int> edges;
    for (const TableCell &cell : table.cells)
        if (cell.row <= row && row < cell.row + cell.rowSpan && cell.column > 0)
            edges.insert(cell.column);
    return edges;
}

// The rows [first, end) of the table as a table of their own, without the column edges that
// none of their cells starts or ends at.
PageTable partOf(const PageTable &table, int first, int end) {
    PageTable part;
    part.ruled = table.ruled;
    std::set<int> used{0, static_cast<int>(table.columnEdges.size()) - 1};
    for (const TableCell &cell : table.cells)
        if (cell.row >= first && cell.row < end) {
            used.insert(cell.column);
            used.insert(cell.column + cell.columnSpan);
        }
    std::vector<int> index(table.columnEdges.size(), -1);
    for (int c : used) {
        index[static_cast<std::size_t>(c)] = static_cast<int>(part.columnEdges.size());
        part.columnEdges.push_back(table.columnEdges[static_cast<std::size_t>(c)]);
    }
    part.rowEdges.assign(table.rowEdges.begin() + first, table.rowEdges.begin() + end + 1);
    for (const TableCell &cell : table.cells) {
        if (cell.row < first || cell.row >= end)
            continue;
        TableCell copy = cell;
        copy.row -= first;
        copy.column = index[static_cast<std::size_t>(cell.column)];
        copy.columnSpan =
            index[static_cast<std::size_t>(cell.column + cell.columnSpan)] - copy.column;
        part.cells.push_back(std::move(copy));
    }
    return part;
}

} // namespace

std::vector<PageTable> SplitStackedTables(PageTable table, const PageRules &rules) {
    const int rows = static_cast<int>(table.rowEdges.size()) - 1;
    std::vector<int> cuts{0};
    for (int k = 1; k < rows; ++k) {
        const bool crossed =
            std::any_of(table.cells.begin(), table.cells.end(), [k](const TableCell &cell) {
                return cell.row < k && k < cell.row + cell.rowSpan;
            });
        if (crossed)
            continue;
        const std::set<int> above = innerEdges(table, k - 1), below = innerEdges(table, k);
        if (above.empty() || below.empty())
            continue;
        if (std::none_of(above.begin(), above.end(), [&below](int c) { return below.count(c); }))
            cuts.push_back(k);
    }
    // A lone row between two such rules goes with the table above; a table keeps at least two
    // rows.
    std::vector<int> kept{0};
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const int k = cuts[i];
        const bool loneRowBelow = i + 1 < cuts.size() && cuts[i + 1] == k + 1;
        if (!loneRowBelow && k - kept.back() >= 2 && rows - k >= 2)
            kept.push_back(k);
    }
    if (kept.size() == 1)
        return {std::move(table)};
    kept.push_back(rows);
    std::vector<PageTable> parts;
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        parts.push_back(partOf(table, kept[i], kept[i + 1]));
    // Each part draws the rules and boxes that lie along its rows.
    for (PageTable &part : parts) {
        const auto along = [&part](double from, double to) {
            return to >= part.Top() - kSameRuleEdge && from <= part.Bottom() + kSameRuleEdge;
        };
        for (int i : table.usedRules) {
            const PageRule &r = rules.rules[static_cast<std::size_t>(i)];
            if (r.horizontal ? along(r.position, r.position) : along(r.from, r.to))
                part.usedRules.push_back(i);
        }
        for (int b : table.usedBoxes) {
            const FilledBox &box = rules.boxes[static_cast<std::size_t>(b)];
            if (along((box.top + box.bottom) / 2, (box.top + box.bottom) / 2))
                part.usedBoxes.push_back(b);
        }
    }
    return parts;
}

} // namespace quillmark
