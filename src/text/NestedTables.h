#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Takes out of a connected set of rules (indices into `all`) each table drawn inside a cell of
// another: a box ruled on all four sides, with rules inside it across both ways, that no other
// rule enters, and that sits in a cell of the rest, set in from that cell's left and right
// rules. Returns the rule sets of these inner tables; `group` keeps the others.
std::vector<std::vector<int>> TakeNestedBlocks(std::vector<int> &group,
                                               const std::vector<PageRule> &all);

// Moves each table that lies inside a cell of another into that cell (the smallest such table
// holds it); the outer table takes over the rules and boxes it draws. Returns the tables left
// at the top level.
std::vector<PageTable> NestTables(std::vector<PageTable> tables);

} // namespace quillmark
