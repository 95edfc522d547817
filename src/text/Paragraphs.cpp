#include "text/Paragraphs.h"

#include "text/ListLabels.h"
#include "text/TextUtil.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quillmark {

namespace {

// Edges closer than this are the same edge, in points.
constexpr double kSameEdge = 1.5;
// A line's pitch may differ from its paragraph's by this share and still belong to it.
constexpr double kPitchTolerance = 0.15;
// Baselines further apart than this many font sizes are never one paragraph.
constexpr double kMostPitchEms = 1.8;
// A first line may be indented (or hang out) by up to this many font sizes.
constexpr double kMostIndentEms = 6.0;
// A line ends "full" when it reaches this close to the column's text edge: at most this share of
// the column's text width, and never less than two font sizes.
constexpr double kFullLineShare = 0.12;
// The longest first word read for a bullet, in bytes.
constexpr std::size_t kLongestMarker = 8;
// A space is about this many font sizes wide.
constexpr double kSpaceEms = 0.25;
// How far the lines of a justified paragraph may end short of its widest, in font sizes.
constexpr double kHangingEms = 0.2;
// Lines of a block that end at one edge, at least (and two thirds of them), for it to be their
// text's edge, the words they hold, and the share of the column's text width they are wide.
constexpr std::size_t kLeastLinesAtEdge = 3;
constexpr std::size_t kLeastWordsAtEdge = 5; // on average
constexpr double kLeastMeasureShare = 1.0 / 3;
// Room past the PDF's right edge for a paragraph's lines, as a share of their width.
constexpr double kRightRoomShare = 0.04;
// A centred line this share of the column's text width wide is full.
constexpr double kFullCentredShare = 0.85;
// Sizes within this share are one size.
constexpr double kSameSizeShare = 0.08;
// A line of at least this many letters whose advances differ by no more than this share is set
// in a fixed-pitch face.
constexpr std::size_t kLeastPitchLetters = 5;
constexpr double kSamePitchShare = 1.02;
// Lines at least this share of the column's text wide that end together set a paragraph's own
// right edge.
constexpr double kOwnMeasureShare = 0.5;
// A column's step between full lines counts where it comes up this many times.
constexpr std::size_t kLeastPitchSteps = 3;
// A line shares its neighbour's size when this share of its letters have it.
constexpr double kSharedSizeShare = 0.3;
// A heading is at least this much larger than the running text, or bold at its size.
constexpr double kHeadingShare = 1.15;
constexpr double kLevelOneShare = 1.6;
constexpr double kLevelTwoShare = 1.3;
// A bold line of the running text's size counts as a heading up to this many characters.
constexpr std::size_t kMostBoldHeadingCharacters = 60;

// A list's label is set apart from its text by a tab where the gap after it is this many font
// sizes wide at least, and this much wider than the line's other gaps between words (in
// justified lines they all stretch alike).
constexpr double kLeastLabelGapEms = 0.4;
constexpr double kLabelGapShare = 1.35;

struct LineFacts {
    const LineGroup *line = nullptr;
    double left = 0, right = 0, base = 0, size = 0;
    double inkRight = 0; // without a space after its last word
    bool bold = false;
    bool tabs = false;
    bool leader = false;        // holds a dot leader, as an entry of a contents page does
    std::size_t labelEnd = 0;   // where a label's text starts (0: no label)
    bool item = false;          // starts with an item's marker and a tab after it
    double itemText = 0;        // where the tab sets the item's text
    std::size_t characters = 0; // visible ones
    double blockRight = 0;      // where the lines of its block end, where they share an edge
    double firstWord = 0;       // how wide its first word is
    std::string firstText;      // and what it reads
    std::size_t words = 0;
    std::map<double, std::size_t> sizes; // visible characters by font size
    bool fixedPitch = false;             // its letters all advance alike: a listing's line
    std::size_t letters = 0;             // visible characters that are letters
};

// Whether the character is a letter of some script: not a digit, punctuation, an arrow or a
// mathematical sign.
bool isLetter(const std::string &text) {
    char32_t c = 0;
    if (DecodeUtf8(text, 0, c) == 0)
        return false;
    return c < 0x80 ? std::isalpha(static_cast<int>(c)) != 0 : !(c >= 0x2000 && c <= 0x2BFF);
}

// The key counted most often and its count, the smallest such key on a tie; {Key(), 0} when
// nothing was counted.
template <typename Key>
std::pair<Key, std::size_t> commonest(const std::map<Key, std::size_t> &counts) {
    std::pair<Key, std::size_t> best{Key(), 0};
    for (const auto &[key, n] : counts)
        if (n > best.second)
            best = {key, n};
    return best;
}

// Dots in a row (spaced or not) that lead the eye to a page number.
constexpr int kLeaderDots = 4;

bool isLeaderDot(const std::string &text) {
    return text == "." || text == "\u00B7" || text == "\u2026" || text == "\u2024";
}

// Where the line starts and where it ends, with the space many producers set after its last
// word: blanks the PDF sets before its text, as spreadsheets pad figures to a column's right
// edge, do not move the line's left edge.
std::pair<double, double> visibleExtent(const LineGroup &line) {
    const TextCharRecord &head = *line.front();
    const double right = head.x + std::max(head.lineWidth, 0.0);
    for (const TextCharRecord *r : line)
        if (!IsBlankText(r->text))
            return {std::min(r->x, right), right};
    return {head.x, right};
}

// Where the line's ink ends, short of its `right` end: without that space, which the reader does
// not draw at a line's end, so an edge set from it would stand a space off the PDF's.
double inkRightOf(const LineGroup &line, double right) {
    const auto last = std::find_if(line.rbegin(), line.rend(),
                                   [](const TextCharRecord *r) { return !IsBlankText(r->text); });
    return last == line.rend() ? right
                               : std::min(right, std::max((*last)->x, (*last)->x + (*last)->width));
}

// Where the line's ink starts and ends.
std::pair<double, double> inkExtent(const LineGroup &line) {
    const auto [left, right] = visibleExtent(line);
    const double ink = inkRightOf(line, right);
    return {std::min(left, ink), ink};
}

// Where a list's label or a heading's number opens the line and a tab, or a gap wider than its
// spaces, sets its text apart: the index of the text's first character, or 0.
std::size_t labelEndOf(const LineGroup &line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlankText(line[i]->text))
        ++i;
    if (i == line.size())
        return 0;
    const double size = line[i]->fontSize;
    std::string label;
    double right = -1e9;
    for (; i < line.size() && !IsBlankText(line[i]->text) && (label.empty() || !line[i]->tabBefore);
         ++i) {
        label += line[i]->text;
        right = std::max(right, std::max(line[i]->x, line[i]->x + line[i]->width));
    }
    std::size_t text = i;
    while (text < line.size() && IsBlankText(line[text]->text))
        ++text;
    const bool tab = text < line.size() && line[text]->tabBefore;
    if ((text == i && !tab) || text == line.size() || label.size() > kLongestMarker ||
        !(IsBullet(label) || IsListLabel(label)))
        return 0;
    // A tab sets the text apart whatever the gap.
    if (tab)
        return text;
    const double gap = line[text]->x - right;
    if (gap < kLeastLabelGapEms * size)
        return 0;
    std::vector<double> gaps; // between the words after it
    double last = right;
    bool blank = false;
    for (std::size_t k = text; k < line.size(); ++k) {
        const TextCharRecord &r = *line[k];
        if (IsBlankText(r.text)) {
            blank = true;
            continue;
        }
        if (blank && k > text)
            gaps.push_back(r.x - last);
        blank = false;
        last = std::max(r.x, r.x + r.width);
    }
    if (!gaps.empty()) {
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        if (gap < kLabelGapShare * gaps[gaps.size() / 2])
            return 0;
    }
    return text;
}

