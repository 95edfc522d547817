#pragma once

#include <string>
#include <string_view>

namespace quillmark {

// Appends `in` escaped by the attribute or content table, dropping what XML 1.0 does not allow in
// a document: C0 controls other than tab, CR and LF, U+FFFE, U+FFFF and bytes that are not
// well-formed UTF-8.
void AppendEscapedXml(std::string &out, std::string_view in, bool attribute);

inline std::string EscapeXml(std::string_view in, bool attribute) {
    std::string out;
    out.reserve(in.size());
    AppendEscapedXml(out, in, attribute);
    return out;
}

// True for a code point XML 1.0 allows in a document.
inline bool IsXmlChar(char32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

} // namespace quillmark
