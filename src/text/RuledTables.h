#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// The grids that the page's rules form, as tables without text: rules that meet (within a small
// tolerance) make one grid; its column edges are where its vertical rules stand, its row edges
// where its horizontal rules lie. Two neighbouring grid cells without a rule between them are
// one merged cell; each cell edge takes the rule drawn along it as its border, and a filled box
// that covers cells exactly becomes their shading. Only grids of at least two rows and two
// columns of cells are tables: a lone box, or boxes in one row or one column, are not. A grid drawn
// inside a cell of another is a table of that cell. White boxes painted edge to edge that fill a
// grid whole are cell backgrounds: where no drawn grid covers them, their edges make a table
// without borders (not `ruled`).
std::vector<PageTable> FindRuledGrids(const PageRules &rules);

// Whether two rules meet: crossing or touching within kRulesMeet (and their half widths), or
// lying on one grid edge and overlapping there.
bool RulesMeet(const PageRule &a, const PageRule &b);

} // namespace quillmark