// The visible text of the line before record `end`.
std::string markerOf(const LineGroup &line, std::size_t end) {
    std::string text;
    for (std::size_t i = 0; i < end; ++i)
        if (!IsBlankText(line[i]->text))
            text += line[i]->text;
    return text;
}

LineFacts factsOf(const LineGroup &line) {
    LineFacts f;
    f.line = &line;
    const TextCharRecord &head = *line.front();
    std::tie(f.left, f.right) = visibleExtent(line);
    f.inkRight = inkRightOf(line, f.right);
    f.base = LineBaseline(head);
    // A tab after an item's marker only is the marker's: the item's lines still run on.
    const std::size_t label = f.labelEnd = labelEndOf(line);
    f.item = label > 0 && line[label]->tabBefore && IsItemMarker(markerOf(line, label));
    f.itemText = f.item ? line[label]->x : 0;
    f.tabs = head.tabCount > 0 && !(head.tabCount == 1 && f.item);
    std::map<double, std::size_t> &sizes = f.sizes;
    std::size_t bold = 0;
    double narrowest = INFINITY, widest = 0; // advances of its visible letters
    int dots = 0;
    bool inFirstWord = true;
    const TextCharRecord *previous = nullptr;
    for (const TextCharRecord *r : line) {
        const TextCharRecord *before = previous;
        previous = r;
        if (IsBlankText(r->text)) {
            inFirstWord = f.characters == 0;
            continue;
        }
        if (inFirstWord) {
            f.firstWord = std::max(f.firstWord, std::max(r->x, r->x + r->width) - f.left);
            if (f.firstText.size() < kLongestMarker)
                f.firstText += r->text;
            // Chinese, Japanese and Korean lines break after any character: it is a word.
            char32_t c = 0;
            if (DecodeUtf8(r->text, 0, c) > 0 && IsSquareScript(c))
                inFirstWord = false;
        }
        if (!before || IsBlankText(before->text))
            ++f.words;
        dots = isLeaderDot(r->text) ? dots + (r->text == "\u2026" ? 3 : 1) : 0;
        f.leader = f.leader || dots >= kLeaderDots;
        ++f.characters;
        f.letters += isLetter(r->text) ? 1 : 0;
        narrowest = std::min(narrowest, std::fabs(r->width));
        widest = std::max(widest, std::fabs(r->width));
        ++sizes[std::round(r->fontSize * 2) / 2];
        bold += r->bold ? 1 : 0;
    }
    const auto [size, count] = commonest(sizes);
    f.size = count > 0 ? size : head.fontSize;
    f.bold = f.characters > 0 && bold * 2 > f.characters;
    f.fixedPitch = f.characters >= kLeastPitchLetters && widest <= narrowest * kSamePitchShare;
    return f;
}

