/*
 * Turns a typed page range into a list of page numbers. ParseRange cuts the text at commas,
 * ParseItem expands each piece into pages and RangeNumber reads the digits, while RangeWarning
 * judges the finished list. Pages are appended, so whatever the caller's list already holds stays
 * in front.
 */
#include "jobs/PageRange.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace quillmark {

int RangeNumber(const std::string &text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Pinning the value one above INT_MAX keeps the next multiplication by ten far inside long
        // long, however many digits follow, and still marks the number as too large.
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

void ParseItem(const std::string &item, PageList &pages, int maxPage) {
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
        pages.push_back(RangeNumber(item));
        return;
    }
    // The first dash splits the item, and a missing number reads as 0: "7-" becomes 7 to 0 and
    // adds nothing.
    const int first = RangeNumber(item.substr(0, dash));
    const int last = RangeNumber(item.substr(dash + 1));
    // Pages past the end convert as the last page: clamping both ends keeps a range like
    // 1-100000000 from exhausting memory and converts the last page once, not millions of times.
    const int bound = std::max(maxPage, 1);
    const int from = std::min(first, bound);
    const int to = std::min(last, bound);
    // Compares the numbers as written, not the clamped ones. With 10 pages, 30-20 clamps to 10 and
    // 10 and would otherwise add page 10; 20-30 does add it, once.
    if (first > last)
        return;
    for (int page = from; page <= to; ++page)
        pages.push_back(page);
}

std::string RangeWarning(const std::string &text, const PageList &pages, int pageCount) {
    const std::string quoted = "the page range '" + text + "'";
    if (pages.empty())
        return quoted + " selects no page: the .docx holds an empty document";
    const bool outside = std::any_of(
        pages.begin(), pages.end(), [pageCount](int page) { return page < 1 || page > pageCount; });
    if (outside)
        return quoted + " names pages outside 1-" + std::to_string(pageCount) +
               ": they convert as the first or the last page";
    return {};
}

void ParseRange(const std::string &text, PageList &pages, int maxPage) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        ParseItem(text, pages, maxPage);
        return;
    }
    if (comma == 0)
        return;
    std::string rest = text;
    // For "1,5,3-12" the first pass adds 1 and leaves "5,3-12"; the second adds 5, finds no
    // further comma and parses "3-12" as the last item. After a trailing comma the rest is empty
    // and is skipped, since parsing it would add page 0.
    while (true) {
        const std::string item = rest.substr(0, comma);
        rest = rest.substr(comma + 1);
        comma = rest.find(',');
        ParseItem(item, pages, maxPage);
        if (comma == std::string::npos && !rest.empty())
            ParseItem(rest, pages, maxPage);
        if (comma == std::string::npos || comma == 0)
            return;
    }
}

} // namespace quillmark
