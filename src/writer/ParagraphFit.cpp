#include "writer/ParagraphFit.h"

#include "text/TextUtil.h"
#include "text/Utf8.h"
#include "writer/GlyphAdvances.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace quillmark {

namespace {

// Kept free at each line's end against rounding in the reader's own layout, in points.
constexpr double kSafetyPoints = 0.5;
// And kept over at its end for the next line's first word, which must not fit, in points.
constexpr double kPullMargin = 0.25;
// Text is condensed by at most this share of its size per character: more would show.
constexpr double kMostCondenseEms = 0.15;
// And spaced out by at most this share, where the written fonts are narrower than the PDF's.
constexpr double kMostExpandEms = 0.1;
// The lines of a paragraph may end at most this much short of the PDF's, in points, to end where
// the PDF's do: less does not show.
constexpr double kMostNarrowerRoom = 1.5;

// A stretch of text the reader does not break: a word, or the part of one up to a hyphen in it,
// with the white space before it. Widths as written, in points.
struct Box {
    double width = 0;
    int characters = 0;
    double glue = 0; // the white space before it; 0 where it goes on from a hyphen
    int glueCharacters = 0;
    double breakWidth = 0; // drawn only where it ends a line: a soft hyphen
};

// The written size of record r's font in points, its glyphs' widths scaled as written.
double writtenWidthPoints(const TextCharRecord &r) {
    return WholeHalfPoints(r.fontSize, kLeastFontHalfPoints) / kHalfPointsPerPoint *
           FlowWidthPercent(r) / 100.0;
}

// Record r's advance as written: its Word font at the written size, or the PDF's own advance.
double writtenAdvance(const TextCharRecord &r, GlyphAdvances &advances, int &count) {
    const double points = writtenWidthPoints(r);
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
    return WrittenEmAdvance(advances, r, U' ').value_or(0.25) * writtenWidthPoints(r);
}

bool isSoftHyphen(const std::string &text) {
    return text == kSoftHyphen;
}

bool isHyphen(const std::string &text) {
    return text == "-" || isSoftHyphen(text);
}

bool startsSmall(const LineGroup &line) {
    const auto shown =
        std::find_if(line.begin(), line.end(), [](const auto *r) { return !IsBlankText(r->text); });
    const char c = shown == line.end() || (*shown)->text.empty() ? '\0' : (*shown)->text.front();
    return c >= 'a' && c <= 'z';
}

// The paragraph's text as the writer joins its lines: a word the PDF broke with a hyphen at a
// line end goes on in a small letter, the hyphen made soft, a compound's hyphen stays without a
// space after it, other lines are joined by a space. Breaks fall at white space and after
// hyphens, soft ones too. `pdfGlyphs` and `glyphs` sum the visible characters' advances in the
// PDF and as written; `starts` takes the box each of the PDF's lines starts with.
std::vector<Box> boxesOf(const FlowParagraph &p, GlyphAdvances &advances, double &pdfGlyphs,
                         double &glyphs, int &glyphCount, std::vector<std::size_t> &starts) {
    std::vector<Box> boxes;
    double glue = 0;
    int glueCharacters = 0;
    bool open = false;    // a box takes the next visible character
    bool joins = false;   // the line above goes on in this one without a space
    std::string lastText; // the last visible character of the line above
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        const LineGroup &line = *p.lines[l];
        std::size_t first = 0, last = line.size();
        while (first < last && IsBlankText(line[first]->text))
            ++first;
        while (last > first && IsBlankText(line[last - 1]->text))
            --last;
        if (first == last)
            continue;
        starts.push_back(boxes.size());
        const std::string &head = line[first]->text;
        const char start = head.empty() ? '\0' : head.front();
        const bool compound =
            joins && ((start >= 'A' && start <= 'Z') || (start >= '0' && start <= '9'));
        if (!boxes.empty() && !compound && !(joins && boxes.back().breakWidth > 0) &&
            !JoinsWithoutSpace(lastText, head)) {
            glue = spaceAdvance(*line[first], advances);
            glueCharacters = 1;
        }
        // A hyphen that ends the line breaks a word that goes on in a small letter: the reader
        // draws it only where it breaks the line there too.
        const bool breaksWord =
            l + 1 < p.lines.size() && last - first >= 2 && isHyphen(line[last - 1]->text) &&
            !IsBlankText(line[last - 2]->text) &&
            (isSoftHyphen(line[last - 1]->text) || startsSmall(*p.lines[l + 1]));
        for (std::size_t i = first; i < last; ++i) {
            const TextCharRecord &r = *line[i];
            // A label and its tab take the room up to the tab stop, and the reader does not
            // break the line there.
            if (l == 0 && p.labelEnd > 0 && i == p.labelEnd && !boxes.empty()) {
                boxes.back().width =
                    std::max(boxes.back().width, p.labelStop - p.leftIndent - p.firstLineIndent);
                glue = 0;
                glueCharacters = 0;
                open = true;
            }
            // A leader's dots are a tab, or have a spacing of their own that keeps them on the
            // line.
            if (l == 0 && i >= p.leaderFrom && i < p.leaderTo)
                continue;
            int count = 0;
            const double advance = writtenAdvance(r, advances, count);
            if (IsBlankText(r.text)) {
                const TextCharRecord &face = SpaceFace(line, i, advances);
                glue += &face == &r ? advance : spaceAdvance(face, advances) * count;
                glueCharacters += count;
                open = false;
                continue;
            }
            if (i + 1 == last && breaksWord && !boxes.empty()) {
                boxes.back().breakWidth = advance;
                break;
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
            }
            boxes.back().width += advance;
            boxes.back().characters += count;
            // The reader may break after a hyphen inside a word, and between two characters of
            // Chinese or Japanese text but not before a closing mark or after an opening one.
            char32_t c = 0, next = 0;
            DecodeUtf8(r.text, 0, c);
            if (i + 1 < last)
                DecodeUtf8(line[i + 1]->text, 0, next);
            if ((isHyphen(r.text) && boxes.back().characters > 1) ||
                (BreaksWithoutSpace(c) && !OpensQuoteOrBracket(c) && !ClosesClause(next)))
                open = false;
        }
        joins = isHyphen(line[last - 1]->text);
        lastText = line[last - 1]->text;
        open = false;
    }
    return boxes;
}

