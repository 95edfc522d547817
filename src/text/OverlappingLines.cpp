#include "text/OverlappingLines.h"

#include "text/TextUtil.h"

#include <algorithm>

namespace quillmark {
namespace {

// A line may reach this share of its own height over the baseline before it and still flow (tight
// leading, a raised formula); further, it is set apart.
constexpr double kMaxFlowOverlap = 0.5;

} // namespace

std::vector<RotatedLine> TakeOverlappingLines(std::vector<TextSection> &sections) {
    std::vector<RotatedLine> boxes;
    for (TextSection &section : sections) {
        for (auto &column : section.columns) {
            const TextCharRecord *previous = nullptr;
            std::vector<LineGroup *> kept;
            kept.reserve(column.size());
            for (LineGroup *line : column) {
                const TextCharRecord &head = *line->front();
                const double height = LineBaseline(head) - head.lineTop2;
                if (previous && height > 0 &&
                    LineBaseline(*previous) - head.lineTop2 > kMaxFlowOverlap * height) {
                    boxes.push_back(HorizontalBoxOf(*line));
                    continue;
                }
                kept.push_back(line);
                previous = &head;
            }
            column = std::move(kept);
        }
    }
    return boxes;
}

RotatedLine HorizontalBoxOf(LineGroup &line) {
    const TextCharRecord &head = *line.front();
    RotatedLine box;
    box.records.assign(line.begin(), line.end());
    box.angle = 0;
    box.x = head.x;
    box.y = head.lineTop;
    box.width = head.lineWidth;
    box.height = head.lineBottom - head.lineTop;
    return box;
}

} // namespace quillmark
