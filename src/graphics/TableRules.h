#pragma once

#include "graphics/PageGraphic.h"
#include "text/TableModel.h"

#include <set>
#include <utility>

namespace quillmark {

// A side straighter than this (points across its length) runs across or down the page.
inline constexpr double kStraightSide = 0.5;
// A filled rectangle at most this thick is drawn as a rule.
inline constexpr double kThickestRule = 2.5;

// The straight rules and filled boxes of the page's paths: stroked horizontal and vertical lines
// (the sides of stroked rectangles too) and thin filled rectangles become rules, wider filled
// rectangles boxes. Parts already left out of the drawing and white paint are skipped.
PageRules CollectPageRules(const GraphicsList &graphics);

// Leaves out of the drawing every subpath whose rules and boxes the tables write themselves (as
// cell borders and shading), so that they are not drawn twice.
void DropTableGraphics(GraphicsList &graphics, const PageRules &rules,
                       const std::vector<PageTable> &tables);

// Whether the subpath starting at segment `subpath` of graphic `graphic` is still drawn.
bool SubpathDrawn(const GraphicsList &graphics, int graphic, int subpath);

// Leaves each (graphic, first segment) subpath out of the drawing.
void LeaveOutSubpaths(GraphicsList &graphics, const std::set<std::pair<int, int>> &subpaths);

} // namespace quillmark