// The box each line starts with as the reader sets the boxes, `spacing[b]` points between the
// characters of box b (and of the white space after it); none when a word is wider than its
// line.
std::vector<std::size_t> linesSet(const std::vector<Box> &boxes, const std::vector<double> &spacing,
                                  double firstRoom, double room) {
    std::vector<std::size_t> starts;
    double width = 0; // with the spacing of every character, which the reader drops at a line end
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const Box &box = boxes[b];
        const double s = spacing[b];
        const double limit = starts.size() <= 1 ? firstRoom : room;
        const double added = box.glue + box.glueCharacters * (b > 0 ? spacing[b - 1] : s) +
                             box.width + box.characters * s;
        if (!starts.empty() && width + added + box.breakWidth - s <= limit) {
            width += added;
            continue;
        }
        starts.push_back(b);
        width = box.width + box.characters * s;
        if (width + box.breakWidth - s > (starts.size() == 1 ? firstRoom : room))
            return {};
    }
    return starts;
}

std::vector<std::size_t> linesSet(const std::vector<Box> &boxes, double spacing, double firstRoom,
                                  double room) {
    return linesSet(boxes, std::vector<double>(boxes.size(), spacing), firstRoom, room);
}

// One of the PDF's lines as boxes [first, end), its width and characters without the white
// space before its first box.
struct PdfLine {
    std::size_t first = 0, end = 0;
    double width = 0;
    int characters = 0;
};

