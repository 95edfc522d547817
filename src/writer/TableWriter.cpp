#include "writer/TableWriter.h"

#include "text/Paragraphs.h"
#include "text/TextUtil.h"
#include "writer/FlowParagraphMarkup.h"
#include "writer/MarkupFragment.h"
#include "writer/PageWriter.h"
#include "writer/ParagraphWriter.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace quillmark {

namespace {

// Border widths are eighths of a point, from a quarter point to twelve points.
constexpr double kEighthsPerPoint = 8;
constexpr int kThinnestBorder = 2;
constexpr int kThickestBorder = 96;
// An empty cell's paragraph is one point high, so that it never makes its row taller.
constexpr int kEmptyLineTwips = 20;
// Text may end this far below its row, in points, and still fit it.
constexpr double kRoundingRoom = 0.5;
// A table cut to its room ends this far above it, in points: the reader still needs room for the
// one-twip paragraphs that close the page's sections, and rounds.
constexpr double kCutRoom = 3.0;

void appendBorder(MarkupFragment &out, const char *side, const CellBorder &border) {
    out.Start(side);
    if (!border.present) {
        out.Attribute("w:val", "nil").End();
        return;
    }
    const int eighths = std::clamp(static_cast<int>(std::lround(border.width * kEighthsPerPoint)),
                                   kThinnestBorder, kThickestBorder);
    out.Attribute("w:val", border.dashed ? "dashed" : "single")
        .Attribute("w:sz", eighths)
        .Attribute("w:space", "0")
        .Attribute("w:color", HexColor(border.color.data()))
        .End();
}

// An empty paragraph of exactly `twips` in height.
void appendEmptyParagraph(MarkupFragment &out, int twips = kEmptyLineTwips) {
    out.Start("w:p").Open();
    out.Start("w:pPr").Open();
    AppendExactSpacing(out, 0, twips);
    out.Start("w:rPr").Open();
    out.Start("w:sz").Attribute("w:val", "2").End();
    out.Close();
    out.Close();
    out.Close();
}

// Half the width of the widest rule on the table's outer top or left edge, in points.
double halfFrame(const PageTable &table, bool top) {
    double width = 0;
    for (const TableCell &cell : table.cells)
        if (top ? cell.row == 0 : cell.column == 0) {
            const CellBorder &border = top ? cell.top : cell.left;
            if (border.present)
                width = std::max(width, border.width);
        }
    return width / 2;
}

// The cell's paragraphs, their indents from the cell's edges where the reader puts them.
ColumnParagraphs paragraphsOf(const PageTable &table, const TableCell &cell) {
    const double shift = TableBoxLeft(table) - table.Left();
    const double left = table.columnEdges[static_cast<std::size_t>(cell.column)] + shift;
    const double right =
        table.columnEdges[static_cast<std::size_t>(cell.column + cell.columnSpan)] + shift;
    return BuildCellParagraphs(cell.lines, left, right);
}

// Where the reader starts the cell's text: at its row's top, below the cell's top rule; the first
// row starts `lowered` points below the PDF's.
double contentTop(const PageTable &table, const TableCell &cell, double lowered) {
    const double rowTop =
        table.rowEdges[static_cast<std::size_t>(cell.row)] + (TableBoxTop(table) - table.Top());
    return rowTop + (cell.row == 0 ? lowered : 0) + (cell.top.present ? cell.top.width : 0);
}

// Sets the cell's paragraphs and inner tables top to bottom, each spaced so that it starts where
// the PDF has it (a paragraph by its first baseline), writing them when `out` is given; returns
// where the content ends as LibreOffice sets its exact lines, from the page's top.
double setCellContent(MarkupFragment *out, const PageTable &table, const TableCell &cell,
                      double lowered) {
    const double rowBottom = table.rowEdges[static_cast<std::size_t>(cell.row + cell.rowSpan)];
    const ColumnParagraphs paragraphs = paragraphsOf(table, cell);
    struct Item {
        double top = 0;
        const FlowParagraph *paragraph = nullptr;
        const PageTable *table = nullptr;
    };
    std::vector<Item> items;
    for (const FlowParagraph &p : paragraphs)
        items.push_back({FlowParagraphTop(p), &p, nullptr});
    for (const PageTable &inner : cell.tables)
        items.push_back({TableBoxTop(inner), nullptr, &inner});
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &a, const Item &b) { return a.top < b.top; });
    const double shift = TableBoxLeft(table) - table.Left();
    const double contentLeft = table.columnEdges[static_cast<std::size_t>(cell.column)] + shift;

    double bottom = contentTop(table, cell, lowered);
    bool afterTable = false;
    for (const Item &item : items) {
        int beforeTwips = std::max(WholeTwips(item.top - bottom), 0);
        if (item.table) {
            // A spacer paragraph holds the gap above an inner table and keeps two apart.
            if (beforeTwips > 0 || afterTable) {
                beforeTwips = std::max(beforeTwips, 1);
                if (out)
                    appendEmptyParagraph(*out, beforeTwips);
            }
            const double start = bottom + beforeTwips / kTwipsPerPoint;
            const double innerLowered = std::clamp(start - item.top, 0.0, kMostTableLowering);
            bottom = start + (TableBoxBottom(*item.table) - item.top) - innerLowered;
            if (out)
                AppendTable(*out, *item.table, contentLeft, innerLowered);
            afterTable = true;
            continue;
        }
        const FlowParagraph &p = *item.paragraph;
        const int lineTwips = std::max(WholeTwips(p.pitch), 1);
        const double height = static_cast<double>(p.lines.size()) * (lineTwips / kTwipsPerPoint);
        // The last paragraph rises as far as it must to end in its row (text that sits close on
        // the rule below it): else the row would grow, and every row below move down.
        if (&item == &items.back()) {
            const double over = bottom + beforeTwips / kTwipsPerPoint + height - rowBottom;
            if (over > kRoundingRoom)
                beforeTwips = std::max(beforeTwips - WholeTwips(over), 0);
        }
        bottom += beforeTwips / kTwipsPerPoint + height;
        afterTable = false;
        if (!out)
            continue;
        out->Start("w:p").Open();
        const ParagraphFit fit = FitFlowParagraph(p);
        AppendFlowParagraphProperties(*out, p, fit, beforeTwips, lineTwips);
        AppendFlowParagraphRuns(*out, p, fit);
        out->Close();
    }
    // A cell ends with a paragraph.
    if (items.empty() || afterTable) {
        if (out)
            appendEmptyParagraph(*out);
        if (afterTable)
            bottom += kEmptyLineTwips / kTwipsPerPoint;
    }
    return bottom;
}

