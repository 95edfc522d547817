#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Cuts a ruled table into the tables that stand side by side in it: at an inner column edge that
// no cell spans and no horizontal rule inside the table crosses, while horizontal rules inside it
// divide the rows on both sides, two tables meet (rules along their common top or bottom had
// joined them). Each part keeps only the row and column edges its cells use, and the rules and
// boxes of the whole that lie within its columns.
std::vector<PageTable> SplitSideBySideTables(PageTable table, const PageRules &rules);

} // namespace quillmark
