#include "text/SideBySideTables.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillmark {

namespace {

// A rule down this share of the table's height at least is a side of one of the tables.
constexpr double kSideShare = 0.9;

// Columns [first, end) of the table as a table of their own: its cells there, without the open
// areas around the tables (the gap between them), and only the row and column edges they use.
PageTable partOf(const PageTable &table, int first, int end, const PageRules &rules) {
    PageTable part;
    part.ruled = table.ruled;
    std::set<int> rows, columns;
    for (const TableCell &cell : table.cells)
        if (cell.column >= first && cell.column < end && !cell.open) {
            rows.insert(cell.row);
            rows.insert(cell.row + cell.rowSpan);
            columns.insert(cell.column);
            columns.insert(cell.column + cell.columnSpan);
        }
    if (rows.size() < 3 || columns.size() < 2)
        return part;
    const auto compact = [](const std::set<int> &used, const std::vector<double> &all,
                            std::vector<double> &edges) {
        std::vector<int> index(all.size(), -1);
        for (int i : used) {
            index[static_cast<std::size_t>(i)] = static_cast<int>(edges.size());
            edges.push_back(all[static_cast<std::size_t>(i)]);
        }
        return index;
    };
    const std::vector<int> rowIndex = compact(rows, table.rowEdges, part.rowEdges);
    const std::vector<int> columnIndex = compact(columns, table.columnEdges, part.columnEdges);
    for (const TableCell &cell : table.cells) {
        if (cell.column < first || cell.column >= end || cell.open)
            continue;
        TableCell copy = cell;
        copy.row = rowIndex[static_cast<std::size_t>(cell.row)];
        copy.rowSpan = rowIndex[static_cast<std::size_t>(cell.row + cell.rowSpan)] - copy.row;
        copy.column = columnIndex[static_cast<std::size_t>(cell.column)];
        copy.columnSpan =
            columnIndex[static_cast<std::size_t>(cell.column + cell.columnSpan)] - copy.column;
        part.cells.push_back(std::move(copy));
    }
    const double left = part.Left() - kSameRuleEdge, right = part.Right() + kSameRuleEdge;
    for (int i : table.usedRules) {
        const PageRule &r = rules.rules[static_cast<std::size_t>(i)];
        if (r.horizontal ? r.from >= left && r.to <= right
                         : r.position >= left && r.position <= right)
            part.usedRules.push_back(i);
    }
    for (int b : table.usedBoxes) {
        const FilledBox &box = rules.boxes[static_cast<std::size_t>(b)];
        const double centre = (box.left + box.right) / 2;
        if (centre >= left && centre <= right)
            part.usedBoxes.push_back(b);
    }
    return part;
}

} // namespace

std::vector<PageTable> SplitSideBySideTables(PageTable table, const PageRules &rules) {
    std::vector<const PageRule *> inside; // horizontal rules between the top and bottom edges
    for (int i : table.usedRules) {
        const PageRule &r = rules.rules[static_cast<std::size_t>(i)];
        if (r.horizontal && r.drawn && r.position > table.Top() + kSameRuleEdge &&
            r.position < table.Bottom() - kSameRuleEdge)
            inside.push_back(&r);
    }
    const int columns = static_cast<int>(table.columnEdges.size()) - 1;
    std::vector<int> cuts{0};
    for (int k = 1; k < columns; ++k) {
        const double x = table.columnEdges[static_cast<std::size_t>(k)];
        const bool spanned =
            std::any_of(table.cells.begin(), table.cells.end(), [k](const TableCell &cell) {
                return cell.column < k && k < cell.column + cell.columnSpan;
            });
        // A line crosses the edge when it runs on past it, drawn in one piece or in two that
        // meet there.
        const bool crossed = std::any_of(inside.begin(), inside.end(), [&](const PageRule *a) {
            return a->from < x - kSameRuleEdge && a->to > x - kSameRuleEdge &&
                   std::any_of(inside.begin(), inside.end(), [&](const PageRule *b) {
                       return std::fabs(a->position - b->position) <= kSameRuleEdge &&
                              b->from < x + kSameRuleEdge && b->to > x + kSameRuleEdge;
                   });
        });
        const bool left = std::any_of(inside.begin(), inside.end(), [x](const PageRule *r) {
            return r->to <= x + kSameRuleEdge;
        });
        const bool right = std::any_of(inside.begin(), inside.end(), [x](const PageRule *r) {
            return r->from >= x - kSameRuleEdge;
        });
        // Tables set side by side leave a gap: the rules of one side stop short of the edge.
        // (Rules that end at it from both sides are bars of a chart on its axis.)
        const bool leftTouches = std::any_of(inside.begin(), inside.end(), [x](const PageRule *r) {
            return std::fabs(r->to - x) <= kSameRuleEdge;
        });
        const bool rightTouches = std::any_of(inside.begin(), inside.end(), [x](const PageRule *r) {
            return std::fabs(r->from - x) <= kSameRuleEdge;
        });
        // The edge is one table's side: a rule runs down it for most of the height.
        double along = 0;
        for (int i : table.usedRules) {
            const PageRule &r = rules.rules[static_cast<std::size_t>(i)];
            if (!r.horizontal && r.drawn && std::fabs(r.position - x) <= kSameRuleEdge)
                along =
                    std::max(along, std::min(r.to, table.Bottom()) - std::max(r.from, table.Top()));
        }
        const bool side = along >= kSideShare * (table.Bottom() - table.Top());
        if (!spanned && !crossed && left && right && side && !(leftTouches && rightTouches))
            cuts.push_back(k);
    }
    if (cuts.size() == 1)
        return {std::move(table)};
    cuts.push_back(columns);
    std::vector<PageTable> parts;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        PageTable part = partOf(table, cuts[i], cuts[i + 1], rules);
        if (part.rowEdges.size() >= 3 && part.columnEdges.size() >= 3)
            parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace quillmark