// The rows that cells of the first row span down over, when some do: a head of several rows, as
// in "Population" over "Total" and "Urban". Marked as the table's head, it repeats on each page the
// table runs over, and LibreOffice no longer breaks such a table rows before the page is full.
// None when the spans reach past a short head or take the whole table.
int spannedHeadRows(const PageTable &table) {
    int band = 1;
    for (const TableCell &cell : table.cells)
        if (cell.row == 0)
            band = std::max(band, cell.rowSpan);
    const int rows = static_cast<int>(table.rowEdges.size()) - 1;
    return band > 1 && band <= kMostHeadRows && band < rows ? band : 0;
}

// A row's height in twips as the PDF has it, exactly; `grows` when a cell's text needs more,
// `needed` twips in all, and the row is set at least that high.
struct RowHeight {
    int twips = 1;
    bool grows = false;
    int needed = 0;
};

std::vector<RowHeight> rowHeights(const PageTable &table, double lowered) {
    const std::size_t rows = table.rowEdges.size() - 1;
    std::vector<RowHeight> heights(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        heights[r].twips = std::max(WholeTwips(table.rowEdges[r + 1] - table.Top()) -
                                        WholeTwips(table.rowEdges[r] - table.Top()) -
                                        (r == 0 ? WholeTwips(lowered) : 0),
                                    1);
        heights[r].needed = heights[r].twips;
    }
    for (const TableCell &cell : table.cells) {
        const auto last = static_cast<std::size_t>(cell.row + cell.rowSpan - 1);
        const double over =
            setCellContent(nullptr, table, cell, lowered) - table.rowEdges[last + 1];
        if (over > kRoundingRoom) {
            heights[last].grows = true;
            heights[last].needed =
                std::max(heights[last].needed, heights[last].twips + WholeTwips(over));
        }
    }
    return heights;
}

// The table's height from its box's top, in points, its rows grown as their text needs.
double grownHeight(const PageTable &table, double lowered, const std::vector<RowHeight> &heights) {
    int more = 0;
    for (const RowHeight &row : heights)
        more += row.needed - row.twips;
    return TableBoxBottom(table) - TableBoxTop(table) - lowered + more / kTwipsPerPoint;
}

} // namespace

double TableBoxTop(const PageTable &table) {
    return table.Top() - halfFrame(table, true);
}

double TableBoxBottom(const PageTable &table) {
    double width = 0;
    for (const TableCell &cell : table.cells)
        if (cell.row + cell.rowSpan + 1 == static_cast<int>(table.rowEdges.size()) &&
            cell.bottom.present)
            width = std::max(width, cell.bottom.width);
    return table.Bottom() + width / 2;
}

double TableBoxLeft(const PageTable &table) {
    return table.Left() + halfFrame(table, false);
}

