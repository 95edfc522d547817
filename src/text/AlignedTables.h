#pragma once

#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Tables without rules: stretches of at least three text rows whose pieces (text set apart by
// gaps wider than a word space) stand in at least three columns with clear gaps between them,
// made of short pieces rather than lines of running prose; or of two columns, names beside their
// values, over at least four rows that fill both. A row whose pieces continue pieces of
// the row above that filled their column is the same table row (a cell's text wrapped). Returns
// the grids, without text; rows and columns are edged halfway between their text.
std::vector<PageTable> FindAlignedTables(const LineList &lines);

} // namespace quillmark
