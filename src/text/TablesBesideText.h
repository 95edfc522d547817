#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// A table that stands beside a block of text no taller than itself (a figure's data beside its
// legend, a sidebar) goes, with that block, into a table without borders of one row: the block in
// one cell, the table in the other. Set in the flow one after the other, the two would take the
// height of both and push the rest of the page onto the next. Text that runs on above or below
// the table (a column of the page) is no such block. The block's lines leave `lines`.
void WrapTablesBesideText(LineList &lines, std::vector<PageTable> &tables);

} // namespace quillmark
