#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Tables ruled across only, with no rules down: a top rule, a rule under the head (or under each
// row) and a bottom rule of one length, their columns shown by the text's alignment between them.
// Rules that meet rules down, or that `found` tables draw or cover, are left alone. Returns the
// grids, without text; rows start at the rules and between text rows, the rules are the borders.
std::vector<PageTable> FindAcrossRuledTables(const LineList &lines, const PageRules &rules,
                                             const std::vector<PageTable> &found);

} // namespace quillmark
