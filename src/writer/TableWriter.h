#pragma once

#include "text/TableModel.h"

#include <limits>

namespace quillmark {

class MarkupFragment;

// Points a table may start below the PDF's and take up in its first row.
constexpr double kMostTableLowering = 3.0;

// Appends the table as a Word table: a fixed grid from the PDF's column edges, rows at least as
// high as the PDF's, each cell edge bordered as the PDF rules it (and not where it does not),
// shading, merged cells as grid spans and vertical merges, no cell margins, and each cell's text
// as flowing paragraphs set where the PDF has them. `columnLeft` is the left edge of the Word
// column that holds the table, in points. When the reader starts the table `lowered` points
// below the PDF's (a paragraph must stand between two tables that touch), its first row is that
// much lower and shorter. Given a finite `room` in points, every row is exactly as high as the
// PDF's, and a table taller than the room has its last rows cut to end a little above it. Returns
// the height the reader gives the table, in points: rows that grow as their text needs count.
double AppendTable(MarkupFragment &out, const PageTable &table, double columnLeft,
                   double lowered = 0, double room = std::numeric_limits<double>::infinity());

// Where the reader draws the table's box, against the PDF's grid: it sets the outer frame's top
// rule inside the first row, its left rule outside the first column and its bottom rule below the
// last row, so the box starts half the top rule's width higher and half the left rule's width
// further right than the rules' centres, and ends half the bottom rule's width lower, in points.
double TableBoxTop(const PageTable &table);
double TableBoxLeft(const PageTable &table);
double TableBoxBottom(const PageTable &table);

} // namespace quillmark