bool sameSize(double a, double b) {
    return std::fabs(a - b) <= kSameSizeShare * std::max(a, b);
}

// Whether two lines are set in one size: the size most of their letters have, or one that a
// good share of the other's letters have (a short line mostly of code set smaller than its text).
bool sameSize(const LineFacts &a, const LineFacts &b) {
    const auto shareAt = [](const LineFacts &line, double size) {
        std::size_t count = 0;
        for (const auto &[s, n] : line.sizes)
            count += sameSize(s, size) ? n : 0;
        return line.characters ? static_cast<double>(count) / line.characters : 0.0;
    };
    return sameSize(a.size, b.size) || shareAt(a, b.size) >= kSharedSizeShare ||
           shareAt(b, a.size) >= kSharedSizeShare;
}

struct ColumnEdges {
    double columnLeft = 0, columnRight = 0; // the Word column
    double textLeft = 0, textRight = 0;     // where its lines start and end at most
    double pageRight = 0;
    double fullLinePitch = 0; // the commonest step between two full lines, 0 when none stands out
};

// The furthest step between two lines of one paragraph: a little more than the column's step
// between full lines where that is wider than usual (text set double-spaced).
double mostPitch(const ColumnEdges &edges, double size) {
    return std::max(kMostPitchEms * size, (1 + kPitchTolerance) * edges.fullLinePitch);
}

