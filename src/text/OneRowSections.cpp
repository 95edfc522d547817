#include "text/OneRowSections.h"

#include "text/LineAssembly.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Sizes of one row's pieces differ by at most this factor, their baselines by this share of it.
constexpr double kMostSizeRatio = 1.25;
constexpr double kSameBaselineShare = 0.25;

// Whether lines [first, end) are pieces of one row of text: set on one baseline in about one
// size. A title beside a large figure, or a heading beside a line of other text, keeps its place.
bool oneRow(const LineList &lines, std::size_t first, std::size_t end) {
    const TextCharRecord &lead = *lines[first].front();
    double smallest = lead.fontSize, largest = lead.fontSize;
    for (std::size_t k = first + 1; k < end; ++k) {
        const TextCharRecord &head = *lines[k].front();
        smallest = std::min(smallest, head.fontSize);
        largest = std::max(largest, head.fontSize);
        if (std::fabs(head.base - lead.base) >
            kSameBaselineShare * std::max(head.fontSize, lead.fontSize))
            return false;
    }
    return smallest > 0 && largest <= kMostSizeRatio * smallest;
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
