#include "text/OneRowSections.h"

#include "text/LineAssembly.h"

#include <algorithm>

namespace quillmark {

namespace {

// Whether lines [first, end) share one band of the page: some height lies within all of them.
bool oneRow(const LineList &lines, std::size_t first, std::size_t end) {
    double top = lines[first].front()->lineTop;
    double bottom = lines[first].front()->lineBottom;
    for (std::size_t k = first + 1; k < end; ++k) {
        top = std::max(top, lines[k].front()->lineTop);
        bottom = std::min(bottom, lines[k].front()->lineBottom);
    }
    return top < bottom;
}

// Puts the line and section marks of `head` back to a plain record's.
void clearMarks(TextCharRecord &head) {
    const TextCharRecord fresh;
    head.sectFlag = fresh.sectFlag;
    head.columnCount = fresh.columnCount;
    head.regions = fresh.regions;
    head.lineIndex = fresh.lineIndex;
    head.lineWidth = fresh.lineWidth;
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
            clearMarks(*lines[k].front());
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
