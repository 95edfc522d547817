/*
 * Finds the lines that recur near the top or foot of a document's pages and later recognises them
 * on a given page. FindRunningText groups edge lines by shape, meaning their text without spaces
 * and with '#' for numbers, and by place, then turns groups seen on enough pages into items. An
 * item's number index and offset tie one of its numbers to the PDF page. IsRunningLine relies on
 * these and on the item's alignment to test a line, and SplitPageNumber uses the index to cut the
 * text. No state is kept between calls.
 */
#include "text/RunningText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace quillmark {

namespace {

// Occurrences are at the same place within this many points.
constexpr double kSamePlace = 3.0;
constexpr int kLeastPages = 3;

// Plain ASCII digits only, so the bytes of multi-byte UTF-8 characters, negative where char is
// signed, do not match.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Collapses runs of white space to one space and trims both ends.
std::string normalised(const std::string &text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space) {
            // The empty test drops leading white space, and the back test leaves one space per
            // run, so at most one is left to trim at the end.
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The text without its spaces: a quick read and the page's capture may space a line apart.
std::string compact(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

// The text with every number as '#', and its numbers in order.
std::string shapeOf(const std::string &text, std::vector<long> *numbers = nullptr) {
    std::string shape;
    for (std::size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            shape += text[i++];
            continue;
        }
        std::size_t end = i;
        // Nine digits at most go into the value, so it fits a 32-bit long. The loop after the '#'
        // skips the remaining digits, so a run of any length gives one '#' and one number:
        // "1234567890" yields 123456789.
        while (end < text.size() && isDigit(text[end]) && end - i < 9)
            ++end;
        if (numbers)
            numbers->push_back(std::strtol(text.substr(i, end - i).c_str(), nullptr, 10));
        shape += '#';
        while (end < text.size() && isDigit(text[end]))
            ++end;
        i = end;
    }
    return shape;
}

struct Occurrence {
    int page;
    std::string text;
    double left, right, baseline;
    bool top;
    std::vector<long> numbers;
};

bool samePlace(double a, double b) {
    return std::fabs(a - b) <= kSamePlace;
}

// Pieces at one place on the line keep their start, their end or their centre.
bool sameStretch(double left, double right, double otherLeft, double otherRight) {
    // The last test compares sums, which are twice the centres, so a centre may move by only 1.5
    // points.
    return samePlace(left, otherLeft) || samePlace(right, otherRight) ||
           samePlace(left + right, otherLeft + otherRight);
}

// The edge that moves least from page to page.
EdgeAlignment alignmentOf(const std::vector<Occurrence> &occurrences) {
    double left = 0, right = 0, centre = 0;
    const Occurrence &first = occurrences.front();
    for (const Occurrence &o : occurrences) {
        // Each value is the largest distance from the first occurrence. On a tie Left wins over
        // the others and Right over Centre, so text that never moves is Left.
        left = std::max(left, std::fabs(o.left - first.left));
        right = std::max(right, std::fabs(o.right - first.right));
        centre = std::max(centre, std::fabs(o.left + o.right - first.left - first.right) / 2);
    }
    if (left <= right && left <= centre)
        return EdgeAlignment::Left;
    return right <= centre ? EdgeAlignment::Right : EdgeAlignment::Centre;
}

// The index of the number that is the page number plus one offset on every occurrence, or -1.
int pageNumberIndex(const std::vector<Occurrence> &occurrences, int &offset) {
    const std::size_t count = occurrences.front().numbers.size();
    for (std::size_t n = 0; n < count; ++n) {
        const long first = occurrences.front().numbers[n] - occurrences.front().page;
        bool steady = first >= -occurrences.front().page; // never below zero on the first page
        // The count is tested before numbers[n] is read: a literal '#' in a text gives the same
        // shape as a number, so one group can hold differing counts. With "1 of 9", "2 of 9", "3
        // of 9" on pages 3, 4, 5, the first number less the page is always -2, while the 9 gives
        // 6, 5, 4 and fails.
        for (const Occurrence &o : occurrences)
            steady = steady && o.numbers.size() == count && o.numbers[n] - o.page == first;
        if (steady) {
            offset = static_cast<int>(first);
            return static_cast<int>(n);
        }
    }
    return -1;
}

} // namespace

std::vector<RunningItem> FindRunningText(const std::vector<PageEdgeLines> &pages) {
    std::vector<RunningItem> items;
    const int pageCount = static_cast<int>(pages.size());
    if (pageCount < kLeastPages)
        return items;
    // Lines of one shape at one place, by shape; a page counts once for each.
    std::map<std::string, std::vector<std::vector<Occurrence>>> groups;
    for (const PageEdgeLines &page : pages) {
        for (const EdgeLine &line : page.lines) {
            const std::string text = normalised(line.text);
            if (text.empty())
                continue;
            Occurrence o{page.page, text, line.left, line.right, line.baseline, line.top, {}};
            auto &places = groups[shapeOf(compact(text), &o.numbers)];
            auto place = std::find_if(places.begin(), places.end(), [&](const auto &g) {
                return sameStretch(g.front().left, g.front().right, o.left, o.right) &&
                       samePlace(g.front().baseline, o.baseline);
            });
            // The lines of a page are visited together, so the last occurrence tells whether this
            // page is already counted; a second line there is dropped. Places are compared with
            // their first occurrence, so small shifts cannot add up.
            if (place == places.end())
                places.push_back({o});
            else if (place->back().page != o.page)
                place->push_back(o);
        }
    }
    // Half the pages, rounded up, but no fewer than three: 4 pages need 3, 7 pages need 4.
    const std::size_t least =
        std::max<std::size_t>(kLeastPages, static_cast<std::size_t>((pageCount + 1) / 2));
    for (const auto &[shape, places] : groups) {
        for (const std::vector<Occurrence> &occurrences : places) {
            if (occurrences.size() < least)
                continue;
            RunningItem item;
            item.text = occurrences.front().text;
            item.left = occurrences.front().left;
            item.right = occurrences.front().right;
            item.baseline = occurrences.front().baseline;
            item.alignment = alignmentOf(occurrences);
            item.firstPage = occurrences.front().page;
            item.top = occurrences.front().top;
            const bool sameText =
                std::all_of(occurrences.begin(), occurrences.end(), [&](const Occurrence &o) {
                    return compact(o.text) == compact(item.text);
                });
            // Only the page number may change from page to page.
            item.numberIndex = pageNumberIndex(occurrences, item.numberOffset);
            // Headings such as "Chapter 1" and "Chapter 2" share a shape, but unless their number
            // keeps step with the page they are dropped here.
            if (!sameText && item.numberIndex < 0)
                continue;
            items.push_back(item);
        }
    }
    return items;
}

bool IsRunningLine(const RunningItem &item, const std::string &text, double left, double right,
                   double baseline, int page) {
    if (!samePlace(item.baseline, baseline))
        return false;
    // Only the steady edge is compared, as the other one moves when the page number gains a digit.
    switch (item.alignment) {
    case EdgeAlignment::Left:
        if (!samePlace(item.left, left))
            return false;
        break;
    case EdgeAlignment::Right:
        if (!samePlace(item.right, right))
            return false;
        break;
    case EdgeAlignment::Centre:
        if (!samePlace(item.left + item.right, left + right))
            return false;
        break;
    }
    const std::string line = compact(text);
    if (item.numberIndex < 0)
        return line == compact(item.text);
    std::vector<long> numbers, itemNumbers;
    if (shapeOf(line, &numbers) != shapeOf(compact(item.text), &itemNumbers))
        return false;
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        const bool pageNumber = static_cast<int>(n) == item.numberIndex;
        // With "Page 1 of 40" taken from page 3, the offset is -2, so page 12 must show 10 and
        // still 40.
        if (pageNumber ? numbers[n] != page + item.numberOffset : numbers[n] != itemNumbers[n])
            return false;
    }
    return true;
}

// "Page 3 of 9" with index 0 gives "Page ", "3" and " of 9". Without a page number the loop does
// not run and the whole text goes into `before`.
NumberedText SplitPageNumber(const RunningItem &item) {
    NumberedText out;
    int index = 0;
    for (std::size_t i = 0; i < item.text.size() && item.numberIndex >= 0;) {
        if (!isDigit(item.text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < item.text.size() && isDigit(item.text[end]))
            ++end;
        if (index++ == item.numberIndex) {
            out.before = item.text.substr(0, i);
            out.number = item.text.substr(i, end - i);
            out.after = item.text.substr(end);
            return out;
        }
        i = end;
    }
    out.before = item.text;
    return out;
}

} // namespace quillmark
