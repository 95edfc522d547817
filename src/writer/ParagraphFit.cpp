#include "writer/ParagraphFit.h"

#include "text/TextUtil.h"
#include "text/Utf8.h"
#include "writer/GlyphAdvances.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quillmark {

namespace {

// Kept free at each line's end against rounding in the reader's own layout, in points.
constexpr double kSafetyPoints = 0.5;
// Text is condensed by at most this share of its size per character: more would show.
constexpr double kMostCondenseEms = 0.15;
// And spaced out by at most this share, where the written fonts are narrower than the PDF's.
constexpr double kMostExpandEms = 0.1;

struct LineWidth {
    double points = 0;
    double glyphs = 0;    // the advances of its visible characters, as written
    double pdfGlyphs = 0; // and in the PDF's fonts
    int glyphCount = 0;
    int characters = 0;
    double firstWord = 0;  // up to the line's first space
    double brokenWord = 0; // a word broken at the end by a hyphen, up to the hyphen
    double hyphen = 0;     // that hyphen's advance
};

// Record r's advance as written: its Word font at the written size, or the PDF's own advance.
double writtenAdvance(const TextCharRecord &r, GlyphAdvances &advances, int &count) {
    const double points = WholeHalfPoints(r.fontSize, kLeastFontHalfPoints) / kHalfPointsPerPoint;
    double ems = 0;
    bool known = true;
    count = 0;
    for (std::size_t at = 0; at < r.text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(r.text, at, c);
        if (length == 0)
            break;
        at += length;
        ++count;
        const std::optional<double> advance = WrittenEmAdvance(advances, r, c);
        known = known && advance.has_value();
        ems += advance.value_or(0);
    }
    return known ? ems * points : std::max(r.width, 0.0);
}

bool isHyphen(const std::string &text) {
    return text == "-" || text == "\xC2\xAD";
}

bool startsLowerCase(const LineGroup &line) {
    for (const TextCharRecord *r : line)
        if (!IsBlankText(r->text))
            return r->text.front() >= 'a' && r->text.front() <= 'z';
    return false;
}

// The line's visible width from its first to its last visible character, as written.
LineWidth widthOf(const LineGroup &line, GlyphAdvances &advances, bool joinsNext) {
    LineWidth width;
    std::size_t first = 0, last = line.size();
    while (first < last && IsBlankText(line[first]->text))
        ++first;
    while (last > first && IsBlankText(line[last - 1]->text))
        --last;
    double word = 0;
    bool spaceSeen = false;
    for (std::size_t i = first; i < last; ++i) {
        int count = 0;
        const double advance = writtenAdvance(*line[i], advances, count);
        const bool blank = IsBlankText(line[i]->text);
        width.points += advance;
        width.characters += count;
        if (!blank) {
            width.glyphs += advance;
            width.pdfGlyphs += line[i]->advance > 0 ? line[i]->advance : advance;
            width.glyphCount += count;
        }
        spaceSeen = spaceSeen || blank;
        if (!spaceSeen)
            width.firstWord += advance;
        word = blank ? 0 : word + advance;
    }
    if (joinsNext && last > first && isHyphen(line[last - 1]->text)) {
        int count = 0;
        width.hyphen = writtenAdvance(*line[last - 1], advances, count);
        width.brokenWord = word - width.hyphen;
    }
    return width;
}

} // namespace

int ParagraphFitTwips(const FlowParagraph &p, GlyphAdvances &advances) {
    if (p.keepsTabs || p.lines.empty() || p.columnWidth <= 0)
        return 0;
    // What the written indents leave of the column, as Word reads them.
    const double body = p.columnWidth - std::trunc(p.leftIndent * kTwipsPerPoint) / kTwipsPerPoint -
                        std::round(p.rightIndent * kTwipsPerPoint) / kTwipsPerPoint;
    std::vector<LineWidth> lines;
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        const bool joinsNext = l + 1 < p.lines.size() && startsLowerCase(*p.lines[l + 1]);
        lines.push_back(widthOf(*p.lines[l], advances, joinsNext));
    }
    // A word broken by a hyphen is whole in Word: it stays on its line when it fits there and
    // goes onto the next line when it does not.
    std::vector<double> widths(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l)
        widths[l] += lines[l].points;
    // The most spacing (below 0: condensing) with which every line still fits its room.
    double fits = std::numeric_limits<double>::infinity();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const double room = body - (l == 0 ? p.firstLineIndent : 0) - kSafetyPoints;
        if (lines[l].hyphen > 0) {
            const double rest = lines[l + 1].firstWord;
            if (widths[l] - lines[l].hyphen + rest <= room) {
                widths[l] += rest - lines[l].hyphen;
                widths[l + 1] -= rest;
            } else {
                widths[l] -= lines[l].brokenWord + lines[l].hyphen;
                widths[l + 1] += lines[l].brokenWord;
            }
        }
        // The reader drops the spacing of a run's last character.
        const int spaced = std::max(lines[l].characters - 1, 1);
        fits = std::min(fits, (room - widths[l]) / spaced);
    }
    if (fits < 0)
        return static_cast<int>(
            std::floor(std::max(fits, -kMostCondenseEms * p.fontSize) * kTwipsPerPoint));
    if (lines.size() < 2)
        return 0;
    // Narrower fonts would take up the next lines' words, and the paragraph would grow shorter
    // than the PDF's: its letters are spaced out by what the PDF's glyphs are wider than the
    // written ones (the stretch of justified lines does not count), as far as every line fits.
    double glyphs = 0, pdfGlyphs = 0;
    int glyphCount = 0;
    for (const LineWidth &line : lines) {
        glyphs += line.glyphs;
        pdfGlyphs += line.pdfGlyphs;
        glyphCount += line.glyphCount;
    }
    if (glyphCount == 0)
        return 0;
    const double expand =
        std::min({(pdfGlyphs - glyphs) / glyphCount, kMostExpandEms * p.fontSize, fits});
    return static_cast<int>(std::floor(std::max(expand, 0.0) * kTwipsPerPoint));
}

} // namespace quillmark
