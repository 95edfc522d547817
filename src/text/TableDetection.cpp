#include "text/TableDetection.h"

#include "text/AcrossRuledTables.h"
#include "text/AlignedTables.h"
#include "text/HeadRows.h"
#include "text/LabelColumns.h"
#include "text/LineAssembly.h"
#include "text/RuledTables.h"
#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillmark {

namespace {

// Characters whose baselines are this many font sizes apart are on one line of a cell.
constexpr double kSameBaselineEms = 0.3;
// A ruled grid needs text in this many cells to be a table.
constexpr int kLeastTextCells = 2;

// Index of the cell holding (x, y), or -1.
class CellLookup {
public:
    explicit CellLookup(const PageTable &table)
        : table_(table), rows_(table.rowEdges.size() - 1), columns_(table.columnEdges.size() - 1),
          at_(rows_ * columns_, -1) {
        for (std::size_t i = 0; i < table.cells.size(); ++i) {
            const TableCell &cell = table.cells[i];
            for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
                for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                    at_[static_cast<std::size_t>(r) * columns_ + static_cast<std::size_t>(c)] =
                        static_cast<int>(i);
        }
    }
    int find(double x, double y) const {
        if (x < table_.Left() || x > table_.Right() || y < table_.Top() || y > table_.Bottom())
            return -1;
        const auto index = [](const std::vector<double> &edges, double v) {
            const auto it = std::upper_bound(edges.begin() + 1, edges.end() - 1, v);
            return static_cast<std::size_t>(it - edges.begin() - 1);
        };
        return at_[index(table_.rowEdges, y) * columns_ + index(table_.columnEdges, x)];
    }

private:
    const PageTable &table_;
    std::size_t rows_, columns_;
    std::vector<int> at_;
};

// The cell that holds the character's middle, or -1.
int cellOf(const CellLookup &lookup, const TextCharRecord &r) {
    double x = 0, y = 0;
    GlyphCentre(r, x, y);
    return lookup.find(x, y);
}

bool hasVisible(const LineGroup &line) {
    return std::any_of(line.begin(), line.end(),
                       [](const TextCharRecord *r) { return !IsBlankText(r->text); });
}

// Whether the lines put visible text in enough cells of the table for it to be one: none may lie
// in an open area (rules that frame a page's parts rather than a table's cells). A grid shown by
// cell backgrounds alone needs text in two of its rows and two of its columns.
bool holdsText(const LineList &lines, const PageTable &table) {
    const CellLookup lookup(table);
    std::vector<bool> used(table.cells.size(), false);
    for (const LineGroup &line : lines)
        for (const TextCharRecord *r : line)
            if (!IsBlankText(r->text) && IsUpright(*r))
                if (const int cell = cellOf(lookup, *r); cell >= 0) {
                    if (table.cells[static_cast<std::size_t>(cell)].open)
                        return false;
                    used[static_cast<std::size_t>(cell)] = true;
                }
    std::set<int> rows, columns;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i]) {
            rows.insert(table.cells[i].row);
            columns.insert(table.cells[i].column);
        }
    if (!table.ruled && (rows.size() < 2 || columns.size() < 2))
        return false;
    // A grid of several columns with text down one of them only is a chart's grid behind its
    // legend, or a drawing's, not a table.
    constexpr std::size_t kColumnsOfAChartGrid = 4;
    if (table.columnEdges.size() - 1 >= kColumnsOfAChartGrid && columns.size() == 1)
        return false;
    return std::count(used.begin(), used.end(), true) >= kLeastTextCells;
}

