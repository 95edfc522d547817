#pragma once

#include "text/TableModel.h"

#include <functional>
#include <vector>

namespace quillmark {

// Finds the page's tables: ruled grids first, then tables ruled across only, then tables of
// aligned text among the lines left; and moves their text out of `lines` into their cells: each
// character goes to the cell that holds its centre, and a cell's characters on one baseline make
// one line; a turned character in a table leaves the lines and no cell takes it. A ruled grid
// with fewer than two cells of text is no table. Lines keep their order; a
// line only partly in a table keeps the rest. Tables come top to bottom. Lines that `running`
// tells are the document's running heads and feet take no part in tables of aligned text: a
// page's number and title under such a table line up with its columns only by chance.
std::vector<PageTable> TakeTables(LineList &lines, const PageRules &rules,
                                  const std::function<bool(const LineGroup &)> &running = {});

} // namespace quillmark
