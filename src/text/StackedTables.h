#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Cuts a ruled table into the tables stacked in it: where a rule runs across the whole table
// and the rows on either side of it divide the width at different places (each side divides
// it, and no inner column edge goes on across), two tables meet. Each part keeps only the
// column edges its cells use and the rules and boxes of the whole that lie along its rows. A
// part has two rows at least; a lone row between two such rules goes with the table above.
std::vector<PageTable> SplitStackedTables(PageTable table, const PageRules &rules);

} // namespace quillmark
