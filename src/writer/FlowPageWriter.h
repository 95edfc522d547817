#pragma once

#include "writer/PageWriter.h"

#include <functional>

namespace quillmark {

class CMarkup;

// Writes the analysed page as flowing text: one paragraph per paragraph of the PDF (lines joined,
// a hyphen at a line end dropped where the next line continues the word), one run per stretch of
// equal formatting, alignment, indents and line spacing from the PDF, headings as heading styles.
// Sections, columns, pictures, shapes and text boxes are written as the exact layout writes them;
// each paragraph's spacing before puts its first baseline where the PDF has it. The builder's
// cursor is inside w:body with no current element. With `framed`, every paragraph stands in a
// frame at its place on the page instead, and only tables take room in the flow.
void ComposeFlowPage(PageWriterState &state, int pageNumber, PageLayout &layout, CMarkup &xml,
                     const std::function<void(CMarkup &)> &graphicsRuns = {}, bool framed = false);

// Whether the page just composed runs past its foot as the reader sets it: its text would push
// the next pages down, and the page is better written framed.
bool FlowPageOverflows(const PageWriterState &state, const PageLayout &layout);

} // namespace quillmark
