#pragma once

namespace quillmark {

class CMarkup;
struct RotatedLine;

// Writes a rotated or vertically written line as a floating VML text box run after the builder's
// current element (inside a paragraph); leaves the builder on the run. Upward, downward and
// vertical CJK text use the text box's own layout flow, which Word and LibreOffice both render;
// other angles turn the box.
void WriteTextBoxRun(CMarkup &xml, const RotatedLine &line);

} // namespace quillmark
