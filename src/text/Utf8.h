#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark {

// Decodes the UTF-8 sequence at `at` into `c`; returns its byte length, or 0 for a malformed,
// overlong, surrogate or out-of-range sequence (or one cut off by the end of the text).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t &c);

// Where the text's last sequence starts: its lead byte, at most three continuation bytes before
// the end (0 for an empty text).
std::size_t LastUtf8Start(std::string_view text);

// True when the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string &out, char32_t c);

} // namespace quillmark
