#include "text/PdfFontName.h"

#include "text/Utf8.h"
#include "writer/FontNameMapping.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace quillmark {

namespace {

// Converts all of `bytes` from GBK to UTF-8; false when they are not GBK.
bool GbkToUtf8(std::string_view bytes, std::string &out) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string input(bytes);
    std::string output(bytes.size() * 2 + 4, '\0'); // GBK's two bytes become at most three
    char *in = input.data();
    std::size_t inLeft = input.size();
    char *outPtr = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    output.resize(output.size() - outLeft);
    out = std::move(output);
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return text;
}

// Style words short of "bold" and "italic" that two font families common in PDFs use: URW's
// clones of the standard fonts ("NimbusRomNo9L-Medi", "-MediItal", "-ReguItal") and TeX's Computer
// Modern ("CMBX10" bold extended, "CMTI10" text italic, "CMSL10" slanted, "CMBXTI10").
void readFamilyStyleWords(std::string_view lower, FontNameStyle &style) {
    const std::size_t dash = lower.rfind('-');
    if (dash != std::string_view::npos) {
        const std::string_view suffix = lower.substr(dash + 1);
        if (suffix == "medi" || suffix == "mediital")
            style.bold = true;
        if (suffix == "reguital" || suffix == "mediital")
            style.italic = true;
    }
    const auto cmFace = [&](std::string_view prefix) {
        if (lower.compare(0, prefix.size(), prefix) != 0)
            return false;
        const std::string_view rest = lower.substr(prefix.size());
        return !rest.empty() &&
               std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (cmFace("cmbx") || cmFace("cmbxti") || cmFace("cmbxsl") || cmFace("cmb"))
        style.bold = true;
    if (cmFace("cmti") || cmFace("cmsl") || cmFace("cmbxti") || cmFace("cmbxsl") || cmFace("cmssi"))
        style.italic = true;
    // Small capitals: "SmallCaps" anywhere, Computer Modern's "CMCSC10", and "Caps" closing a
    // family name before its design size or style ("LMRomanCaps10-Regular", "Minion-Caps").
    if (cmFace("cmcsc") || lower.find("smallcap") != std::string_view::npos)
        style.smallCaps = true;
    for (std::size_t at = lower.find("caps"); at != std::string_view::npos;
         at = lower.find("caps", at + 1)) {
        const std::size_t after = at + 4;
        if (after == lower.size() || lower[after] == '-' || lower[after] == ',' ||
            (lower[after] >= '0' && lower[after] <= '9'))
            style.smallCaps = true;
    }
}

} // namespace

std::string DecodeFontNameBytes(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string decoded;
    if (GbkToUtf8(bytes, decoded))
        return decoded;
    return Latin1ToUtf8(bytes);
}

FontNameStyle DescribeFontName(const InstalledFontList &fonts, std::string_view pdfName,
                               std::string_view script) {
    const std::string decoded = DecodeFontNameBytes(pdfName);
    const std::string_view name = StripSubsetTag(decoded);
    const std::string lower = AsciiLower(std::string(name));
    FontNameStyle style;
    style.bold = lower.find("bold") != std::string::npos;
    style.italic =
        lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
    readFamilyStyleWords(lower, style);
    style.wordFontName = MapFontName(fonts, name, script);
    return style;
}

} // namespace quillmark
