#pragma once

#include <string>
#include <string_view>

namespace quillmark {

class InstalledFontList;

// A PDF font name's bytes as UTF-8. Names are bytes in no declared encoding: valid UTF-8 stays as
// it is, anything else is read as GBK (the code page of the Chinese office software that writes
// names such as "#CB#CE#CC#E5" for 宋体), and bytes that are not GBK either as Latin-1.
std::string DecodeFontNameBytes(std::string_view bytes);

// What the text capture takes from a PDF font's name.
struct FontNameStyle {
    std::string wordFontName; // the Word font name
    bool bold = false;        // the name says "bold" (any letter case)
    bool italic = false;      // the name says "italic" or "oblique" (any letter case)
    bool smallCaps = false;   // a face of small capitals ("LMRomanCaps10", "CMCSC10", "-SmallCaps")
};

// Decodes the name, drops the subset tag ("ABCDEF+"), reads the style words and maps what is left,
// letter case unchanged, to the Word font name.
// `script` is that of a CJK font as the PDF tells it (see ScriptOfCollection), or empty.
FontNameStyle DescribeFontName(const InstalledFontList &fonts, std::string_view pdfName,
                               std::string_view script = {});

} // namespace quillmark
