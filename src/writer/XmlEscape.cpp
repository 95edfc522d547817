/*
 * Turns UTF-8 text into XML by copying plain stretches whole and treating each other byte on its
 * own: markup becomes an entity, and the rest is decoded and kept only if XML 1.0 allows the
 * character.
 */
#include "writer/XmlEscape.h"

#include "text/Utf8.h"

namespace quillmark {
namespace {

// Printable ASCII other than the five markup characters goes through unchanged, which is nearly
// all of a document's text: it is copied in stretches.
bool isPlain(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

} // namespace

void AppendEscapedXml(std::string &out, std::string_view in, bool attribute) {
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t plain = i;
        while (plain < in.size() && isPlain(in[plain]))
            ++plain;
        out.append(in, i, plain - i);
        i = plain;
        if (i == in.size())
            break;
        switch (in[i]) {
        case '&':
            out += "&amp;";
            ++i;
            continue;
        case '<':
            out += "&lt;";
            ++i;
            continue;
        case '>':
            out += "&gt;";
            ++i;
            continue;
        case '"':
            out += attribute ? "&quot;" : "\"";
            ++i;
            continue;
        case '\'':
            out += attribute ? "&apos;" : "'";
            ++i;
            continue;
        default:
            break;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(in, i, cp);
        // A malformed byte is skipped alone, so the loop moves on and valid text right after it
        // survives.
        if (length == 0) {
            ++i;
            continue;
        }
        // Tab, CR and LF arrive here too, since isPlain refuses everything below 0x20.
        if (IsXmlChar(cp))
            out.append(in, i, length);
        i += length;
    }
}

} // namespace quillmark