double AppendTable(MarkupFragment &out, const PageTable &table, double columnLeft, double lowered,
                   double room) {
    const std::size_t rows = table.rowEdges.size() - 1;
    const std::size_t columns = table.columnEdges.size() - 1;
    // Edges in whole twips first, so that the widths add up to the table's.
    std::vector<int> xs;
    for (double x : table.columnEdges)
        xs.push_back(WholeTwips(x));
    auto span = [&xs](int first, int count) {
        return std::max(
            xs[static_cast<std::size_t>(first + count)] - xs[static_cast<std::size_t>(first)], 1);
    };
    std::vector<int> at(rows * columns, -1);
    for (std::size_t i = 0; i < table.cells.size(); ++i) {
        const TableCell &cell = table.cells[i];
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                at[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)] =
                    static_cast<int>(i);
    }

    std::vector<RowHeight> heights = rowHeights(table, lowered);
    // A table given a room keeps the PDF's rows exactly, the last ones cut to end within it: what
    // stands at its place around the table must not move, nor the next page.
    double height = grownHeight(table, lowered, heights);
    if (std::isfinite(room)) {
        int twips = 0;
        for (RowHeight &row : heights) {
            row.grows = false;
            twips += row.twips;
        }
        height = twips / kTwipsPerPoint;
        if (height > room + kRoundingRoom) {
            int over = WholeTwips(height - std::max(room, 0.0) + kCutRoom);
            for (std::size_t r = rows; r-- > 0 && over > 0;) {
                const int cut = std::min(over, heights[r].twips - 1);
                heights[r].twips -= cut;
                over -= cut;
            }
            height = std::max(room, 0.0) - kCutRoom;
        }
    }

    out.Start("w:tbl").Open();
    out.Start("w:tblPr").Open();
    out.Start("w:tblW")
        .Attribute("w:w", span(0, static_cast<int>(columns)))
        .Attribute("w:type", "dxa")
        .End();
    out.Start("w:tblInd")
        .Attribute("w:w", WholeTwips(TableBoxLeft(table) - columnLeft))
        .Attribute("w:type", "dxa")
        .End();
    out.Start("w:tblLayout").Attribute("w:type", "fixed").End();
    out.Start("w:tblCellMar").Open();
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right"})
        out.Start(side).Attribute("w:w", "0").Attribute("w:type", "dxa").End();
    out.Close();
    out.Close();

    out.Start("w:tblGrid").Open();
    for (std::size_t c = 0; c < columns; ++c)
        out.Start("w:gridCol").Attribute("w:w", span(static_cast<int>(c), 1)).End();
    out.Close();

    const int headerRows = std::max(table.headerRows, spannedHeadRows(table));
    for (std::size_t r = 0; r < rows; ++r) {
        out.Start("w:tr").Open();
        out.Start("w:trPr").Open();
        if (static_cast<int>(r) < headerRows)
            out.Start("w:tblHeader").End();
        out.Start("w:trHeight")
            .Attribute("w:val", heights[r].twips)
            .Attribute("w:hRule", heights[r].grows ? "atLeast" : "exact")
            .End();
        out.Close();
        for (std::size_t c = 0; c < columns;) {
            const int index = at[r * columns + c];
            if (index < 0) {
                // A grid cell no cell covers: an empty one keeps the row whole.
                out.Start("w:tc").Open();
                out.Start("w:tcPr").Open();
                out.Start("w:tcW")
                    .Attribute("w:w", span(static_cast<int>(c), 1))
                    .Attribute("w:type", "dxa")
                    .End();
                out.Close();
                appendEmptyParagraph(out);
                out.Close();
                ++c;
                continue;
            }
            const TableCell &cell = table.cells[static_cast<std::size_t>(index)];
            const bool first = cell.row == static_cast<int>(r);
            const bool last = cell.row + cell.rowSpan - 1 == static_cast<int>(r);
            out.Start("w:tc").Open();
            out.Start("w:tcPr").Open();
            out.Start("w:tcW")
                .Attribute("w:w", span(cell.column, cell.columnSpan))
                .Attribute("w:type", "dxa")
                .End();
            if (cell.columnSpan > 1)
                out.Start("w:gridSpan").Attribute("w:val", cell.columnSpan).End();
            if (cell.rowSpan > 1) {
                out.Start("w:vMerge");
                if (first)
                    out.Attribute("w:val", "restart");
                out.End();
            }
            out.Start("w:tcBorders").Open();
            appendBorder(out, "w:top", first ? cell.top : CellBorder());
            appendBorder(out, "w:left", cell.left);
            appendBorder(out, "w:bottom", last ? cell.bottom : CellBorder());
            appendBorder(out, "w:right", cell.right);
            out.Close();
            if (cell.shaded)
                AppendShading(out, cell.fill.data());
            out.Start("w:vAlign").Attribute("w:val", "top").End();
            out.Close();
            if (first)
                setCellContent(&out, table, cell, lowered);
            else
                appendEmptyParagraph(out);
            out.Close();
            c += static_cast<std::size_t>(cell.columnSpan);
        }
        out.Close();
    }
    out.Close();
    return height;
}

} // namespace quillmark
