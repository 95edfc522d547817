#pragma once

#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

class GlyphAdvances;

// Gives every run of the sections' lines the character spacing that makes it end where the PDF
// has the next character start, in the font Word sets it in: a stand-in font narrower or wider
// than the PDF's, or a PDF that stretches its lines, would otherwise move every later word of the
// line. The spacing is in whole twentieths of a point, what is lost to rounding carried on to the
// next run; a tab restarts the count at its stop. Runs whose advance `advances` cannot tell keep
// their spacing and are taken to land where the PDF has them.
void FitRunAdvances(const std::vector<TextSection> &sections, GlyphAdvances &advances);

} // namespace quillmark