// Whether `cur` goes on the paragraph whose lines are `para`.
bool continues(const std::vector<LineFacts> &para, const LineFacts &cur, const ColumnEdges &edges) {
    const LineFacts &prev = para.back();
    const LineFacts &first = para.front();
    if (prev.tabs || cur.tabs || prev.leader || cur.leader || prev.characters == 0 ||
        cur.characters == 0)
        return false;
    if (!sameSize(cur, first) || cur.bold != first.bold)
        return false;
    const double gap = cur.base - prev.base;
    if (gap < 0.5 * cur.size || gap > mostPitch(edges, std::max(cur.size, prev.size)))
        return false;
    if (para.size() >= 2) {
        const double pitch = (prev.base - first.base) / static_cast<double>(para.size() - 1);
        if (std::fabs(gap - pitch) > std::max(1.0, kPitchTolerance * pitch))
            return false;
    }
    const double centrePrev = (prev.left + prev.right) / 2, centreCur = (cur.left + cur.right) / 2;
    // Lines that start alike read as a block, not as centred ones (an indented abstract).
    const bool sameLeft = std::fabs(prev.left - cur.left) <= kSameEdge;
    // The line before may be full: the last line of a centred paragraph under it.
    const double width = edges.textRight - edges.textLeft;
    const bool prevFull = prev.right - prev.left >= kFullCentredShare * width;
    const bool centred = !sameLeft && std::fabs(centrePrev - centreCur) <= 2 * kSameEdge &&
                         (prev.left > edges.textLeft + 2 * cur.size || prevFull) &&
                         cur.left > edges.textLeft + 2 * cur.size;
    // Centred lines go on one paragraph only where the first of them is full: lines broken short
    // by hand (a title, names and addresses) keep their breaks.
    if (centred)
        return prevFull;
    double textRight = std::min(edges.textRight, prev.blockRight);
    const double fullTolerance =
        std::max(2 * cur.size, kFullLineShare * (textRight - edges.textLeft));
    // A paragraph set narrower than its column (a quotation indented on both sides) ends its
    // lines at an edge of its own: wide lines of prose (mostly letters: no displayed formulas)
    // that end together short of the column's.
    const auto wide = [&](const LineFacts &f) {
        return f.right - f.left >= kOwnMeasureShare * (edges.textRight - edges.textLeft) &&
               f.words >= kLeastWordsAtEdge && 2 * f.letters >= f.characters;
    };
    const bool ownEdge =
        prev.right < textRight - fullTolerance && wide(prev) && cur.labelEnd == 0 &&
        (para.size() == 1 ? wide(cur) && std::fabs(cur.right - prev.right) <= kSameEdge
                          : std::all_of(para.begin(), para.end(), [&](const LineFacts &f) {
                                return std::fabs(f.right - prev.right) <= kSameEdge;
                            }));
    if (ownEdge)
        textRight = prev.right;
    // Ragged, such a paragraph keeps its lines at an indent of their own instead: where wide
    // lines start together right of the column's text, the widest of them is its edge.
    const auto atIndent = [&](const LineFacts &f) {
        return wide(f) && std::fabs(f.left - prev.left) <= kSameEdge;
    };
    if (!ownEdge && cur.labelEnd == 0 && prev.left > edges.textLeft + 2 * cur.size &&
        std::fabs(cur.left - prev.left) <= kSameEdge &&
        (para.size() == 1 ? atIndent(cur) : std::all_of(para.begin(), para.end(), atIndent))) {
        double widest = para.size() == 1 ? cur.right : 0;
        for (const LineFacts &f : para)
            widest = std::max(widest, f.right);
        textRight = std::min(textRight, widest);
    }
    // A line broken by the width of its text leaves no room for the next line's first word; one
    // that does was broken by hand (a list's items, an address). A line short of the edge by
    // more than a little reads as broken by hand unless that word is long and the next line
    // starts no further right (narrow columns); a listing's lines are broken by hand.
    const bool roomForNextWord =
        prev.right + kSpaceEms * cur.size + cur.firstWord <= textRight - kSameEdge;
    if (prev.right < textRight - fullTolerance &&
        (roomForNextWord || prev.fixedPitch || cur.left > prev.left + kSameEdge))
        return false;
    // The next item of a bulleted list, or of one whose markers a tab sets apart, starts a
    // paragraph of its own.
    if (IsBullet(cur.firstText) || cur.item)
        return false;
    if (roomForNextWord)
        return false;
    // An item's lines wrap under its text, after the marker.
    if (para.size() == 1 && prev.item)
        return std::fabs(cur.left - prev.itemText) <= kSameEdge;
    if (para.size() == 1)
        return std::fabs(cur.left - prev.left) <= kMostIndentEms * cur.size;
    return std::fabs(cur.left - para[1].left) <= kSameEdge;
}

// The longest page number a dot leader leads to, in bytes.
constexpr std::size_t kLongestPageNumber = 8;

