#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmark {

// The font a document names when nothing better is known.
inline constexpr std::string_view kFallbackFontName = "Calibri";

// How a font table describes a face, so that Word can pick a stand-in of the same kind and
// script on a machine without it.
struct WordFontClass {
    std::string_view family; // "roman", "swiss", "modern", "script", "decorative" or "auto"
    bool fixedPitch;
    std::string_view charset; // two hexadecimal digits: the Windows character set of its script
};

// The description of a face name the document uses: the Windows families (and their stand-ins)
// by what is known of them, other names by the words and the script of the name.
WordFontClass DescribeWordFont(std::string_view faceName);

// One typeface family a document may name: the name as Word shows it and that name cleaned the
// way PDF font names are cleaned, so the two can be compared.
struct InstalledFont {
    std::string faceName;
    std::string cleanedName;
};

// The families that count as installed, sorted case-insensitively, then exactly, without repeats.
// Besides the given face names it holds the Word names of the common Windows families whose
// stand-in is among them ("Arial" for Liberation Sans, "SimSun" and "宋体" for Noto Serif CJK SC),
// so a document names the font Word would show rather than the family that replaces it here.
// Built once, then only read: safe to share between threads.
class InstalledFontList {
public:
    // No installed fonts: every name maps to the fallback.
    InstalledFontList() = default;
    // Face names in any order, repeats allowed; names that are not valid UTF-8 or hold control
    // characters are left out because they cannot be written into the document.
    explicit InstalledFontList(const std::vector<std::string> &faceNames);

    const std::vector<InstalledFont> &Fonts() const { return fonts_; }
    bool Empty() const { return fonts_.empty(); }

    // The face name of the first font in list order whose cleaned name is `cleaned`, or null.
    // An empty `cleaned` matches nothing: a name made only of style words names no family.
    const std::string *FindCleaned(const std::string &cleaned) const;
    // The same, with the letters' case ignored.
    const std::string *FindCleanedIgnoringCase(const std::string &cleaned) const;

private:
    std::vector<InstalledFont> fonts_;
    std::unordered_map<std::string, std::size_t> firstByCleaned_;
};

// Drops style words, "MT"/"PS" suffixes, encoding tags, commas, hyphens and spaces, in a fixed
// order, then white space at both ends: "TimesNewRomanPS-BoldMT" -> "TimesNewRoman".
std::string CleanFontName(std::string_view name);

// Drops everything up to and including the last "+", the subset tag: "ABCDEF+ArialMT" -> "ArialMT".
std::string_view StripSubsetTag(std::string_view name);

// The script of a CJK font as the PDF tells it (its character collection, or the text set in
// it): "ja", "ko", "zh-CN", "zh-TW"; empty when unknown or not CJK.
std::string_view ScriptOfCollection(std::string_view collection);
std::string_view ScriptOfText(std::string_view text);
// The script of text without letters or figures (punctuation, symbols) set in a font whose other
// text is of `fontScript`: that script, since a CJK font's commas and quotes are full-width
// marks of its own; else Chinese for ideographic punctuation; empty for letters or none.
std::string_view ScriptOfNeutralText(std::string_view text, std::string_view fontScript);

// The Word font name for a PDF font name: the installed family with the same cleaned name, else a
// fixed table aimed at Chinese fonts, else, for a CJK face (by `script`, or by the letters of its
// name), the installed stand-in of its class and script, else the fallback. The subset tag may
// still be present.
std::string MapFontName(const InstalledFontList &fonts, std::string_view pdfName,
                        std::string_view script = {});

} // namespace quillmark
