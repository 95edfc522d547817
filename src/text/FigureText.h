#pragma once

#include "graphics/FigureAreas.h"
#include "text/RotatedText.h"
#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

// Takes out of `lines` the text of a chart or diagram (its labels, legend and title: lines
// within a figure area or just beside it on the left, above or below) and returns them as
// horizontal boxes placed where the PDF shows them. Set in the flow or read as a table, they
// would move away from the drawing they label and push the text after them.
std::vector<RotatedLine> TakeFigureLines(LineList &lines, const std::vector<FigureArea> &areas);

} // namespace quillmark