// Where the line ends in dots leading to a page number: the dots and the blanks around them are
// records [from, to), the number those from `to` on; `spaced` where blanks part the dots. False
// for a line without such an end.
bool leaderOf(const LineGroup &line, std::size_t &from, std::size_t &to, bool &spaced) {
    std::size_t end = line.size();
    while (end > 0 && IsBlankText(line[end - 1]->text))
        --end;
    std::size_t number = end;
    std::string text;
    while (number > 0 && !IsBlankText(line[number - 1]->text) &&
           !isLeaderDot(line[number - 1]->text))
        text.insert(0, line[--number]->text);
    if (number == end || text.size() > kLongestPageNumber)
        return false;
    std::size_t first = number;
    int dots = 0;
    while (first > 0 &&
           (IsBlankText(line[first - 1]->text) || isLeaderDot(line[first - 1]->text))) {
        --first;
        dots += line[first]->text == "\u2026" ? 3 : isLeaderDot(line[first]->text) ? 1 : 0;
    }
    // The entry's own text comes before its dots.
    if (dots < kLeaderDots || first == 0)
        return false;
    from = first;
    to = number;
    std::size_t firstDot = first, lastDot = number;
    while (IsBlankText(line[firstDot]->text))
        ++firstDot;
    while (IsBlankText(line[lastDot - 1]->text))
        --lastDot;
    spaced = std::any_of(line.begin() + static_cast<std::ptrdiff_t>(firstDot),
                         line.begin() + static_cast<std::ptrdiff_t>(lastDot),
                         [](const TextCharRecord *r) { return IsBlankText(r->text); });
    return true;
}

// The right edge that most of the paragraph's lines but its last end at: the middle one.
double sharedRight(const std::vector<LineFacts> &lines) {
    std::vector<double> rights;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        rights.push_back(lines[i].inkRight);
    std::sort(rights.begin(), rights.end());
    return rights[rights.size() / 2];
}

