/*
 * Recognises the words that introduce list items. IsListLabel strips the punctuation around a word
 * and accepts a symbol, a number, a single character or a short run of Roman numeral letters.
 * IsItemMarker narrows this to labels that carry a mark of their own, so "12." passes and a bare
 * "12" does not.
 */
#include "text/ListLabels.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace quillmark {

bool IsBullet(const std::string &word) {
    static const char *const bullets[] = {"\u2022", "\u25E6", "\u25AA", "\u25A0", "\u25A1",
                                          "\u25CF", "\u25CB", "\u2023", "\u2043", "\u27A2",
                                          "\u25BA", "\u2713", "\u2714", "\uF0B7", "\uF0A7"};
    return std::any_of(std::begin(bullets), std::end(bullets),
                       [&word](const char *bullet) { return word == bullet; });
}

bool IsListLabel(const std::string &text) {
    std::size_t from = 0, to = text.size();
    if (from < to && text[from] == '(')
        ++from;
    // "(iv)." is reduced to "iv".
    while (to > from && (text[to - 1] == '.' || text[to - 1] == ')' || text[to - 1] == ':'))
        --to;
    const std::string core = text.substr(from, to - from);
    // Punctuation alone counts as a label, and so does an empty string, which IsItemMarker
    // therefore refuses itself.
    if (core.empty())
        return true;
    const bool ascii = std::all_of(core.begin(), core.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // One symbol: a bullet from the punctuation, arrows, shapes and dingbats, or a symbol
        // font's private characters.
        char32_t c = 0;
        // Decoding one character must reach the end of `core`, so two symbols fail.
        if (DecodeUtf8(core, 0, c) != core.size())
            return false;
        return c == 0xB7 || (c >= 0x2000 && c < 0x2C00) || (c >= 0xE000 && c < 0xF900);
    }
    if (std::all_of(core.begin(), core.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }))
        return true;
    if (core.size() == 1)
        return std::isalpha(static_cast<unsigned char>(core[0])) ||
               !std::isalnum(static_cast<unsigned char>(core[0]));
    // Letters and length are tested, not their order: "xii" passes, "xviii" is too long.
    return core.size() <= 4 && core.find_first_not_of("ivxlcIVXLC") == std::string::npos;
}

bool IsItemMarker(const std::string &text) {
    if (text.empty() || !IsListLabel(text))
        return false;
    // A last byte of 0x80 or more belongs to a non-ASCII character in UTF-8.
    const unsigned char last = static_cast<unsigned char>(text.back());
    return IsBullet(text) || last >= 0x80 || last == '.' || last == ')' ||
           !std::isalnum(static_cast<unsigned char>(text.front()));
}

} // namespace quillmark
