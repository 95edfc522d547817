#include "graphics/DecorationRules.h"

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

// Thicker rules are no text decoration.
constexpr double kThickestDecoration = 1.5;
// Where under or through the text a rule lies, in ems from the baseline (down is positive).
constexpr double kUnderlineHighest = -0.05;
constexpr double kUnderlineLowest = 0.3;
constexpr double kStrikeHighest = -0.6;
constexpr double kStrikeLowest = -0.15;
// The rule ends within this many ems of the text it decorates...
constexpr double kEndsNearText = 0.6;
// ... and the text covers at least this share of it.
constexpr double kCoveredShare = 0.6;

enum class Decoration { None, Underline, Strike };

Decoration decorationOf(const PageRule &rule, const TextCharRecord &r) {
    const double below = (rule.position - r.base) / r.fontSize;
    if (below >= kUnderlineHighest && below <= kUnderlineLowest)
        return Decoration::Underline;
    if (below >= kStrikeHighest && below <= kStrikeLowest)
        return Decoration::Strike;
    return Decoration::None;
}

} // namespace

void TakeDecorationRules(CharacterList &records, const PageRules &rules, GraphicsList &graphics) {
    // A rule that shares its subpath with others (the side of a box) goes only with the box.
    std::map<std::pair<int, int>, int> rulesOfSubpath;
    for (const PageRule &rule : rules.rules)
        ++rulesOfSubpath[{rule.graphic, rule.subpath}];
    std::set<std::pair<int, int>> taken;
    for (const PageRule &rule : rules.rules) {
        if (!rule.drawn || !rule.horizontal || rule.width > kThickestDecoration || rule.dashed ||
            rulesOfSubpath[{rule.graphic, rule.subpath}] != 1 ||
            !SubpathDrawn(graphics, rule.graphic, rule.subpath))
            continue;
        // The characters over the rule on the baseline nearest above it that it decorates.
        TextCharRecord *nearest = nullptr;
        for (const auto &r : records) {
            const double middle = r->x + r->width / 2;
            if (r->fontSize <= 0 || r->invisible || IsBlankText(r->text) || middle < rule.from ||
                middle > rule.to || decorationOf(rule, *r) == Decoration::None)
                continue;
            if (!nearest ||
                std::fabs(r->base - rule.position) < std::fabs(nearest->base - rule.position))
                nearest = r.get();
        }
        if (!nearest)
            continue;
        const Decoration kind = decorationOf(rule, *nearest);
        std::vector<TextCharRecord *> decorated;
        std::vector<std::pair<double, double>> spans;
        double left = rule.to, right = rule.from;
        for (const auto &r : records) {
            const double middle = r->x + r->width / 2;
            if (middle < rule.from || middle > rule.to ||
                std::fabs(r->base - nearest->base) > 0.2 * nearest->fontSize)
                continue;
            decorated.push_back(r.get());
            spans.push_back({r->x, r->x + r->width});
            if (!IsBlankText(r->text)) {
                left = std::min(left, r->x);
                right = std::max(right, r->x + r->width);
            }
        }
        const double reach = kEndsNearText * nearest->fontSize;
        const double length = rule.to - rule.from;
        if (std::fabs(rule.from - left) > reach || std::fabs(rule.to - right) > reach ||
            CoveredLength(std::move(spans), rule.from) < kCoveredShare * length)
            continue;
        for (TextCharRecord *r : decorated)
            (kind == Decoration::Underline ? r->underline : r->strike) = true;
        taken.insert({rule.graphic, rule.subpath});
    }
    LeaveOutSubpaths(graphics, taken);
}

} // namespace quillmark
