#include "text/OneRowSections.h"

#include "text/LineAssembly.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace quillmark {

namespace {

// Sizes of one row's pieces differ by at most this factor, their baselines by this share of it.
constexpr double kMostSizeRatio = 1.25;
constexpr double kSameBaselineShare = 0.25;
// A row of this many pieces at most, each this many sizes clear of the next: a running title's
// parts, not the pieces of a formula, whose tab stops would crowd and wrap the line.
constexpr std::size_t kMostPieces = 3;
constexpr double kLeastGapSizes = 2.0;

// Whether the record is a letter or a figure of some script, not punctuation or a symbol (the
// blocks from U+2000 to U+2E7F hold punctuation, arrows, mathematical and technical signs).
bool readsAsWord(const TextCharRecord *r) {
    char32_t c = 0;
    if (r->text.empty() || DecodeUtf8(r->text, 0, c) == 0)
        return false;
    if (c < 0x80)
        return std::isalnum(static_cast<int>(c)) != 0;
    return (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7) || c >= 0x2E80;
}

// Whether lines [first, end) are pieces of one row of text: a few, set well apart on one
// baseline in about one size. A title beside a large figure, or a heading beside a line of other
// text, keeps its place.
bool oneRow(const LineList &lines, std::size_t first, std::size_t end) {
    if (end - first > kMostPieces)
        return false;
    const TextCharRecord &lead = *lines[first].front();
    double smallest = lead.fontSize, largest = lead.fontSize;
    std::vector<const TextCharRecord *> heads;
    for (std::size_t k = first; k < end; ++k) {
        const TextCharRecord &head = *lines[k].front();
        smallest = std::min(smallest, head.fontSize);
        largest = std::max(largest, head.fontSize);
        if (std::fabs(head.base - lead.base) >
            kSameBaselineShare * std::max(head.fontSize, lead.fontSize))
            return false;
        // Pieces without a letter or figure are marks: brackets of a formula, rules of dots.
        if (std::none_of(lines[k].begin(), lines[k].end(), readsAsWord))
            return false;
        heads.push_back(&head);
    }
    if (!(smallest > 0) || largest > kMostSizeRatio * smallest)
        return false;
    std::sort(heads.begin(), heads.end(),
              [](const TextCharRecord *a, const TextCharRecord *b) { return a->x < b->x; });
    for (std::size_t k = 1; k < heads.size(); ++k)
        if (heads[k]->x - (heads[k - 1]->x + heads[k - 1]->lineWidth) < kLeastGapSizes * largest)
            return false;
    return true;
}

} // namespace

void JoinOneRowSections(LineList &lines) {
    LineList joined;
    joined.reserve(lines.size());
    std::size_t first = 0;
    while (first < lines.size()) {
        std::size_t end = first + 1;
        while (end < lines.size() && !lines[end].front()->sectFlag)
            ++end;
        if (end - first < 2 || lines[first].front()->columnCount < 2 ||
            !oneRow(lines, first, end)) {
            for (std::size_t k = first; k < end; ++k)
                joined.push_back(std::move(lines[k]));
            first = end;
            continue;
        }
        const bool opensSection = lines[first].front()->sectFlag != 0;
        LineGroup line;
        for (std::size_t k = first; k < end; ++k) {
            ClearHeadFields(*lines[k].front());
            // Where the pieces meet, the gap analysis sets a tab or at least a space.
            lines[k].front()->tabBefore = k > first;
            line.insert(line.end(), lines[k].begin(), lines[k].end());
        }
        std::stable_sort(
            line.begin(), line.end(),
            [](const TextCharRecord *a, const TextCharRecord *b) { return a->x < b->x; });
        line.front()->sectFlag = opensSection ? 1 : 0;
        SetLineExtents(line, 0);
        joined.push_back(std::move(line));
        first = end;
    }
    lines = std::move(joined);
    for (std::size_t k = 0; k < lines.size(); ++k)
        lines[k].front()->lineIndex = static_cast<int>(k);
}

} // namespace quillmark
