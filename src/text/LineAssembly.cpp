#include "text/LineAssembly.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quillmark {
namespace {

// A character further from its predecessor than this many predecessor widths starts a new line.
constexpr double kCloseWidths = 10.0;
// Starting values of the extent searches, beyond any page coordinate.
constexpr double kNoTop = 999999.0;

// Characters of one size whose baselines lie further apart than this share of the size are
// stacked lines (a fraction's numerator over its line, the rows of a matrix), not a line and
// its sub- or superscript, which is set smaller or shifted less.
constexpr double kStackedShare = 0.5;
constexpr double kSameSizeShare = 0.05;

bool stacked(const TextCharRecord &a, const TextCharRecord &b) {
    const double size = std::max(a.fontSize, b.fontSize);
    return std::fabs(a.fontSize - b.fontSize) <= kSameSizeShare * size &&
           std::fabs(a.base - b.base) > kStackedShare * size && IsUpright(a) && IsUpright(b);
}

// Whether `c` sits on the text line of `head` whose last record so far is `last`, and whose last
// visible record is `shown`. The comparisons are exact on purpose: records of one word share
// their baseline bit for bit.
bool onSameLine(const TextCharRecord &head, const TextCharRecord &last, const TextCharRecord &shown,
                const TextCharRecord &c) {
    if (c.base == head.base || c.base == last.base)
        return true;
    if (!IsBlankText(c.text) && stacked(shown, c))
        return false;
    return (last.top < c.yMin && c.yMin < last.base) || (c.top < last.yMin && last.yMin < c.base);
}

bool followsClosely(const TextCharRecord &last, const TextCharRecord &c) {
    return std::fabs(c.x - (last.x + last.width)) <= kCloseWidths * last.width;
}

bool hasVisibleText(const LineGroup &line) {
    return std::any_of(line.begin(), line.end(),
                       [](const TextCharRecord *r) { return !IsBlankText(r->text); });
}

} // namespace

void SetLineExtents(LineGroup &line, int index) {
    TextCharRecord &head = *line.front();
    double top = kNoTop;
    double bottom = 0;
    double top2 = kNoTop;
    // A turned word that joined the line (a heading set upward next to a cell's last word) spans
    // it sideways: only upright characters make the line as high as it is.
    const auto upright = [](const TextCharRecord *r) { return IsUpright(*r); };
    const bool anyUpright = std::any_of(line.begin(), line.end(), upright);
    for (const TextCharRecord *r : line) {
        if (anyUpright && !upright(r))
            continue;
        top = std::min(top, r->yMin);
        bottom = std::max(bottom, r->yMax);
        top2 = std::min(top2, r->top);
    }
    head.lineIndex = index;
    head.lineTop = top;
    head.lineBottom = bottom;
    head.lineTop2 = top2;
    // The line ends at its last visible record and the one space after it: a cell padded with
    // spaces past its clip (spreadsheet exports do this) must not reach over the next cell of its
    // row, while the usual space at a line's end still counts.
    auto last = std::find_if(line.rbegin(), line.rend(),
                             [](const TextCharRecord *r) { return !IsBlankText(r->text); });
    if (last != line.rend() && last != line.rbegin())
        --last;
    const TextCharRecord &end = last == line.rend() ? *line.back() : **last;
    head.lineWidth = &end != &head ? end.x - head.x + end.width : head.width;
}

void ClearHeadFields(TextCharRecord &r) {
    const TextCharRecord fresh;
    r.lineWidth = fresh.lineWidth;
    r.sectFlag = fresh.sectFlag;
    r.columnCount = fresh.columnCount;
    r.regions = fresh.regions;
    r.lineIndex = fresh.lineIndex;
    r.lineAbove = fresh.lineAbove;
    r.columnLeft = fresh.columnLeft;
    r.columnLefts = fresh.columnLefts;
    r.columnRights = fresh.columnRights;
    r.columnWidths = fresh.columnWidths;
    r.columnSpaces = fresh.columnSpaces;
    r.lineTop = fresh.lineTop;
    r.lineBottom = fresh.lineBottom;
    r.lineTop2 = fresh.lineTop2;
    r.tabCount = fresh.tabCount;
    r.tabStops = fresh.tabStops;
}

LineList buildPageLines(const CharacterList &records) {
    LineList lines;
    std::size_t i = 0;
    while (i < records.size()) {
        const TextCharRecord &head = *records[i];
        // Text at an angle, or stacked by a vertical-writing font, is not laid out as lines; it
        // can only join a horizontal line.
        if (head.angle > 0 || head.verticalWriting) {
            ++i;
            continue;
        }
        LineGroup line{records[i].get()};
        const TextCharRecord *shown = &head;
        std::size_t j = i + 1;
        while (j < records.size()) {
            const TextCharRecord &last = *line.back();
            const TextCharRecord &c = *records[j];
            if (!onSameLine(head, last, *shown, c) || !followsClosely(last, c))
                break;
            line.push_back(records[j].get());
            if (!IsBlankText(c.text) || IsBlankText(shown->text))
                shown = &c;
            ++j;
        }
        if (hasVisibleText(line))
            lines.push_back(std::move(line));
        i = j;
    }

    for (LineGroup &line : lines)
        std::stable_sort(
            line.begin(), line.end(),
            [](const TextCharRecord *a, const TextCharRecord *b) { return a->x < b->x; });
    std::stable_sort(lines.begin(), lines.end(), [](const LineGroup &a, const LineGroup &b) {
        return a.front()->top < b.front()->top;
    });
    for (std::size_t k = 0; k < lines.size(); ++k)
        SetLineExtents(lines[k], static_cast<int>(k));
    return lines;
}

} // namespace quillmark