FlowParagraph finish(const std::vector<LineFacts> &lines, const ColumnEdges &edges,
                     double bodySize) {
    FlowParagraph p;
    for (const LineFacts &f : lines)
        p.lines.push_back(f.line);
    const LineFacts &first = lines.front();
    p.fontSize = first.size;
    p.keepsTabs = first.tabs;
    p.columnWidth = edges.columnRight - edges.columnLeft;
    double minLeft = first.left, maxRight = first.right, maxInk = first.inkRight;
    for (const LineFacts &f : lines) {
        minLeft = std::min(minLeft, f.left);
        maxRight = std::max(maxRight, f.right);
        maxInk = std::max(maxInk, f.inkRight);
    }
    const std::size_t n = lines.size();
    if (n >= 2) {
        p.pitch = (lines.back().base - first.base) / static_cast<double>(n - 1);
        p.leftIndent = lines[1].left - edges.columnLeft;
        p.firstLineIndent = first.left - lines[1].left;
    } else {
        const TextCharRecord &head = *first.line->front();
        p.pitch = LineBaseline(head) - head.lineTop2;
        p.leftIndent = first.left - edges.columnLeft;
    }

    bool rightsEqual = true, leftsEqual = true, centresEqual = true, bodyFull = true;
    const double centre = (first.left + first.right) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const LineFacts &f = lines[i];
        rightsEqual = rightsEqual && std::fabs(f.right - maxRight) <= kSameEdge;
        leftsEqual = leftsEqual && (i == 0 || std::fabs(f.left - lines[1].left) <= kSameEdge);
        centresEqual = centresEqual && std::fabs((f.left + f.right) / 2 - centre) <= 2 * kSameEdge;
        // A typesetter may hang a line's closing hyphen or stop a little into the margin.
        if (i + 1 < n)
            bodyFull = bodyFull && maxRight - f.right <= std::max(kSameEdge, kHangingEms * f.size);
    }
    const double textCentre = (edges.textLeft + edges.textRight) / 2;
    const bool indentedFromText = minLeft > edges.textLeft + 2 * first.size;
    if (n >= 2 && centresEqual && !leftsEqual) {
        p.alignment = ParagraphAlignment::Centre;
    } else if (n >= 2 && rightsEqual && !leftsEqual) {
        p.alignment = ParagraphAlignment::Right;
    } else if (n >= 2 && bodyFull && leftsEqual) {
        p.alignment = ParagraphAlignment::Justified;
    } else if (n == 1 && indentedFromText && std::fabs(centre - textCentre) <= 2 * kSameEdge) {
        p.alignment = ParagraphAlignment::Centre;
    } else if (n == 1 && indentedFromText &&
               std::fabs(first.right - edges.textRight) <= kSameEdge) {
        p.alignment = ParagraphAlignment::Right;
    }

    // Centred and right-aligned text keeps its centre or right edge. A line of its own gets room
    // past the PDF's right edge: a stand-in font may be a little wider, and the line would wrap
    // and push everything below it down. The lines of a longer paragraph end where the PDF's do,
    // or the reader would take up words of the next lines and set it shorter; where it would set
    // more lines than the PDF, ragged lines may take that room (slack) and justified ones, which
    // the reader stretches to the edge, are condensed.
    const double room = std::max(first.size, kRightRoomShare * (maxRight - minLeft));
    switch (p.alignment) {
    case ParagraphAlignment::Centre: {
        const double room = std::max(
            0.0, std::min({minLeft - edges.columnLeft, edges.columnRight - maxInk, first.size}));
        p.leftIndent = minLeft - edges.columnLeft - room;
        p.firstLineIndent = 0;
        p.rightIndent = edges.columnRight - maxInk - room;
        break;
    }
    case ParagraphAlignment::Right:
        p.leftIndent = std::max(0.0, edges.textLeft - edges.columnLeft);
        p.firstLineIndent = 0;
        p.rightIndent = edges.columnRight - maxInk;
        break;
    case ParagraphAlignment::Justified:
        // Set to the edge most of its full lines share: a typesetter that hangs hyphens and
        // stops into the margin ends some lines past it, which the reader cannot, and the
        // stretch of every other line would move its words that far.
        p.rightIndent =
            edges.columnRight - (n >= 3 ? sharedRight(lines) : maxInk) - (n == 1 ? 2 * room : 0);
        break;
    case ParagraphAlignment::Left:
        p.rightIndent = edges.columnRight - maxInk - (n == 1 ? 2 * room : 0);
        p.slack = n == 1 ? 0 : room;
        break;
    }

    // A label's text starts at a tab stop. A line of its own hangs there, as a list's item
    // does, so that text added to it lines up under its first word.
    const bool fromLeft =
        p.alignment == ParagraphAlignment::Left || p.alignment == ParagraphAlignment::Justified;
    if (const std::size_t end = fromLeft && !p.keepsTabs ? first.labelEnd : 0; end > 0) {
        const double textLeft = (*first.line)[end]->x;
        p.labelEnd = end;
        p.labelStop = textLeft - edges.columnLeft;
        if (n == 1) {
            p.leftIndent = p.labelStop;
            p.firstLineIndent = first.left - textLeft;
        }
    }

    // A contents entry's page number stands at a right tab stop where it ends, and keeps its
    // place whatever the fonts' widths; a word processor's row of dots is the tab's leader.
    std::size_t from = 0, to = 0;
    if (bool spaced = false; n == 1 && first.leader && leaderOf(*first.line, from, to, spaced)) {
        p.leaderFrom = from;
        p.leaderTo = to;
        p.leaderStop = first.right - edges.columnLeft;
        p.keepsDots = spaced;
    }

    // A line set at tab stops may run on to the page's edge: wrapped, its cells would fall
    // under one another.
    if (p.keepsTabs)
        p.rightIndent = std::min(p.rightIndent, edges.columnRight - edges.pageRight);

    if (bodySize > 0 && n <= 2 && !p.keepsTabs) {
        const double ratio = p.fontSize / bodySize;
        if (ratio >= kHeadingShare)
            p.headingLevel = ratio >= kLevelOneShare ? 1 : ratio >= kLevelTwoShare ? 2 : 3;
        else if (n == 1 && first.bold && ratio >= 1 - kSameSizeShare &&
                 first.characters <= kMostBoldHeadingCharacters)
            p.headingLevel = 3;
    }
    return p;
}

ColumnEdges edgesOf(const TextSection &section, const std::vector<LineFacts> &lines) {
    ColumnEdges edges;
    const TextCharRecord &sectionHead = *section.columns.front().front()->front();
    const TextCharRecord &columnHead = *lines.front().line->front();
    edges.columnLeft = columnHead.columnLeft;
    const int count = std::clamp(sectionHead.columnCount, 1, kMaxColumns);
    int index = 0;
    for (int i = 1; i < count && columnHead.columnLeft != 0; ++i)
        if (sectionHead.columnLefts[static_cast<std::size_t>(i)] == columnHead.columnLeft)
            index = i;
    const double width = sectionHead.columnWidths[static_cast<std::size_t>(index)];
    edges.pageRight = std::max(sectionHead.pageWidth, 0.0);
    edges.columnRight = edges.columnLeft + (width > 0 ? width : edges.pageRight);
    edges.textLeft = 1e9;
    edges.textRight = -1e9;
    for (const LineFacts &f : lines) {
        edges.textLeft = std::min(edges.textLeft, f.left);
        edges.textRight = std::max(edges.textRight, f.right);
    }
    return edges;
}

