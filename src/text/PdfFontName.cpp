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

} // namespace

std::string DecodeFontNameBytes(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string decoded;
    if (GbkToUtf8(bytes, decoded))
        return decoded;
    return Latin1ToUtf8(bytes);
}

FontNameStyle DescribeFontName(const InstalledFontList &fonts, std::string_view pdfName) {
    const std::string decoded = DecodeFontNameBytes(pdfName);
    const std::string_view name = StripSubsetTag(decoded);
    const std::string lower = AsciiLower(std::string(name));
    FontNameStyle style;
    style.bold = lower.find("bold") != std::string::npos;
    style.italic =
        lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
    style.wordFontName = MapFontName(fonts, name);
    return style;
}

} // namespace quillmark
