#pragma once

#include "text/Paragraphs.h"

#include <vector>

namespace quillmark {

class GlyphAdvances;

// The character spacing, in whole twentieths of a point, with which Word sets the paragraph in
// the written fonts, within its indents, in no more lines than the PDF has. A stand-in wider than
// the PDF's font would otherwise set more lines, and every line gained pushes the rest of the
// page down and onto a page of its own; one narrower would take up words of the next lines, and
// the page's text would rise. The least condensing that keeps the lines is taken, as the reader
// may break them elsewhere than the PDF; ragged lines first take the slack past the PDF's edge
// that they are given. Characters whose advance `advances` cannot tell are
// taken as wide as the PDF draws them.
struct ParagraphFit {
    int spacingTwips = 0;
    double rightIndent = 0; // the paragraph's, or less where ragged lines take their slack
    // Per line of the paragraph, where some need a spacing of their own to end where the PDF's
    // do (a typesetter squeezed their spaces); empty where one spacing serves.
    std::vector<int> lineSpacingTwips;
    // A contents entry's dots, which must end before its page number.
    int leaderSpacingTwips = 0;
};
ParagraphFit FitParagraph(const FlowParagraph &paragraph, GlyphAdvances &advances);

// The character scale, in whole percent, at which flowing text sets record r: the width the PDF
// draws its glyphs at (condensed or expanded type), or 100 within a few percent of that and for
// text that does not show.
int FlowWidthPercent(const TextCharRecord &r);

} // namespace quillmark
