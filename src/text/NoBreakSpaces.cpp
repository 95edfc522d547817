/*
 * Counts a page's no-break and plain spaces, then rewrites the former in a second pass.
 */
#include "text/NoBreakSpaces.h"

#include <cstddef>
#include <string_view>

namespace quillmark {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0"; // U+00A0

} // namespace

void ReadNoBreakSpacesAsWordSpaces(CharacterList &records) {
    std::size_t noBreak = 0, plain = 0;
    for (const auto &r : records) {
        noBreak += r->text == kNoBreakSpace ? 1 : 0;
        plain += r->text == " " ? 1 : 0;
    }
    // A tie, such as 3 and 3, changes nothing; nor does an empty list.
    if (noBreak <= plain)
        return;
    for (auto &r : records)
        if (r->text == kNoBreakSpace)
            r->text = " ";
}

} // namespace quillmark
