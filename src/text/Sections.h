#pragma once

#include "text/ColumnRegions.h"
#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

// Splits the page's lines into Word sections at every line marked with `sectFlag`, and sorts each
// section's lines into the columns of the region table found on the section's first line head.
// Regions without lines get no column but keep their index (`columnIndex`). Sets on column heads
// `columnCount`, on lines of later columns `columnLeft`, and on the head of the first line of the
// first non-empty column the section's column geometry (`columnLefts`, `columnRights`,
// `columnWidths`, `columnSpaces`).
std::vector<TextSection> buildSections(LineList &lines);

} // namespace quillmark
