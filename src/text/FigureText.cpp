#include "text/FigureText.h"

#include "text/OverlappingLines.h"
#include "text/TextUtil.h"

#include <algorithm>

namespace quillmark {

namespace {

// Labels stand this many of their font sizes outside the drawing on its left (a y axis's ticks
// and title), above and below it (a title, an x axis), and less on its right.
constexpr double kOutsideEms = 2.5;
constexpr double kRightEms = 2.0;

bool onFigure(const LineGroup &line, const FigureArea &area) {
    const TextCharRecord &head = *line.front();
    const double size = std::max(head.fontSize, 1.0);
    const double left = head.x, right = head.x + head.lineWidth;
    return left >= area.left - kOutsideEms * size && right <= area.right + kRightEms * size &&
           head.lineTop >= area.top - kOutsideEms * size &&
           head.lineBottom <= area.bottom + kOutsideEms * size;
}

} // namespace

std::vector<RotatedLine> TakeFigureLines(LineList &lines, const std::vector<FigureArea> &areas) {
    std::vector<RotatedLine> boxes;
    if (areas.empty())
        return boxes;
    for (LineGroup &line : lines) {
        if (line.empty())
            continue;
        if (std::any_of(areas.begin(), areas.end(),
                        [&](const FigureArea &area) { return onFigure(line, area); })) {
            boxes.push_back(HorizontalBoxOf(line));
            line.clear();
        }
    }
    DropEmptyLines(lines);
    return boxes;
}

} // namespace quillmark
