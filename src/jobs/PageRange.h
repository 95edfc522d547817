#pragma once

#include <string>
#include <vector>

namespace quillmark {

// Page numbers in the order written: "1,5,3-12" -> 1 5 3 4 ... 12. Repeats and 0 are kept;
// the worker and the session decide what 0 and numbers past the end mean.
using PageList = std::vector<int>;

// Appends the pages of a range text such as "1,5,3-12" to `pages`.
// A range ("a-b") is clamped to `maxPage`, the document's page count, so 1-100000000 cannot
// exhaust memory; single numbers are kept as written.
void ParseRange(const std::string &text, PageList &pages, int maxPage);

// Appends the pages of one item: "7" or "3-12".
void ParseItem(const std::string &item, PageList &pages, int maxPage);

// What the user should hear about a range text and the page list it gave for a document of
// `pageCount` pages: that it selects no page, or names pages the document lacks (0 converts as
// page 1, a number past the end as the last page). Empty when the range is plain.
std::string RangeWarning(const std::string &text, const PageList &pages, int pageCount);

// The C library's decimal text-to-integer conversion: leading blanks, a sign, digits; 0 without
// digits. Saturates instead of overflowing.
int RangeNumber(const std::string &text);

} // namespace quillmark