std::vector<PdfLine> pdfLinesOf(const std::vector<Box> &boxes,
                                const std::vector<std::size_t> &starts) {
    std::vector<PdfLine> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        PdfLine line;
        line.first = starts[i];
        line.end = i + 1 < starts.size() ? starts[i + 1] : boxes.size();
        if (line.first < line.end) {
            line.width = boxes[line.first].width;
            line.characters = boxes[line.first].characters;
            for (std::size_t b = line.first + 1; b < line.end; ++b) {
                line.width += boxes[b].glue + boxes[b].width;
                line.characters += boxes[b].glueCharacters + boxes[b].characters;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// The room the line's words take at `spacing` points between characters.
double roomTaken(const PdfLine &line, const std::vector<Box> &boxes, double spacing) {
    return line.width + boxes[line.end - 1].breakWidth + spacing * std::max(line.characters - 1, 0);
}

// The room in which the next line's first word would join the line; none after the last.
double roomJoined(const PdfLine &line, const std::vector<Box> &boxes, double spacing) {
    if (line.end == boxes.size())
        return std::numeric_limits<double>::infinity();
    const Box &next = boxes[line.end];
    return line.width + next.glue + next.width + next.breakWidth +
           spacing * (line.characters + next.glueCharacters + next.characters - 1);
}

// The rooms in which the reader sets the boxes in the PDF's lines, at `spacing` points between
// characters: each line must hold its words and not the next line's first. Empty when none do.
struct Rooms {
    double least = 0;
    double most = std::numeric_limits<double>::infinity(); // less than this
};
std::optional<Rooms> roomsKeepingLines(const std::vector<Box> &boxes,
                                       const std::vector<PdfLine> &lines, double spacing,
                                       double firstLineIndent) {
    Rooms rooms;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].first >= lines[i].end)
            return std::nullopt;
        const double indent = i == 0 ? firstLineIndent : 0;
        rooms.least = std::max(rooms.least, indent + roomTaken(lines[i], boxes, spacing));
        rooms.most = std::min(rooms.most, indent + roomJoined(lines[i], boxes, spacing));
    }
    if (rooms.least >= rooms.most)
        return std::nullopt;
    return rooms;
}

// The spacing of a contents entry's dots, in whole twentieths of a point, with which the entry's
// text and its dots, as written, end before its page number; 0 where they do unspaced. Each dot
// keeps a tenth of its width at least.
int leaderSpacingTwips(const FlowParagraph &p, GlyphAdvances &advances) {
    const LineGroup &line = *p.lines.front();
    std::size_t from = p.labelEnd;
    while (from < p.leaderFrom && IsBlankText(line[from]->text))
        ++from;
    if (from >= p.leaderFrom)
        return 0;
    double x = line[from]->x;
    int count = 0;
    for (std::size_t i = from; i < p.leaderFrom; ++i) {
        // A tab takes the text to its stop, where the PDF has it.
        if (line[i]->tabBefore)
            x = std::max(x, line[i]->x);
        x += writtenAdvance(*line[i], advances, count);
    }
    double dots = 0;
    int characters = 0;
    for (std::size_t i = p.leaderFrom; i < p.leaderTo; ++i) {
        dots += writtenAdvance(*line[i], advances, count);
        characters += count;
    }
    const double room = line[p.leaderTo]->x - kSafetyPoints - x;
    if (characters == 0 || dots <= room)
        return 0;
    const double least = -0.9 * dots / characters;
    return static_cast<int>(
        std::floor(std::max((room - dots) / characters, least) * kTwipsPerPoint));
}

} // namespace

