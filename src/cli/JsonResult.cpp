/*
 * Builds the one-line JSON object for a file's result. FileResultJson puts the keys in a fixed
 * order, and quoted decodes each text value character by character, escaping what JSON does not
 * allow raw inside a string.
 */
#include "cli/JsonResult.h"

#include "text/Utf8.h"

#include <cstdio>

namespace quillmark {

namespace {

std::string quoted(const std::string &text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, at, c);
        // A length of 0 means that no character could be decoded here. Skipping one byte keeps the
        // loop moving: a stray byte between "a" and "b" gives a, U+FFFD, b.
        if (length == 0) {
            c = 0xFFFD;
            at += 1;
        } else {
            at += length;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                AppendUtf8(out, c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string FileResultJson(const FileResult &result) {
    char seconds[32];
    // snprintf takes its decimal sign from LC_NUMERIC, which main sets to "C"; a comma would break
    // the JSON.
    std::snprintf(seconds, sizeof seconds, "%.3f", result.seconds);
    std::string line = "{\"input\":" + quoted(result.input) +
                       ",\"output\":" + (result.output ? quoted(*result.output) : "null") +
                       ",\"pages\":" + std::to_string(result.pages) +
                       ",\"layout\":" + quoted(result.layout) +
                       ",\"status\":" + quoted(result.status) + ",\"seconds\":" + seconds;
    line += ",\"error\":" + (result.error.empty() ? std::string("null") : quoted(result.error));
    return line + "}";
}

} // namespace quillmark
