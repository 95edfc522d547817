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
// An area of rules that is no rectangle (a rule stops short inside the table) is cut into cells:
// where it is small and the text in it (`glyphs`, the boxes of the page's characters) fills a
// rectangle of its grid cells, that rectangle is one cell and the rest cells of their own; else
// one cell per row and run of columns.
struct GlyphBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};
std::vector<PageTable> FindRuledGrids(const PageRules &rules,
                                      const std::vector<GlyphBox> &glyphs = {});

// Whether two rules meet: crossing or touching within kRulesMeet (and their half widths), or
// lying on one grid edge and overlapping there.
bool RulesMeet(const PageRule &a, const PageRule &b);

} // namespace quillmark
