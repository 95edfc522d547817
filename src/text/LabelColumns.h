#pragma once

#include "text/TableModel.h"

namespace quillmark {

// Labels set to the left of a ruled grid, one to a row of it and within its height (a row's
// name beside figures that only the grid rules), are the table's first column: the grid gets a
// column of cells without borders in front for them. Text beside the grid that keeps to no row,
// or runs into the grid, leaves the table as it is.
void AdoptLabelColumn(const LineList &lines, PageTable &table);

} // namespace quillmark
