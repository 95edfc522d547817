#pragma once

#include "text/Paragraphs.h"
#include "writer/ParagraphFit.h"
#include "writer/ParagraphWriter.h"

namespace quillmark {

class MarkupFragment;

// How the paragraph is fitted to the fonts Word sets it in on this system: found once, written
// by both functions below.
ParagraphFit FitFlowParagraph(const FlowParagraph &p);

// Where the reader starts the paragraph's first line, set at the exact height of its pitch, in
// points from the page's top.
double FlowParagraphTop(const FlowParagraph &p);

// The w:pPr of a flowing paragraph: heading style, tab stops, spacing before and an exact line
// height (twips), indents (the right one as fitted), alignment and the paragraph mark's face, in
// the file format's order. With `frame`, the paragraph stands at that place on the page, out of
// the flow.
void AppendFlowParagraphProperties(MarkupFragment &out, const FlowParagraph &p,
                                   const ParagraphFit &fit, int beforeTwips, int lineTwips,
                                   const PageFrame *frame = nullptr);

// The paragraph's text as runs: lines joined by a space, or without one where a hyphen or a soft
// hyphen broke a word at the line end (the hyphen goes); one run per stretch of one format,
// condensed where a line would not fit in the fonts Word sets it in.
void AppendFlowParagraphRuns(MarkupFragment &out, const FlowParagraph &p, const ParagraphFit &fit);

} // namespace quillmark