ParagraphFit FitParagraph(const FlowParagraph &p, GlyphAdvances &advances) {
    ParagraphFit fit;
    fit.rightIndent = p.rightIndent;
    if (!p.lines.empty() && p.leaderStop >= 0 && p.keepsDots)
        fit.leaderSpacingTwips = leaderSpacingTwips(p, advances);
    if (p.keepsTabs || p.lines.empty() || p.columnWidth <= 0)
        return fit;
    double pdfGlyphs = 0, glyphs = 0;
    int glyphCount = 0;
    std::vector<std::size_t> pdfStarts;
    const std::vector<Box> boxes = boxesOf(p, advances, pdfGlyphs, glyphs, glyphCount, pdfStarts);
    if (boxes.empty())
        return fit;
    const std::size_t pdfLines = pdfStarts.size();
    const std::vector<PdfLine> lines = pdfLinesOf(boxes, pdfStarts);
    const auto linesAt = [&](double rightIndent, int twips) {
        // What the written indents leave of the column, as Word reads them.
        const double room =
            p.columnWidth - std::trunc(p.leftIndent * kTwipsPerPoint) / kTwipsPerPoint -
            std::round(rightIndent * kTwipsPerPoint) / kTwipsPerPoint - kSafetyPoints;
        return linesSet(boxes, twips / kTwipsPerPoint, room - p.firstLineIndent, room);
    };
    // The reader may break the lines elsewhere than the PDF; what matters most is that it sets
    // no more of them, which would push the rest of the page down.
    const auto setsNoMore = [&](double rightIndent, int twips) {
        const std::vector<std::size_t> set = linesAt(rightIndent, twips);
        return !set.empty() && set.size() <= pdfLines;
    };
    const int mostCondense =
        static_cast<int>(std::floor(kMostCondenseEms * p.fontSize * kTwipsPerPoint));
    const int mostExpand =
        static_cast<int>(std::floor(kMostExpandEms * p.fontSize * kTwipsPerPoint));
    if (!setsNoMore(fit.rightIndent, 0)) {
        // Ragged lines take the room past the PDF's edge they need rather than be condensed,
        // which shows.
        bool kept = false;
        for (double used = 1; used < p.slack + 1 && !kept; used += 1) {
            fit.rightIndent = p.rightIndent - std::min(used, p.slack);
            kept = setsNoMore(fit.rightIndent, 0);
        }
        if (!kept) {
            // The least condensing that keeps the lines.
            fit.spacingTwips = -mostCondense;
            for (int twips = -1; twips > -mostCondense; --twips)
                if (setsNoMore(fit.rightIndent, twips)) {
                    fit.spacingTwips = twips;
                    break;
                }
        }
    } else if (pdfLines >= 2 && glyphCount > 0) {
        // Narrower fonts would take up the next lines' words, and the paragraph would grow
        // shorter than the PDF's: its letters are spaced out by what the PDF's glyphs are wider
        // than the written ones (the stretch of justified lines does not count), as far as the
        // lines keep.
        const double expand =
            std::min((pdfGlyphs - glyphs) / glyphCount, kMostExpandEms * p.fontSize);
        for (int twips = static_cast<int>(std::floor(std::max(expand, 0.0) * kTwipsPerPoint));
             twips > 0; --twips)
            if (setsNoMore(fit.rightIndent, twips)) {
                fit.spacingTwips = twips;
                break;
            }
    }
    // Lines that end where the PDF's do keep the page's look. Where the reader would break
    // them elsewhere, the spacing nearest this, within what does not show, with which a room
    // near the PDF's sets them so is taken, and that room.
    if (pdfLines < 2 || linesAt(fit.rightIndent, fit.spacingTwips) == pdfStarts)
        return fit;
    const double leftIndent = std::trunc(p.leftIndent * kTwipsPerPoint) / kTwipsPerPoint;
    const double pdfRoom = p.columnWidth - leftIndent - p.rightIndent;
    const double leastRoom = pdfRoom - kMostNarrowerRoom;
    const double mostRoom = pdfRoom + std::max(p.slack, kSafetyPoints);
    for (int step = 0; step <= mostCondense + mostExpand; ++step)
        for (const int twips : {fit.spacingTwips - step, fit.spacingTwips + step}) {
            if (twips < -mostCondense || twips > mostExpand ||
                (step == 0 && twips > fit.spacingTwips))
                continue;
            const std::optional<Rooms> rooms =
                roomsKeepingLines(boxes, lines, twips / kTwipsPerPoint, p.firstLineIndent);
            if (!rooms)
                continue;
            // Kept free on both sides against the reader's rounding, as far as the rooms allow.
            const double margin = std::min(kSafetyPoints, (rooms->most - rooms->least) / 3);
            const double least = std::max(rooms->least + margin, leastRoom);
            const double most = std::min(rooms->most - margin, mostRoom);
            if (least > most)
                continue;
            const double room = std::clamp(pdfRoom, least, most);
            const double rightIndent =
                std::round((p.columnWidth - leftIndent - room) * kTwipsPerPoint) / kTwipsPerPoint;
            const double written = p.columnWidth - leftIndent - rightIndent;
            if (written < rooms->least + margin / 2 || written > rooms->most - margin / 2)
                continue;
            fit.spacingTwips = twips;
            fit.rightIndent = rightIndent;
            return fit;
        }
    // No spacing sets them all so (a typesetter that squeezes its spaces): the one that starts
    // the most lines where the PDF's start, in no more lines, is taken.
    const auto sharedStarts = [&](const std::vector<std::size_t> &set) {
        if (set.empty() || set.size() > pdfLines)
            return std::size_t{0};
        std::vector<std::size_t> shared;
        std::set_intersection(set.begin(), set.end(), pdfStarts.begin(), pdfStarts.end(),
                              std::back_inserter(shared));
        return shared.size();
    };
    std::size_t most = sharedStarts(linesAt(fit.rightIndent, fit.spacingTwips));
    const ParagraphFit counted = fit;
    for (int step = 1; step <= mostCondense + mostExpand; ++step)
        for (const int twips : {counted.spacingTwips - step, counted.spacingTwips + step}) {
            if (twips < -mostCondense || twips > mostExpand)
                continue;
            const std::size_t shared = sharedStarts(linesAt(counted.rightIndent, twips));
            if (shared > most) {
                most = shared;
                fit.spacingTwips = twips;
            }
        }
    if (most == pdfLines)
        return fit;
    // Still some lines would break elsewhere: a typesetter squeezed their spaces. Those lines
    // get a spacing of their own, the one nearest the paragraph's with which each holds its
    // words and not the next line's first.
    const double room =
        p.columnWidth - leftIndent - std::round(fit.rightIndent * kTwipsPerPoint) / kTwipsPerPoint;
    std::vector<int> lineTwips(pdfLines, fit.spacingTwips);
    for (std::size_t i = 0; i < pdfLines; ++i) {
        const PdfLine &line = lines[i];
        if (line.first >= line.end)
            continue;
        const double lineRoom = room - (i == 0 ? p.firstLineIndent : 0);
        const auto keeps = [&](int twips) {
            const double spacing = twips / kTwipsPerPoint;
            return roomTaken(line, boxes, spacing) <= lineRoom - kSafetyPoints &&
                   roomJoined(line, boxes, spacing) > lineRoom + kPullMargin;
        };
        // The line before's spacing where it serves, then the paragraph's: fewer runs.
        if (i > 0 && keeps(lineTwips[i - 1])) {
            lineTwips[i] = lineTwips[i - 1];
            continue;
        }
        if (keeps(fit.spacingTwips))
            continue;
        for (int step = 1; step <= mostCondense + mostExpand; ++step) {
            const int lower = fit.spacingTwips - step, higher = fit.spacingTwips + step;
            if (lower >= -mostCondense && keeps(lower)) {
                lineTwips[i] = lower;
                break;
            }
            if (higher <= mostExpand && keeps(higher)) {
                lineTwips[i] = higher;
                break;
            }
        }
    }
    std::vector<double> spacing(boxes.size());
    for (std::size_t i = 0; i < pdfLines; ++i)
        for (std::size_t b = lines[i].first; b < lines[i].end; ++b)
            spacing[b] = lineTwips[i] / kTwipsPerPoint;
    const double safeRoom = room - kSafetyPoints;
    if (sharedStarts(linesSet(boxes, spacing, safeRoom - p.firstLineIndent, safeRoom)) <= most)
        return fit;
    // Written by the PDF's lines, blank ones taking the spacing of the line before.
    fit.lineSpacingTwips.assign(p.lines.size(), fit.spacingTwips);
    std::size_t shown = 0;
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        const bool visible =
            std::any_of(p.lines[l]->begin(), p.lines[l]->end(),
                        [](const TextCharRecord *r) { return !IsBlankText(r->text); });
        if (visible && shown < pdfLines)
            fit.lineSpacingTwips[l] = lineTwips[shown++];
        else if (l > 0)
            fit.lineSpacingTwips[l] = fit.lineSpacingTwips[l - 1];
    }
    return fit;
}

int FlowWidthPercent(const TextCharRecord &r) {
    // Within this many percent of upright type, the difference does not show.
    constexpr int kLeastShownPercent = 3;
    // Text that does not show (a scan's recognised words, each fitted to its picture) keeps
    // upright type, and its runs stay whole.
    if (r.invisible)
        return 100;
    const int percent = WholePercent(GlyphWidthScale(r));
    return std::abs(percent - 100) < kLeastShownPercent ? 100 : percent;
}

} // namespace quillmark
