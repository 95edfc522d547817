#include "writer/RunAdvances.h"

#include "text/TextUtil.h"
#include "text/Utf8.h"
#include "writer/GlyphAdvances.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Spacing per character stays below this many font sizes, and a run is scaled down to no less
// than this share of its scale, so that a stray record (overlapping text, a glyph drawn far off)
// is not chased across the line.
constexpr double kMostSpacingEms = 4.0;
constexpr double kLeastScaleShare = 0.5;
constexpr double kPercent = 100.0;
// The next character starts this far into a character's own advance when the PDF overlaps them.
constexpr double kOverlapShare = 0.8;
// A glyph is widened when the PDF's is wider than its stand-in's by this share, and at most
// by the second.
constexpr double kWidenFrom = 1.16;
constexpr double kMostWidening = 1.25;

// The font size the run writer writes, in points.
double writtenFontPoints(const TextCharRecord &r) {
    return WholeHalfPoints(r.fontSize, kLeastFontHalfPoints) / kHalfPointsPerPoint;
}

char32_t firstCharacter(const TextCharRecord &r) {
    char32_t c = 0;
    return DecodeUtf8(r.text, 0, c) == 0 ? 0 : c;
}

// A tab is written before a record only when it has something to show.
bool placedByTab(const TextCharRecord &r) {
    return r.tabBefore && !IsBlankText(r.text);
}

// The record's advance in its Word font at the size and scale written; nothing when a character
// is unknown. `count` receives the number of characters.
std::optional<double> naturalAdvance(const TextCharRecord &r, GlyphAdvances &advances, int &count) {
    count = 0;
    double ems = 0;
    for (std::size_t at = 0; at < r.text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(r.text, at, c);
        if (length == 0)
            return std::nullopt;
        at += length;
        ++count;
        const std::optional<double> advance = WrittenEmAdvance(advances, r, c);
        if (!advance)
            return std::nullopt;
        ems += *advance;
    }
    const double scale = r.horizScale == 1.0 ? 1.0 : WholePercent(r.horizScale) / kPercent;
    return ems * writtenFontPoints(r) * scale;
}

void fitLine(const LineGroup &line, GlyphAdvances &advances) {
    if (line.empty())
        return;
    const double left = line.front()->columnLeft;
    // Word and LibreOffice read the indent in whole twentieths of a point and tab stops in whole
    // points (as the paragraph writer writes them).
    double pen = left + std::trunc((line.front()->x - left) * kTwipsPerPoint) / kTwipsPerPoint;
    for (std::size_t i = 0; i < line.size(); ++i) {
        TextCharRecord &r = *line[i];
        if (placedByTab(r))
            pen = left + std::trunc(r.x - left);
        const bool followed = i + 1 < line.size() && !placedByTab(*line[i + 1]);
        const double end = followed ? line[i + 1]->x : r.x + r.width;
        int count = 0;
        const std::optional<double> natural = naturalAdvance(r, advances, count);
        if (count == 0)
            continue; // an emptied record writes nothing
        const double room = end - pen;
        if (!natural || !std::isfinite(room) || !std::isfinite(*natural) || *natural <= 0) {
            if (std::isfinite(end))
                pen = end;
            continue;
        }
        double written = *natural;
        // A glyph much wider than its stand-in's (an extended bold set in Times) is widened to
        // the PDF's, up to a quarter, rather than letter-spaced; a smaller difference stays
        // spacing, since widening also thickens the strokes. The PDF's own character spacing
        // is part of the advance, so only glyphs set without it are measured.
        if (count == 1 && r.charSpacing == 0 && !IsBlankText(r.text) &&
            r.advance > written * kWidenFrom) {
            const int percent =
                r.horizScale == 1.0 ? static_cast<int>(kPercent) : WholePercent(r.horizScale);
            const int widened =
                std::min(static_cast<int>(std::floor(percent * r.advance / written)),
                         static_cast<int>(std::floor(percent * kMostWidening)));
            if (widened > percent) {
                r.horizScale = widened / kPercent;
                written = written * widened / percent;
            }
        }
        // A mark set back into a CJK character's cell takes the shortfall itself: squeezed, the
        // character would look narrow, the mark hardly shows it.
        const bool yieldsToMark = followed && IsSquareScript(firstCharacter(r)) &&
                                  OpensQuoteOrBracket(firstCharacter(*line[i + 1])) &&
                                  room < kOverlapShare * r.advance;
        if (room < written && !yieldsToMark) {
            // LibreOffice drops negative spacing on the last character of a run: a run that must
            // be narrower is scaled down instead (whole percent, never below half its scale),
            // and spacing makes up the rest.
            const int percent =
                r.horizScale == 1.0 ? static_cast<int>(kPercent) : WholePercent(r.horizScale);
            const int fitted = std::max(static_cast<int>(std::floor(percent * room / written)),
                                        static_cast<int>(std::ceil(kLeastScaleShare * percent)));
            if (fitted < percent) {
                r.horizScale = fitted / kPercent;
                written = written * fitted / percent;
            }
        }
        const double limit = kMostSpacingEms * writtenFontPoints(r);
        const double perCharacter = std::clamp((room - written) / count, 0.0, limit);
        const double twips = std::round(perCharacter * kTwipsPerPoint) + 0.0; // never "-0"
        r.charSpacing = twips / kRunSpacingFactor;
        pen += written + count * twips / kTwipsPerPoint;
    }
}

} // namespace

void FitRunAdvances(const std::vector<TextSection> &sections, GlyphAdvances &advances) {
    for (const TextSection &section : sections)
        for (const auto &column : section.columns)
            for (const LineGroup *line : column)
                fitLine(*line, advances);
}

} // namespace quillmark
