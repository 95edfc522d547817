#pragma once

#include "text/Paragraphs.h"

namespace quillmark {

class MarkupFragment;

// The w:pPr of a flowing paragraph: heading style, tab stops, spacing before and an exact line
// height (twips), indents, alignment and the paragraph mark's face, in the file format's order.
void AppendFlowParagraphProperties(MarkupFragment &out, const FlowParagraph &p, int beforeTwips,
                                   int lineTwips);

// The paragraph's text as runs: lines joined by a space, or without one where a hyphen or a soft
// hyphen broke a word at the line end (the hyphen goes); one run per stretch of one format,
// condensed where a line would not fit in the fonts Word sets it in.
void AppendFlowParagraphRuns(MarkupFragment &out, const FlowParagraph &p);

} // namespace quillmark