// Whether `cur` may follow `prev` in a paragraph by their sizes and the step between them.
bool closeEnough(const LineFacts &prev, const LineFacts &cur, const ColumnEdges &edges) {
    const double gap = cur.base - prev.base;
    return sameSize(cur, prev) && gap >= 0.5 * cur.size &&
           gap <= mostPitch(edges, std::max(cur.size, prev.size));
}

// The step between full lines (of one size, starting and ending at the text's edges) that
// comes up most often, where it does at least a few times; 0 otherwise.
double fullLinePitchOf(const std::vector<LineFacts> &lines, const ColumnEdges &edges) {
    std::map<long, std::size_t> steps; // half points
    const double width = edges.textRight - edges.textLeft;
    // Full lines of prose, as wide as most of the column: a few short lines alone in a region
    // end at its edge too.
    const auto full = [&](const LineFacts &f) {
        return f.right >= edges.textRight - std::max(2 * f.size, kFullLineShare * width) &&
               f.left <= edges.textLeft + kMostIndentEms * f.size &&
               f.right - f.left >= kLeastMeasureShare * (edges.columnRight - edges.columnLeft) &&
               f.words >= kLeastWordsAtEdge;
    };
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (full(lines[i - 1]) && full(lines[i]) && sameSize(lines[i - 1], lines[i]))
            ++steps[std::lround(2 * (lines[i].base - lines[i - 1].base))];
    const auto [best, count] = commonest(steps);
    return count >= kLeastPitchSteps ? best / 2.0 : 0;
}

// Sets each line's block edge. A block is a run of lines close enough to be one text; where
// several of them end at one edge (a justified text beside a picture), that edge is where its
// lines are full, not the column's, which a line elsewhere in the column (a running head) may
// set further out.
void setBlockEdges(std::vector<LineFacts> &lines, const ColumnEdges &edges) {
    const double textLeft = edges.textLeft, textRight = edges.textRight;
    for (std::size_t begin = 0; begin < lines.size();) {
        std::size_t end = begin + 1;
        while (end < lines.size() && closeEnough(lines[end - 1], lines[end], edges))
            ++end;
        // The edge most of its lines but the last end at; a line a little past it (a
        // hanging hyphen) still ends there.
        std::size_t atEdge = 0;
        double right = 0;
        for (std::size_t i = begin; i + 1 < end; ++i) {
            std::size_t count = 0;
            double reach = lines[i].right;
            for (std::size_t k = begin; k + 1 < end; ++k)
                if (std::fabs(lines[k].right - lines[i].right) <= kSameEdge) {
                    ++count;
                    reach = std::max(reach, lines[k].right);
                }
            if (count > atEdge || (count == atEdge && reach > right)) {
                atEdge = count;
                right = reach;
            }
        }
        // Short lines ending alike (list items, names, places) are no measure their text is
        // set to: the lines at the edge are wide and hold a few words each.
        double narrowest = 1e9;
        std::size_t words = 0;
        for (std::size_t i = begin; i + 1 < end; ++i)
            if (std::fabs(lines[i].right - right) <= kSameEdge) {
                narrowest = std::min(narrowest, lines[i].right - lines[i].left);
                words += lines[i].words;
            }
        const bool measure = atEdge >= kLeastLinesAtEdge && 3 * atEdge >= 2 * (end - begin - 1) &&
                             words >= kLeastWordsAtEdge * atEdge &&
                             narrowest >= kLeastMeasureShare * (textRight - textLeft);
        const double edge = measure ? right : textRight;
        for (std::size_t i = begin; i < end; ++i)
            lines[i].blockRight = edge;
        begin = end;
    }
}

ColumnParagraphs paragraphsOf(std::vector<LineFacts> lines, ColumnEdges edges, double bodySize) {
    ColumnParagraphs paragraphs;
    edges.fullLinePitch = fullLinePitchOf(lines, edges);
    setBlockEdges(lines, edges);
    std::vector<LineFacts> current;
    for (const LineFacts &facts : lines) {
        if (!current.empty() && !continues(current, facts, edges)) {
            paragraphs.push_back(finish(current, edges, bodySize));
            current.clear();
        }
        current.push_back(facts);
    }
    if (!current.empty())
        paragraphs.push_back(finish(current, edges, bodySize));
    return paragraphs;
}

} // namespace

