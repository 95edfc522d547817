#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Finds where lines sit side by side in columns. Marks with `sectFlag` every line at which a new
// Word section starts, and publishes the column rectangles on the head of the line that opened
// each column layout (its `columnCount` and `regions`, sorted by x). Reads only line heads: `x`,
// `top`, `yMax`, `lineWidth`, `lineTop`, `lineBottom`.
void detectColumnRegions(LineList &lines);

} // namespace quillmark
