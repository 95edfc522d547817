#include "text/TextUtil.h"

#include <cstddef>

namespace quillmark {
namespace {

// Decodes one UTF-8 sequence at `at` into `c`; returns its length, or 0 for a malformed,
// overlong, surrogate or out-of-range sequence.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool IsWhiteSpace(char32_t c) {
    switch (c) {
    case 0x0009: // tab
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0020: // space
    case 0x1680: // Ogham space mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0x205F: // medium mathematical space
    case 0x3000: // ideographic space
        return true;
    default:
        // En quad to hair space, without the figure space U+2007 (a no-break space).
        return c >= 0x2000 && c <= 0x200A && c != 0x2007;
    }
}

bool IsBlankText(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(utf8, at, c);
        if (length == 0 || !IsWhiteSpace(c))
            return false;
        at += length;
    }
    return true;
}

} // namespace quillmark
