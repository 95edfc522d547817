#pragma once

#include "text/TextCharRecord.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillmark {

using RuleColor = std::array<unsigned char, 3>;

// Rules whose ends come this close (points, plus half their widths) meet.
inline constexpr double kRulesMeet = 2.5;
// Rule positions this close are one grid edge.
inline constexpr double kSameRuleEdge = 1.5;

// A straight horizontal or vertical rule the page draws: a stroked line or a thin filled
// rectangle. Points, top-left origin. `position` is the y of a horizontal rule (its centre line)
// or the x of a vertical one; it runs from `from` to `to` along its length.
struct PageRule {
    bool horizontal = true;
    double position = 0;
    double from = 0, to = 0;
    double width = 0; // thickness
    RuleColor color{};
    bool dashed = false;
    bool drawn = true; // false for the edge of a filled box, where cells meet without a line
    int graphic = -1;  // index of the path in the page's graphics
    int subpath = -1;  // index of the subpath's first segment in the path
};

// A filled axis-aligned rectangle, a candidate cell shading (white ones too: they paint cell
// backgrounds, whose edges show a grid where no rule is drawn).
struct FilledBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    RuleColor color{};
    bool white = false; // the paper's own colour: it shades nothing
    int graphic = -1;
    int subpath = -1;
};

// What a page draws that tables are made of. `joints` are dots no thicker than a rule in either
// direction, such as the squares that fill the crossings of rules drawn as thin rectangles.
struct PageRules {
    std::vector<PageRule> rules;
    std::vector<FilledBox> boxes;
    std::vector<FilledBox> joints;
};

// How one edge of a cell is drawn; `present` false means no line.
struct CellBorder {
    bool present = false;
    double width = 0;
    RuleColor color{};
    bool dashed = false;
};

// Most rows a table's head has, repeated on each page the table runs over.
constexpr int kMostHeadRows = 3;

struct PageTable;

// A cell of a table grid: its first grid row and column and how many it spans.
struct TableCell {
    int row = 0, column = 0;
    int rowSpan = 1, columnSpan = 1;
    CellBorder top, left, bottom, right;
    bool shaded = false;
    RuleColor fill{};
    bool open = false;             // cut from an area that no rectangle of rules bounds
    LineList lines;                // its text, top to bottom (records owned by the page)
    std::vector<PageTable> tables; // tables inside it, top to bottom
};

// A table found on a page (or in a cell of another): grid edges in points (x of each column edge, y
// of each row edge, ascending), its cells, and which rules and boxes of the page it draws itself.
struct PageTable {
    std::vector<double> columnEdges;
    std::vector<double> rowEdges;
    std::vector<TableCell> cells;
    std::vector<int> usedRules; // indices into PageRules::rules
    std::vector<int> usedBoxes; // indices into PageRules::boxes
    bool ruled = false;         // its grid is drawn with rules, not only shown by cell backgrounds
    int headerRows = 0;         // rows that repeat at the top of each page of the table
    bool besideText = false;    // text runs alongside it: it stands in a column of the page

    double Left() const { return columnEdges.front(); }
    double Right() const { return columnEdges.back(); }
    double Top() const { return rowEdges.front(); }
    double Bottom() const { return rowEdges.back(); }
};

// Puts a first row (`row`) or column of empty cells without borders in front of the table's grid,
// from `edge` to its old first edge, for text found beside the grid that belongs to it.
inline void PrependEmptyBand(PageTable &table, bool row, double edge) {
    std::vector<double> &edges = row ? table.rowEdges : table.columnEdges;
    const std::size_t across = (row ? table.columnEdges : table.rowEdges).size() - 1;
    edges.insert(edges.begin(), edge);
    for (TableCell &cell : table.cells)
        ++(row ? cell.row : cell.column);
    std::vector<TableCell> cells(across);
    for (std::size_t k = 0; k < across; ++k)
        (row ? cells[k].column : cells[k].row) = static_cast<int>(k);
    cells.insert(cells.end(), table.cells.begin(), table.cells.end());
    std::stable_sort(cells.begin(), cells.end(), [](const TableCell &a, const TableCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    table.cells = std::move(cells);
}

} // namespace quillmark
