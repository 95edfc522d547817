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

// A stretch of text the reader does not break: a word, or the part of one up to a hyphen in it,
// with the white space before it. Widths as written, in points.
struct Box {
    double width = 0;
    int characters = 0;
    double glue = 0; // the white space before it; 0 where it goes on from a hyphen
    int glueCharacters = 0;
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

// The written width of a space in record r's font.
double spaceAdvance(const TextCharRecord &r, GlyphAdvances &advances) {
    const double points = WholeHalfPoints(r.fontSize, kLeastFontHalfPoints) / kHalfPointsPerPoint;
    return WrittenEmAdvance(advances, r, U' ').value_or(0.25) * points;
}

bool isHyphen(const std::string &text) {
    return text == "-";
}

// The paragraph's text as the writer joins its lines: a word the PDF broke with a hyphen at a
// line end goes on in a small letter without the hyphen, a compound's hyphen stays without a
// space after it, other lines are joined by a space. Breaks fall at white space and after hyphens.
// `pdfGlyphs` and `glyphs` sum the visible characters' advances in the PDF and as written.
std::vector<Box> boxesOf(const FlowParagraph &p, GlyphAdvances &advances, double &pdfGlyphs,
                         double &glyphs, int &glyphCount) {
    std::vector<Box> boxes;
    double glue = 0;
    int glueCharacters = 0;
    bool open = false;         // a box takes the next visible character
    bool continues = false;    // the next line goes on with the open word
    bool endsInHyphen = false; // the line above ends in a hyphen that stays
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        const LineGroup &line = *p.lines[l];
        std::size_t first = 0, last = line.size();
        while (first < last && IsBlankText(line[first]->text))
            ++first;
        while (last > first && IsBlankText(line[last - 1]->text))
            --last;
        if (first == last)
            continue;
        const std::string &head = line[first]->text;
        const char start = head.empty() ? '\0' : head.front();
        if (!boxes.empty() && !continues) {
            const bool compound =
                endsInHyphen && ((start >= 'A' && start <= 'Z') || (start >= '0' && start <= '9'));
            if (!compound) {
                glue = spaceAdvance(*line[first], advances);
                glueCharacters = 1;
            }
        }
        // A hyphen that ends the line breaks a word that goes on in a small letter.
        const bool breaksWord = l + 1 < p.lines.size() && last - first >= 2 &&
                                isHyphen(line[last - 1]->text) &&
                                !IsBlankText(line[last - 2]->text);
        for (std::size_t i = first; i < last; ++i) {
            const TextCharRecord &r = *line[i];
            int count = 0;
            const double advance = writtenAdvance(r, advances, count);
            if (IsBlankText(r.text)) {
                glue += advance;
                glueCharacters += count;
                open = false;
                continue;
            }
            if (i + 1 == last && breaksWord) {
                const LineGroup &next = *p.lines[l + 1];
                const auto shown = std::find_if(
                    next.begin(), next.end(), [](const auto *n) { return !IsBlankText(n->text); });
                const char c =
                    shown == next.end() || (*shown)->text.empty() ? '\0' : (*shown)->text.front();
                if (c >= 'a' && c <= 'z')
                    break; // the hyphen goes, the word goes on
            }
            glyphs += advance;
            pdfGlyphs += r.advance > 0 ? r.advance : advance;
            glyphCount += count;
            if (!open) {
                Box box;
                box.glue = glue;
                box.glueCharacters = glueCharacters;
                boxes.push_back(box);
                glue = 0;
                glueCharacters = 0;
                open = true;
                continues = false;
            }
            boxes.back().width += advance;
            boxes.back().characters += count;
            // The reader may break after a hyphen inside a word.
            if (isHyphen(r.text) && boxes.back().characters > 1)
                open = false;
        }
        continues = open && breaksWord;
        endsInHyphen = !continues && isHyphen(line[last - 1]->text);
        if (!continues)
            open = false;
    }
    return boxes;
}

