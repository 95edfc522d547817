/*
 * Converts between code points and UTF-8 bytes and checks byte strings for well-formedness.
 * DecodeUtf8 does the strict work: it looks at one sequence and reports its length or 0, and
 * IsValidUtf8 steps through a text by those lengths. AppendUtf8 is the reverse direction, and
 * LastUtf8Start finds a sequence from the end without decoding it.
 */
#include "text/Utf8.h"

namespace quillmark {

std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t &cp) {
    const auto byte = [&](std::size_t k) -> unsigned {
        // A position past the end reads as 0x100, which lies outside every range tested below, so
        // a sequence cut off by the end fails without separate length checks.
        return k < s.size() ? static_cast<unsigned char>(s[k]) : 0x100u;
    };
    const auto inRange = [&](std::size_t k, unsigned lo, unsigned hi) {
        const unsigned b = byte(k);
        return b >= lo && b <= hi;
    };
    const unsigned b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80,
    // which one byte already holds.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!inRange(i + 1, 0x80, 0xBF))
            return 0;
        cp = ((b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F);
        return 2;
    }
    // The second byte's range excludes overlong forms and surrogates.
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
        if (!inRange(i + 1, lo, hi) || !inRange(i + 2, 0x80, 0xBF))
            return 0;
        // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
        cp = ((b0 & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // After F0 the second byte starts at 0x90, so the value is at least U+10000; after F4 it
        // stops at 0x8F, which caps the value at U+10FFFF.
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (!inRange(i + 1, lo, hi) || !inRange(i + 2, 0x80, 0xBF) || !inRange(i + 3, 0x80, 0xBF))
            return 0;
        cp = ((b0 & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) |
             (byte(i + 3) & 0x3F);
        return 4;
    }
    return 0;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, at, c);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

void AppendUtf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t LastUtf8Start(std::string_view text) {
    if (text.empty())
        return 0;
    std::size_t start = text.size() - 1;
    // Bytes of the form 10xxxxxx continue a sequence. The walk stops after three steps back, so a
    // malformed run of them cannot lead it far from the end.
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

} // namespace quillmark
