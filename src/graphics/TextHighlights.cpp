#include "graphics/TextHighlights.h"

#include "graphics/TableRules.h"
#include "text/SpanCover.h"
#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace quillmark {

namespace {

// A highlight is this many ems tall at least and at most...
constexpr double kLowestHighlight = 0.7;
constexpr double kTallestHighlight = 2.0;
// ... reaching no higher than this above the baseline and no lower than this below it...
constexpr double kHighestTop = 1.4;
constexpr double kLowestBottom = 0.7;
// ... ends within this many ems of the text it marks, which covers this share of it.
constexpr double kEndsNearText = 0.6;
constexpr double kCoveredShare = 0.6;
// A glyph's middle stands this many ems above its baseline.
constexpr double kGlyphMiddle = 0.35;

bool behind(const FilledBox &box, const TextCharRecord &r) {
    const double middle = r.x + r.width / 2;
    const double height = r.base - kGlyphMiddle * r.fontSize;
    return middle >= box.left && middle <= box.right && height >= box.top && height <= box.bottom;
}

} // namespace

void TakeTextHighlights(CharacterList &records, const PageRules &rules, GraphicsList &graphics) {
    // A box that shares its subpath with rules or other boxes goes only with them.
    std::map<std::pair<int, int>, int> partsOfSubpath;
    for (const PageRule &rule : rules.rules)
        ++partsOfSubpath[{rule.graphic, rule.subpath}];
    for (const FilledBox &box : rules.boxes)
        ++partsOfSubpath[{box.graphic, box.subpath}];
    std::set<std::pair<int, int>> taken;
    for (const FilledBox &box : rules.boxes) {
        if (box.white || partsOfSubpath[{box.graphic, box.subpath}] != 1 ||
            !SubpathDrawn(graphics, box.graphic, box.subpath))
            continue;
        // The line whose text the box holds: the baseline most of its characters share.
        std::map<long, int> baselines;
        for (const auto &r : records)
            if (r->fontSize > 0 && !r->invisible && !IsBlankText(r->text) && behind(box, *r))
                ++baselines[std::lround(r->base * 2)];
        if (baselines.empty())
            continue;
        const auto line =
            std::max_element(baselines.begin(), baselines.end(),
                             [](const auto &a, const auto &b) { return a.second < b.second; });
        const double base = line->first / 2.0;
        std::vector<TextCharRecord *> marked;
        std::vector<std::pair<double, double>> spans;
        double left = box.right, right = box.left, size = 0;
        for (const auto &r : records) {
            const double middle = r->x + r->width / 2;
            if (r->fontSize <= 0 || middle < box.left || middle > box.right ||
                std::fabs(r->base - base) > 0.2 * r->fontSize)
                continue;
            marked.push_back(r.get());
            spans.push_back({r->x, r->x + r->width});
            if (!IsBlankText(r->text)) {
                left = std::min(left, r->x);
                right = std::max(right, r->x + r->width);
                size = std::max(size, r->fontSize);
            }
        }
        if (size <= 0)
            continue;
        const double height = box.bottom - box.top;
        const double reach = kEndsNearText * size;
        if (height < kLowestHighlight * size || height > kTallestHighlight * size ||
            box.top < base - kHighestTop * size || box.bottom > base + kLowestBottom * size ||
            std::fabs(box.left - left) > reach || std::fabs(box.right - right) > reach ||
            CoveredLength(std::move(spans), box.left) < kCoveredShare * (box.right - box.left))
            continue;
        for (TextCharRecord *r : marked) {
            r->shaded = true;
            std::copy(box.color.begin(), box.color.end(), r->shading);
        }
        taken.insert({box.graphic, box.subpath});
    }
    LeaveOutSubpaths(graphics, taken);
}

} // namespace quillmark
