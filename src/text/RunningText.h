#pragma once

#include <string>
#include <vector>

namespace quillmark {

// A line near the top or the foot of a page, as a quick read of the page finds it. Lengths are
// points from the page's top left corner.
struct EdgeLine {
    std::string text;
    double left = 0;
    double right = 0;
    double baseline = 0;
    bool top = false; // near the top, else near the foot
};

// The edge lines of one page of the document.
struct PageEdgeLines {
    int page = 0; // in the PDF, from 1
    std::vector<EdgeLine> lines;
};

// Text that most pages repeat at the same place: a running title, a page number ("Page 3 of 9"
// counts as one item whose first number is the page's). The flowing layout writes it once, in
// a header or footer part, instead of on every page.
// Which edge of an item stays in place from page to page: a page number that gains a digit
// grows to the right, to the left or on both sides.
enum class EdgeAlignment { Left, Centre, Right };

struct RunningItem {
    std::string text; // as the first page that shows it has it
    double left = 0;  // where it starts and ends, and its baseline, on that page
    double right = 0;
    double baseline = 0;
    EdgeAlignment alignment = EdgeAlignment::Left;
    bool top = false;  // a header item, else a footer item
    int firstPage = 0; // the PDF page `text` was taken from
    // Which of its numbers is the page number (-1: none), and the number printed less the
    // page's number in the PDF.
    int numberIndex = -1;
    int numberOffset = 0;
};

// Lines within this share of the page's height from its top or foot may be running text.
inline constexpr double kEdgeBandShare = 0.12;

// The items that at least half of the pages (and at least three) show at the same place, the
// same text or the same text but for a number that goes with the page number. Fewer than three
// pages tell nothing.
std::vector<RunningItem> FindRunningText(const std::vector<PageEdgeLines> &pages);

// True when the piece of a line `text` from `left` to `right` on `baseline` of PDF page `page`
// is an occurrence of `item`.
bool IsRunningLine(const RunningItem &item, const std::string &text, double left, double right,
                   double baseline, int page);

// The item's text split around its page number: text before, the number, text after.
struct NumberedText {
    std::string before, number, after;
};
NumberedText SplitPageNumber(const RunningItem &item);

} // namespace quillmark
