#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Tables without rules: stretches of at least three text rows whose pieces (text set apart by
// gaps wider than a word space) stand in at least three columns with clear gaps between them,
// made of short pieces rather than lines of running prose; or of two columns, names beside their
// values, over at least four rows that fill both. A row whose pieces continue pieces of the row
// above that filled their column is the same table row (a cell's text wrapped), and so is one
// that reaches up into the row above in other columns (lines set beside a line centred on them).
// A `parting` rule drawn across most of the columns between two text rows (under a head) parts
// them. Returns the grids, without text; rows and columns are edged halfway between their text.
std::vector<PageTable> FindAlignedTables(const LineList &lines,
                                         const std::vector<const PageRule *> &parting = {});

// The table of the lines between rules drawn across them at `rules` (ascending y; the first and
// last are its top and bottom): columns from the text's alignment as above, but two rows of
// pieces in two columns suffice, and no row may set two pieces in one column. Each rule between
// two text rows starts a table row; text must stand close under the top rule and over the bottom
// one, between each two rules, and clear of them. Rows of several pieces just above the top rule
// (`lines` may hold them) head the columns, each piece's cell spanning the columns it reaches
// over. The table spans [left, right] at least. False when the lines do not read as a table.
bool FindAlignedTableBetweenRules(const LineList &lines, const std::vector<double> &rules,
                                  double left, double right, PageTable &table);

} // namespace quillmark
