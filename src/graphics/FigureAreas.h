#pragma once

#include "graphics/PageGraphic.h"
#include "text/TableModel.h"

#include <vector>

namespace quillmark {

// Where a page draws a chart or a diagram, in points from the page's top left: a cluster of
// paths drawn with curves and slanted lines (data lines, markers, arrows), at least a few dozen
// points on each side. Tables, boxes and rules alone make none.
struct FigureArea {
    double left = 0, top = 0, right = 0, bottom = 0;
};

std::vector<FigureArea> FindFigureAreas(const GraphicsList &graphics);

// Leaves out the rules, boxes and joints that lie within a figure area: a chart's axes and grid
// are part of its drawing, not a table's.
void DropFigureRules(PageRules &rules, const std::vector<FigureArea> &areas);

} // namespace quillmark
