#include "text/Sections.h"

#include <algorithm>
#include <cstddef>

namespace quillmark {
namespace {

// The first region, in table order, under the line's x extent; column 0 when none is.
std::size_t columnOf(const TextCharRecord &head, const ColumnRegion *regions, std::size_t count) {
    for (std::size_t r = 0; r < count; ++r) {
        const float right = regions[r].x + regions[r].w;
        if (regions[r].x <= head.x + head.lineWidth && head.x <= right)
            return r;
    }
    return 0;
}

// Word column widths and gaps such that, with zero page margins, column i starts at region i's x
// (column 0 at the page edge) and the last column runs to the page's right edge.
void storeGeometry(TextCharRecord &g, const ColumnRegion *regions, std::size_t count) {
    for (std::size_t i = 0; i + 1 < count; ++i)
        g.columnSpaces[i] = (regions[i + 1].x - (regions[i].x + regions[i].w)) * 0.5;
    for (std::size_t i = 0; i < count; ++i) {
        g.columnLefts[i] = regions[i].x;
        g.columnRights[i] = regions[i].x + regions[i].w;
    }
    const double firstGap = count > 1 ? g.columnSpaces[0] : 0.0;
    g.columnWidths[0] = (regions[0].x + regions[0].w) + firstGap;
    for (std::size_t i = 1; i + 1 < count; ++i)
        g.columnWidths[i] = regions[i].w + g.columnSpaces[i];
    if (count > 1)
        g.columnWidths[count - 1] = g.pageWidth - regions[count - 1].x;
}

} // namespace

std::vector<TextSection> buildSections(LineList &lines) {
    std::vector<TextSection> sections;
    // Every line has a head; an empty group would have nothing to read.
    for (const LineGroup &line : lines)
        if (line.empty())
            return sections;

    const std::size_t n = lines.size();
    std::size_t k = 0;
    while (k < n) {
        const TextCharRecord &q = *lines[k].front();
        // The table never holds more than kMaxRegions; a count outside it is clamped.
        const std::size_t count =
            static_cast<std::size_t>(std::clamp(q.columnCount, 1, kMaxRegions));
        // A copy: the heads written below may include q itself.
        const auto regions = q.regions;

        std::size_t next = k + 1;
        while (next < n && !lines[next].front()->sectFlag)
            ++next;

        std::vector<std::vector<LineGroup *>> columns(count);
        for (std::size_t m = k; m < next; ++m)
            columns[columnOf(*lines[m].front(), regions.data(), count)].push_back(&lines[m]);

        TextSection section;
        for (std::size_t l = 0; l < count; ++l) {
            if (columns[l].empty())
                continue;
            TextCharRecord &columnHead = *columns[l].front()->front();
            columnHead.columnCount = static_cast<int>(count);
            // Lines of later columns indent from their column's left edge.
            if (l > 0)
                for (LineGroup *line : columns[l])
                    line->front()->columnLeft = regions[l].x;
            section.columns.push_back(std::move(columns[l]));
            section.columnIndex.push_back(static_cast<int>(l));
        }
        storeGeometry(*section.columns.front().front()->front(), regions.data(), count);
        sections.push_back(std::move(section));
        k = next;
    }
    return sections;
}

} // namespace quillmark
