#pragma once

#include "text/RotatedText.h"
#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

// Takes out of the sections' columns every line that reaches up over the line before it in its
// column by more than half its own height (labels scattered over a chart, cells of one table row
// that stayed separate lines) and returns them as horizontal boxes placed where the PDF shows
// them. Paragraphs can only stack downward: such a line written as one would push it, and every
// line after it, down by its overlap.
std::vector<RotatedLine> TakeOverlappingLines(std::vector<TextSection> &sections);

// A line as a horizontal box placed where the PDF shows it.
RotatedLine HorizontalBoxOf(LineGroup &line);

} // namespace quillmark