// How many lines the reader sets the boxes in, at `spacing` points between characters, or
// SIZE_MAX when a word is wider than its line.
std::size_t linesSet(const std::vector<Box> &boxes, double spacing, double firstRoom, double room) {
    std::size_t lines = 1;
    double width = 0;
    int characters = 0;
    bool empty = true;
    // The reader drops the spacing of the last character on a line.
    const auto fits = [&](double w, int chars, double limit) {
        return w + spacing * std::max(chars - 1, 0) <= limit;
    };
    for (const Box &box : boxes) {
        const double limit = lines == 1 ? firstRoom : room;
        if (!empty && fits(width + box.glue + box.width,
                           characters + box.glueCharacters + box.characters, limit)) {
            width += box.glue + box.width;
            characters += box.glueCharacters + box.characters;
            continue;
        }
        if (!empty)
            ++lines;
        width = box.width;
        characters = box.characters;
        empty = false;
        if (!fits(width, characters, lines == 1 ? firstRoom : room))
            return SIZE_MAX;
    }
    return lines;
}

} // namespace

ParagraphFit FitParagraph(const FlowParagraph &p, GlyphAdvances &advances) {
    ParagraphFit fit;
    fit.rightIndent = p.rightIndent;
    if (p.keepsTabs || p.lines.empty() || p.columnWidth <= 0)
        return fit;
    double pdfGlyphs = 0, glyphs = 0;
    int glyphCount = 0;
    const std::vector<Box> boxes = boxesOf(p, advances, pdfGlyphs, glyphs, glyphCount);
    if (boxes.empty())
        return fit;
    // The reader may break the lines elsewhere than the PDF; what matters is that it sets no
    // more of them, which would push the rest of the page down.
    std::size_t pdfLines = 0;
    for (const LineGroup *line : p.lines)
        pdfLines += std::any_of(line->begin(), line->end(),
                                [](const TextCharRecord *r) { return !IsBlankText(r->text); })
                        ? 1
                        : 0;
    const auto setsNoMore = [&](double rightIndent, int twips) {
        // What the written indents leave of the column, as Word reads them.
        const double room =
            p.columnWidth - std::trunc(p.leftIndent * kTwipsPerPoint) / kTwipsPerPoint -
            std::round(rightIndent * kTwipsPerPoint) / kTwipsPerPoint - kSafetyPoints;
        return linesSet(boxes, twips / kTwipsPerPoint, room - p.firstLineIndent, room) <= pdfLines;
    };
    if (!setsNoMore(fit.rightIndent, 0)) {
        // Ragged lines take the room past the PDF's edge they need rather than be condensed,
        // which shows.
        for (double used = 1; used < p.slack + 1; used += 1) {
            const double rightIndent = p.rightIndent - std::min(used, p.slack);
            if (setsNoMore(rightIndent, 0)) {
                fit.rightIndent = rightIndent;
                return fit;
            }
        }
        fit.rightIndent = p.rightIndent - p.slack;
        // The least condensing that keeps the lines.
        const int most =
            static_cast<int>(std::floor(kMostCondenseEms * p.fontSize * kTwipsPerPoint));
        fit.spacingTwips = -most;
        for (int twips = -1; twips > -most; --twips)
            if (setsNoMore(fit.rightIndent, twips)) {
                fit.spacingTwips = twips;
                break;
            }
        return fit;
    }
    if (pdfLines < 2 || glyphCount == 0)
        return fit;
    // Narrower fonts would take up the next lines' words, and the paragraph would grow shorter
    // than the PDF's: its letters are spaced out by what the PDF's glyphs are wider than the
    // written ones (the stretch of justified lines does not count), as far as the lines keep.
    const double expand = std::min((pdfGlyphs - glyphs) / glyphCount, kMostExpandEms * p.fontSize);
    for (int twips = static_cast<int>(std::floor(std::max(expand, 0.0) * kTwipsPerPoint));
         twips > 0; --twips)
        if (setsNoMore(fit.rightIndent, twips)) {
            fit.spacingTwips = twips;
            break;
        }
    return fit;
}

} // namespace quillmark
