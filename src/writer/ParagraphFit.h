#pragma once

#include "text/Paragraphs.h"

namespace quillmark {

class GlyphAdvances;

// The character spacing, in whole twentieths of a point, that keeps each of the paragraph's lines
// on one line when Word sets it in the written fonts within the paragraph's indents. A stand-in
// wider than the PDF's font would otherwise wrap lines early, and every line gained pushes the
// rest of the page down and onto a page of its own; one narrower would take up words of the next
// lines, and the page's text would rise. Characters whose advance `advances` cannot tell are
// taken as wide as the PDF draws them.
int ParagraphFitTwips(const FlowParagraph &paragraph, GlyphAdvances &advances);

} // namespace quillmark
