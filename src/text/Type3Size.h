#pragma once

#include <optional>

class Gfx8BitFont;

namespace quillmark {

// Type 3 fonts carry their own glyph space; the size is guessed from a typical glyph width, as
// the word boxes of Poppler's text extraction do.
double Type3FontSize(const Gfx8BitFont &font, double size);

// How many times its size from Tf a Type 3 font's em really is, when its glyph space is not the
// usual 1/1000 of text space (nothing otherwise): measured from the heights its glyph procedures
// declare for capitals, digits and tall or small letters, or failing those from its widths.
std::optional<double> MeasuredType3Em(Gfx8BitFont &font);

} // namespace quillmark
