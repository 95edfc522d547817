#pragma once

#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

// Finds the side-by-side column regions of the page's lines. Until column detection exists every
// page is one single-column region, so nothing is marked.
void detectColumnRegions(LineList &lines);

// Splits the page's lines into Word sections and stores each section's geometry on its head
// (the first record of its first line): page size, column count, widths and gaps.
std::vector<TextSection> buildSections(LineList &lines);

} // namespace quillmark
