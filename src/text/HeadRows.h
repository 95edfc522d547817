#pragma once

#include "text/TableModel.h"

namespace quillmark {

// A row of column heads set right above a ruled grid whose rules start under it (a style that
// rules the body but not the head): a line just above the grid's top, its words each within one
// column of the grid and in at least two of them. It becomes the table's first row, of cells
// without borders. A caption or a paragraph's last line, whose words run over the columns'
// edges or keep to one column, leaves the table as it is.
void AdoptHeadRow(const LineList &lines, PageTable &table);

} // namespace quillmark
