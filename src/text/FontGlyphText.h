#pragma once

#include "text/GlyphNameUnicode.h"

#include <CharTypes.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class GfxFont;
class XRef;

namespace quillmark {

// One step of a glyph outline, in text space units of a one-point font (the em is 1), y up.
struct OutlineStep {
    enum Kind { Move, Line, Curve, Close };
    Kind kind = Move;
    double points[6] = {}; // Move, Line: x, y; Curve: two control points, then the end
};

// What a font's own program tells of the text of its glyphs, for an embedded font whose PDF
// dictionary maps nothing (no ToUnicode, and for a CID font no character collection Poppler
// knows): the glyph names of its CFF charset or TrueType post table, and its Unicode cmap.
// A glyph nothing tells the text of is untold; its outline keeps its look.
class FontGlyphText {
public:
    enum class Verdict {
        Pdf,       // the PDF's own mapping stands (or there is nothing better to offer)
        Recovered, // `text` is what the glyph shows
        Untold,    // nothing tells; the glyph's text is not to be trusted
    };
    struct Glyph {
        Verdict verdict = Verdict::Pdf;
        std::u32string text;
        int glyphIndex = 0; // in the font program; 0 when the glyph is not found
    };

    // Reads the font's program when the font needs it; `xref` is the document's.
    FontGlyphText(GfxFont &font, XRef *xref);
    ~FontGlyphText();
    FontGlyphText(const FontGlyphText &) = delete;
    FontGlyphText &operator=(const FontGlyphText &) = delete;

    // False when the PDF's own mapping stands for every glyph of the font.
    bool needed() const { return program_ != nullptr; }

    // The verdict for a character code as the interpreter hands it over (the CID of a CID font).
    const Glyph &glyph(CharCode code);

    // The outline of a glyph of the program; false when it has none to give.
    bool outline(int glyphIndex, std::vector<OutlineStep> &steps);

private:
    Glyph lookUp(CharCode code);
    std::u32string programText(int glyphIndex) const;

    struct Program;
    std::unique_ptr<Program> program_; // null when the PDF's mapping stands for every glyph
    std::unordered_map<CharCode, Glyph> glyphs_;
};

} // namespace quillmark
