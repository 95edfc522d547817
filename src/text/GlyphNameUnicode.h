#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// The text a glyph name stands for by the Adobe Glyph List rules: what follows the first period
// is a variant suffix ("a.sc" is "a"); underscores join the components of a ligature ("f_i");
// a component is "uniXXXX" (one or more groups of four hexadecimal digits), "uXXXX" to
// "uXXXXXX", or a name of the list ("a", "fi", "period"). Empty when any component tells nothing
// or stands for a control character.
std::u32string GlyphNameText(std::string_view name);

// The text of a glyph name that TeX's math fonts (Computer Modern, Latin Modern, AMS) give their
// ordinary-size symbols and the Adobe Glyph List lacks ("epsilon1", "prime", "bardbl"); empty for
// any other name. The sized variants of the extension fonts are left out: set in a text font at
// the size of the line, a big delimiter would shrink to a small one.
std::u32string TexMathGlyphText(std::string_view name);

// One glyph of a font program: its name and its index in the program.
struct NamedGlyph {
    std::string name;
    int index = 0;
};

// Fonts whose glyph names are character codes: the Windows printer driver names the glyphs of the
// TrueType fonts it converts after their code in the Windows code page ("G41" is code 0x41, "A"),
// other producers after the decimal code ("C65"). Such names tell the text only when every glyph
// of the font (.notdef aside) is named in one of these forms, the codes differ, and they are not
// merely the glyph indices or a count (G1, G2, G3, ... names glyphs in order and says nothing).
class CodeNamedGlyphs {
public:
    explicit CodeNamedGlyphs(const std::vector<NamedGlyph> &glyphs);

    bool Applies() const { return form_ != Form::None; }

    // The text of a glyph named in the font's form (Windows code page 1252); empty for other
    // names, control codes, or when the form does not apply.
    std::u32string Text(std::string_view name) const;

private:
    enum class Form { None, HexCode, DecimalCode };
    // The code a name gives in `form`, or -1.
    static int Code(std::string_view name, Form form);

    Form form_ = Form::None;
};

// The character of a Windows-1252 code; 0 for the codes it leaves undefined.
char32_t WindowsLatin1Character(int code);

} // namespace quillmark
