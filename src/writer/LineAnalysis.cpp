#include "writer/LineAnalysis.h"

#include "text/LineAssembly.h"
#include "text/TextUtil.h"

#include <array>
#include <cstddef>
#include <memory>

namespace quillmark {
namespace {

// A gap of at least this many space widths is laid out with a tab stop instead of a space.
constexpr double kTabGapSpaces = 5.0;
// Gaps up to this many points are left to the glyph advances.
constexpr double kIgnoredGapPoints = 1.0;
// An inserted space carries the gap's excess over a space width divided by this; the run writer
// multiplies character spacing by 200, so the excess comes out in twentieths of a point.
constexpr double kSpaceExcessDivisor = 10.0;
// Narrower spaces do not set a line's space width (the capture estimate stays).
constexpr double kMinLineSpaceWidth = 1.0;

void markVerticalOffsets(LineGroup &line) {
    double tallest = 0;
    double mainBase = 0;
    // Turned characters that joined the line take no part: their box runs across the line.
    for (const TextCharRecord *r : line) {
        if (!IsUpright(*r))
            continue;
        const double height = r->yMax - r->top;
        if (height > tallest) {
            tallest = height;
            mainBase = r->base;
        }
    }
    // Without a record of positive height there is no baseline to measure against.
    if (!(tallest > 0))
        return;
    for (TextCharRecord *r : line) {
        if (IsUpright(*r) && r->yMax - r->top < tallest && r->base != mainBase) {
            r->hasVerticalOffset = true;
            r->verticalOffset = mainBase - r->base;
        }
    }
}

void analyseGaps(LineGroup &line, CharacterList &records, int mostTabStops) {
    std::array<double, kMaxTabStops> stops{};
    int stopCount = 0;
    std::size_t i = 0;
    while (i + 1 < line.size()) {
        TextCharRecord &a = *line[i];
        TextCharRecord &b = *line[i + 1];
        const double gap = b.x - a.x - a.width;
        // Pieces of text that stood apart (marked so when joined into one line) stay words of
        // their own, however close.
        const bool apart = b.tabBefore && !IsBlankText(a.text);
        b.tabBefore = false;
        // A gap of a point or less is never a tab, even where the space width is (near) zero.
        if (gap > kIgnoredGapPoints && gap >= kTabGapSpaces * a.spaceWidth &&
            stopCount < mostTabStops) {
            if (IsBlankText(a.text))
                a.text.clear();
            b.tabBefore = true;
            stops[static_cast<std::size_t>(stopCount++)] = b.x;
        } else if (gap > kIgnoredGapPoints || apart) {
            auto space = std::make_unique<TextCharRecord>(a);
            ClearHeadFields(*space);
            space->text = " ";
            space->x = a.x + a.width;
            space->width = std::max(gap, 0.0);
            space->charSpacing = (gap - a.spaceWidth) / kSpaceExcessDivisor;
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(i) + 1, space.get());
            records.push_back(std::move(space));
            ++i; // the inserted space is not itself examined
        }
        ++i;
    }
    if (stopCount > 0) {
        TextCharRecord &head = *line.front();
        head.tabCount = stopCount;
        head.tabStops = stops;
    }
}

} // namespace

void MarkVerticalOffsets(LineList &lines) {
    for (LineGroup &line : lines)
        markVerticalOffsets(line);
}

void SetLineSpaceWidths(LineList &lines) {
    for (LineGroup &line : lines) {
        for (const TextCharRecord *r : line) {
            // A space drawn without width (missing from the font's widths) would make every
            // gap a tab: only a visible space sets the line's space width.
            if (r->text == " " && r->width >= kMinLineSpaceWidth) {
                const double width = r->width;
                for (TextCharRecord *s : line)
                    s->spaceWidth = width;
                break;
            }
        }
    }
}

void AnalyseGaps(LineList &lines, CharacterList &records) {
    for (LineGroup &line : lines)
        analyseGaps(line, records, kMaxTabStops);
}

void AnalyseBoxGaps(LineGroup &line, CharacterList &records) {
    analyseGaps(line, records, 0);
}

} // namespace quillmark