ColumnParagraphs BuildCellParagraphs(const LineList &lines, double left, double right) {
    std::vector<LineFacts> facts;
    for (const LineGroup &line : lines)
        if (!line.empty())
            facts.push_back(factsOf(line));
    if (facts.empty())
        return {};
    ColumnEdges edges;
    edges.columnLeft = left;
    edges.columnRight = right;
    edges.pageRight = right;
    edges.textLeft = 1e9;
    edges.textRight = -1e9;
    for (const LineFacts &f : facts) {
        edges.textLeft = std::min(edges.textLeft, f.left);
        edges.textRight = std::max(edges.textRight, f.right);
    }
    ColumnParagraphs paragraphs = paragraphsOf(facts, edges, 0);
    // Text that hugs the cell's right edge, or sits in its middle, keeps that place; other text
    // starts where the PDF has it and may use the cell's width to its right edge, so that a wider
    // stand-in font does not wrap it.
    for (FlowParagraph &p : paragraphs) {
        double minLeft = 1e9, maxRight = -1e9;
        for (const LineGroup *line : p.lines) {
            const auto [lineLeft, lineRight] = inkExtent(*line);
            minLeft = std::min(minLeft, lineLeft);
            maxRight = std::max(maxRight, lineRight);
        }
        const double leftGap = std::max(minLeft - left, 0.0);
        const double rightGap = std::max(right - maxRight, 0.0);
        const double size = std::max(p.fontSize, 1.0);
        // Lines set to both edges keep them, and so their breaks.
        if (p.alignment == ParagraphAlignment::Justified && p.lines.size() >= 2) {
            p.leftIndent = std::max(p.leftIndent, 0.0);
            p.firstLineIndent = std::max(p.firstLineIndent, -p.leftIndent);
            continue;
        }
        if (std::fabs(leftGap - rightGap) <= std::max(kSameEdge, 0.1 * (leftGap + rightGap)) &&
            leftGap > size) {
            // Indented on one side by what the gaps differ, so the text keeps its centre.
            p.alignment = ParagraphAlignment::Centre;
            p.leftIndent = std::max(leftGap - rightGap, 0.0);
            p.rightIndent = std::max(rightGap - leftGap, 0.0);
            p.firstLineIndent = 0;
        } else if (rightGap < 0.5 * leftGap && leftGap > size) {
            p.alignment = ParagraphAlignment::Right;
            // Lines broken short keep their breaks: the paragraph is no wider than its widest
            // line and a font size of room.
            p.leftIndent = p.lines.size() >= 2 ? std::max(leftGap - size, 0.0) : 0;
            p.firstLineIndent = 0;
            p.rightIndent = rightGap;
        } else {
            if (p.alignment != ParagraphAlignment::Justified)
                p.alignment = ParagraphAlignment::Left;
            p.leftIndent = std::max(p.leftIndent, 0.0);
            p.firstLineIndent = std::max(p.firstLineIndent, -p.leftIndent);
            p.rightIndent = 0;
        }
    }
    return paragraphs;
}

double BodyFontSize(const LineList &lines) {
    std::map<double, std::size_t> sizes;
    for (const LineGroup &line : lines)
        for (const TextCharRecord *r : line)
            if (!IsBlankText(r->text))
                ++sizes[std::round(r->fontSize * 2) / 2];
    return commonest(sizes).first;
}

std::vector<ColumnParagraphs> BuildParagraphs(const TextSection &section, double bodySize) {
    std::vector<ColumnParagraphs> columns;
    if (section.columns.empty() || section.columns.front().empty())
        return columns;
    for (const auto &column : section.columns) {
        ColumnParagraphs paragraphs;
        if (column.empty()) {
            columns.push_back(std::move(paragraphs));
            continue;
        }
        // Each line is looked at once; empty ones have nothing to tell.
        std::vector<LineFacts> lines;
        for (const LineGroup *line : column)
            if (!line->empty())
                lines.push_back(factsOf(*line));
        if (lines.empty()) {
            columns.push_back(std::move(paragraphs));
            continue;
        }
        columns.push_back(paragraphsOf(lines, edgesOf(section, lines), bodySize));
    }
    return columns;
}

} // namespace quillmark