// Moves the characters inside the table from `lines` into its cells.
void carve(LineList &lines, PageTable &table) {
    const CellLookup lookup(table);
    std::vector<LineList> pieces(table.cells.size());
    LineList kept;
    for (LineGroup &line : lines) {
        const int index = line.front()->lineIndex;
        LineGroup outside;
        std::vector<LineGroup> inside(table.cells.size());
        bool taken = false;
        for (TextCharRecord *r : line) {
            const int cell = cellOf(lookup, *r);
            if (cell < 0) {
                outside.push_back(r);
            } else if (!IsUpright(*r)) {
                // Turned text that joined a line (a heading set upward) cannot stand in a cell's
                // line: it leaves the lines and is set in a box of its own at its place.
                taken = true;
            } else {
                inside[static_cast<std::size_t>(cell)].push_back(r);
                taken = true;
            }
        }
        if (!taken) {
            kept.push_back(std::move(line));
            continue;
        }
        for (std::size_t c = 0; c < inside.size(); ++c)
            if (hasVisible(inside[c])) {
                SetLineExtents(inside[c], index);
                pieces[c].push_back(std::move(inside[c]));
            }
        if (hasVisible(outside)) {
            SetLineExtents(outside, index);
            kept.push_back(std::move(outside));
        }
    }
    lines = std::move(kept);

    for (std::size_t c = 0; c < pieces.size(); ++c) {
        LineList &cellPieces = pieces[c];
        std::stable_sort(cellPieces.begin(), cellPieces.end(),
                         [](const LineGroup &a, const LineGroup &b) {
                             return a.front()->base < b.front()->base;
                         });
        TableCell &cell = table.cells[c];
        for (LineGroup &piece : cellPieces) {
            const TextCharRecord &head = *piece.front();
            if (!cell.lines.empty()) {
                const TextCharRecord &last = *cell.lines.back().front();
                if (std::fabs(head.base - last.base) <=
                    kSameBaselineEms * std::max(head.fontSize, last.fontSize)) {
                    LineGroup &joined = cell.lines.back();
                    joined.insert(joined.end(), piece.begin(), piece.end());
                    continue;
                }
            }
            cell.lines.push_back(std::move(piece));
        }
        const double left = table.columnEdges[static_cast<std::size_t>(cell.column)];
        for (LineGroup &line : cell.lines) {
            const int index = line.front()->lineIndex;
            std::stable_sort(
                line.begin(), line.end(),
                [](const TextCharRecord *a, const TextCharRecord *b) { return a->x < b->x; });
            SetLineExtents(line, index);
            line.front()->columnLeft = left;
        }
    }
}

// Moves the characters of the table's inner tables into theirs, then the rest into its cells.
void carveWithInner(LineList &lines, PageTable &table) {
    for (TableCell &cell : table.cells)
        for (PageTable &inner : cell.tables)
            carveWithInner(lines, inner);
    carve(lines, table);
}

} // namespace

std::vector<PageTable> TakeTables(LineList &lines, const PageRules &rules,
                                  const std::function<bool(const LineGroup &)> &running) {
    std::vector<PageTable> tables;
    std::vector<GlyphBox> glyphs;
    for (const LineGroup &line : lines)
        for (const TextCharRecord *r : line)
            if (!IsBlankText(r->text) && IsUpright(*r))
                glyphs.push_back({std::min(r->x, r->x + r->width), r->top,
                                  std::max(r->x, r->x + r->width), r->base});
    for (PageTable &table : FindRuledGrids(rules, glyphs)) {
        if (!holdsText(lines, table))
            continue;
        AdoptLabelColumn(lines, table);
        AdoptHeadRow(lines, table);
        carveWithInner(lines, table);
        tables.push_back(std::move(table));
    }
    for (PageTable &table : FindAcrossRuledTables(lines, rules, tables)) {
        carve(lines, table);
        tables.push_back(std::move(table));
    }
    // Rules across that no table took may still part a head from the rows below it.
    std::set<int> used;
    for (const PageTable &table : tables)
        used.insert(table.usedRules.begin(), table.usedRules.end());
    std::vector<const PageRule *> parting;
    for (std::size_t i = 0; i < rules.rules.size(); ++i)
        if (rules.rules[i].horizontal && rules.rules[i].drawn && !used.count(static_cast<int>(i)))
            parting.push_back(&rules.rules[i]);
    LineList runningLines;
    if (running) {
        const auto start = std::stable_partition(lines.begin(), lines.end(),
                                                 [&](const LineGroup &l) { return !running(l); });
        runningLines.assign(std::make_move_iterator(start), std::make_move_iterator(lines.end()));
        lines.erase(start, lines.end());
    }
    for (PageTable &table : FindAlignedTables(lines, parting)) {
        carve(lines, table);
        tables.push_back(std::move(table));
    }
    // Back among the lines, top to bottom.
    for (LineGroup &line : runningLines) {
        const double top = line.front()->lineTop;
        const auto at = std::find_if(lines.begin(), lines.end(), [top](const LineGroup &l) {
            return l.front()->lineTop > top;
        });
        lines.insert(at, std::move(line));
    }
    std::stable_sort(tables.begin(), tables.end(),
                     [](const PageTable &a, const PageTable &b) { return a.Top() < b.Top(); });
    return tables;
}

} // namespace quillmark
