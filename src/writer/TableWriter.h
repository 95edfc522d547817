#pragma once

#include "text/TableModel.h"

namespace quillmark {

class MarkupFragment;

// Appends the table as a Word table: a fixed grid from the PDF's column edges, rows at least as
// high as the PDF's, each cell edge bordered as the PDF rules it (and not where it does not),
// shading, merged cells as grid spans and vertical merges, no cell margins, and each cell's text
// as flowing paragraphs set where the PDF has them. `columnLeft` is the left edge of the Word
// column that holds the table, in points.
void AppendTable(MarkupFragment &out, const PageTable &table, double columnLeft);

// Where the reader draws the table's box, against the PDF's grid: it sets the outer frame's top
// rule inside the first row and its left rule outside the first column, so the box starts half
// the top rule's width higher and half the left rule's width further right than the rules'
// centres, in points.
double TableBoxTop(const PageTable &table);
double TableBoxLeft(const PageTable &table);

} // namespace quillmark
