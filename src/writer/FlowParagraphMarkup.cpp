#include "writer/FlowParagraphMarkup.h"

#include "text/TextUtil.h"
#include "writer/GlyphAdvances.h"
#include "writer/MarkupFragment.h"
#include "writer/PageWriter.h"
#include "writer/ParagraphFit.h"
#include "writer/ParagraphWriter.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace quillmark {

namespace {

constexpr const char *kHeadingStyles[] = {"Heading1", "Heading2", "Heading3"};

// A stretch of one paragraph's text in one format.
struct FlowRun {
    const TextCharRecord *format = nullptr; // whose properties the run has
    int spacingTwips = 0;
    std::string text; // a tab written as '\t'
};

int offsetHalfPoints(const TextCharRecord &r) {
    return r.hasVerticalOffset ? WholeHalfPoints(r.verticalOffset, -kMaxHalfPoints) : 0;
}

// Records whose runs would be written alike.
bool sameFormat(const TextCharRecord &a, const TextCharRecord &b) {
    return a.fontName == b.fontName &&
           WholeHalfPoints(a.fontSize, kLeastFontHalfPoints) ==
               WholeHalfPoints(b.fontSize, kLeastFontHalfPoints) &&
           std::equal(a.color, a.color + 3, b.color) && a.bold == b.bold && a.italic == b.italic &&
           a.smallCaps == b.smallCaps && a.invisible == b.invisible &&
           offsetHalfPoints(a) == offsetHalfPoints(b) && a.underline == b.underline &&
           a.strike == b.strike && a.shaded == b.shaded &&
           FlowWidthPercent(a) == FlowWidthPercent(b) &&
           (!a.shaded || std::equal(a.shading, a.shading + 3, b.shading));
}

bool isSpace(char c) {
    return c == ' ';
}

void trimTrailingSpaces(std::vector<FlowRun> &runs) {
    while (!runs.empty()) {
        std::string &text = runs.back().text;
        while (!text.empty() && isSpace(text.back()))
            text.pop_back();
        if (!text.empty())
            return;
        runs.pop_back();
    }
}

// How the text so far, ending in a hyphen after a letter, goes on in the next line `next`.
enum class LineEndHyphen {
    None,     // no such hyphen: the lines are joined by a space
    Breaks,   // a word broken at the line end goes on in a small letter: the hyphen goes
    Compound, // a compound goes on in a capital or a figure ("IT-" "Services"): it stays, no space
};

// The length in bytes of the hyphen that ends `text`: a hyphen-minus, or the Unicode hyphen
// that some producers set at line ends and in compounds alike; 0 for none.
std::size_t endingHyphenLength(std::string_view text) {
    constexpr std::string_view kHyphen = "\u2010";
    if (!text.empty() && text.back() == '-')
        return 1;
    if (text.size() >= kHyphen.size() && text.substr(text.size() - kHyphen.size()) == kHyphen)
        return kHyphen.size();
    return 0;
}

LineEndHyphen lineEndHyphen(const std::vector<FlowRun> &runs, std::string_view next) {
    if (runs.empty() || next.empty())
        return LineEndHyphen::None;
    const std::string &text = runs.back().text;
    const std::size_t hyphen = endingHyphenLength(text);
    if (hyphen == 0 || text.size() < hyphen + 1)
        return LineEndHyphen::None;
    const unsigned char before = static_cast<unsigned char>(text[text.size() - hyphen - 1]);
    if (!std::isalnum(before) && before < 0x80)
        return LineEndHyphen::None;
    const char c = next.front();
    if (c >= 'a' && c <= 'z')
        return std::isalpha(before) || before >= 0x80 ? LineEndHyphen::Breaks : LineEndHyphen::None;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return LineEndHyphen::Compound;
    return LineEndHyphen::None;
}

bool endsWithSoftHyphen(const std::string &text) {
    return text.size() >= kSoftHyphen.size() &&
           text.compare(text.size() - kSoftHyphen.size(), kSoftHyphen.size(), kSoftHyphen) == 0;
}

// The paragraph's text in runs: lines joined by a space, or without one where a hyphen or a soft
// hyphen broke a word at the line end or a compound's hyphen ends the line. A breaking hyphen
// becomes soft: the word reads whole, and the reader may still break it where the PDF did.
std::vector<FlowRun> paragraphRuns(const FlowParagraph &paragraph, const ParagraphFit &fit) {
    std::vector<FlowRun> runs;
    for (std::size_t l = 0; l < paragraph.lines.size(); ++l) {
        const int spacing =
            l < fit.lineSpacingTwips.size() ? fit.lineSpacingTwips[l] : fit.spacingTwips;
        const LineGroup &line = *paragraph.lines[l];
        // Every line starts with its first visible character: the paragraph's indents place it.
        std::size_t first = 0, last = line.size();
        while (first < last && IsBlankText(line[first]->text))
            ++first;
        if (first == last)
            continue;
        if (l > 0) {
            trimTrailingSpaces(runs);
            if (!runs.empty()) {
                std::string &text = runs.back().text;
                const LineEndHyphen hyphen = lineEndHyphen(runs, line[first]->text);
                if (hyphen == LineEndHyphen::Breaks) {
                    text.resize(text.size() - endingHyphenLength(text));
                    text += kSoftHyphen;
                } else if (hyphen == LineEndHyphen::None && !endsWithSoftHyphen(text) &&
                           !JoinsWithoutSpace(text, line[first]->text)) {
                    text += ' ';
                }
            }
        }
        for (std::size_t i = first; i < last; ++i) {
            const TextCharRecord &r = *line[i];
            // A label's gap is its tab. A leader's dots take a spacing of their own, with which
            // they end before the page number, which a tab sets at its place.
            const bool labelTab = l == 0 && paragraph.labelEnd > 0 && i == paragraph.labelEnd;
            const bool leaderTab = l == 0 && paragraph.leaderStop >= 0 && i == paragraph.leaderTo;
            const bool dots = l == 0 && i >= paragraph.leaderFrom && i < paragraph.leaderTo;
            if ((l == 0 && i < paragraph.labelEnd && IsBlankText(r.text)) ||
                (dots && !paragraph.keepsDots))
                continue;
            const bool tab =
                (r.tabBefore && !IsBlankText(r.text) && !dots) || labelTab || leaderTab;
            if (r.text.empty() && !tab)
                continue;
            const int runSpacing = dots ? fit.leaderSpacingTwips : spacing;
            const TextCharRecord &face = SpaceFace(line, i, ThreadGlyphAdvances());
            if (runs.empty() || !sameFormat(*runs.back().format, face) ||
                runs.back().spacingTwips != runSpacing)
                runs.push_back({&face, runSpacing, std::string()});
            if (tab)
                runs.back().text += '\t';
            runs.back().text += r.text;
        }
    }
    trimTrailingSpaces(runs);
    return runs;
}

void appendRun(MarkupFragment &out, const FlowRun &run) {
    const int spacingTwips = run.spacingTwips;
    const TextCharRecord &r = *run.format;
    out.Start("w:r").OpenInline();
    out.Start("w:rPr").Open();
    AppendRunFace(out, r);
    if (r.strike)
        out.Start("w:strike").Attribute("w:val", "true").End();
    if (r.underline)
        out.Start("w:u").Attribute("w:val", "single").End();
    if (r.shaded)
        AppendShading(out, r.shading);
    if (spacingTwips != 0)
        out.Start("w:spacing").Attribute("w:val", spacingTwips).End();
    if (const int percent = FlowWidthPercent(r); percent != 100)
        out.Start("w:w").Attribute("w:val", percent).End();
    if (r.hasVerticalOffset && offsetHalfPoints(r) != 0)
        out.Start("w:position").Attribute("w:val", offsetHalfPoints(r)).End();
    if (r.invisible)
        AppendTransparentFill(out, r.color);
    out.Close();
    // Tabs and soft hyphens are written as Word's own marks; every reader breaks at the latter.
    std::string_view text = run.text;
    for (std::size_t mark;
         (mark = std::min(text.find('\t'), text.find(kSoftHyphen))) != std::string_view::npos;) {
        if (mark > 0)
            out.Start("w:t").Attribute("xml:space", "preserve").Text(text.substr(0, mark));
        const bool tab = text[mark] == '\t';
        out.Start(tab ? "w:tab" : "w:softHyphen").End();
        text.remove_prefix(mark + (tab ? 1 : kSoftHyphen.size()));
    }
    if (!text.empty() || run.text.empty())
        out.Start("w:t").Attribute("xml:space", "preserve").Text(text);
    out.Close();
}

const char *justification(ParagraphAlignment alignment) {
    switch (alignment) {
    case ParagraphAlignment::Centre:
        return "center";
    case ParagraphAlignment::Right:
        return "right";
    case ParagraphAlignment::Justified:
        return "both";
    case ParagraphAlignment::Left:
        break;
    }
    return "left";
}

// The paragraph's properties, in the order the file format sets them.
} // namespace

void AppendFlowParagraphProperties(MarkupFragment &out, const FlowParagraph &p,
                                   const ParagraphFit &fit, int beforeTwips, int lineTwips,
                                   const PageFrame *frame) {
    const TextCharRecord &head = *p.lines.front()->front();
    out.Start("w:pPr").Open();
    if (p.headingLevel >= 1 && p.headingLevel <= 3)
        out.Start("w:pStyle").Attribute("w:val", kHeadingStyles[p.headingLevel - 1]).End();
    if (frame)
        AppendPageFrame(out, *frame);
    struct Stop {
        int twips;
        bool right;  // a contents entry's page number
        bool dotted; // after a dotted leader
    };
    std::vector<Stop> stops;
    const bool leader = p.leaderStop >= 0;
    // Where the line's tabs are set, as far as a leader's dots start: the page number's own
    // stop replaces those after.
    const double dotsLeft = leader ? (*p.lines.front())[p.leaderFrom]->x : 1e9;
    if (p.keepsTabs)
        for (int i = 0; i < std::min(head.tabCount, kMaxTabStops); ++i) {
            const double x = head.tabStops[static_cast<std::size_t>(i)];
            // Whole points from the column edge, as the exact layout places them.
            if (x < dotsLeft)
                stops.push_back({WholeNumber(std::trunc(x - head.columnLeft) * kTwipsPerPoint,
                                             [](double v) { return v; }),
                                 false, false});
        }
    else if (p.labelEnd > 0)
        stops.push_back({WholeTwips(p.labelStop), false, false});
    if (leader)
        stops.push_back({WholeTwips(p.leaderStop), true, !p.keepsDots});
    if (!stops.empty()) {
        out.Start("w:tabs").Open();
        for (const Stop &stop : stops) {
            out.Start("w:tab").Attribute("w:val", stop.right ? "right" : "left");
            if (stop.dotted)
                out.Attribute("w:leader", "dot");
            out.Attribute("w:pos", stop.twips).End();
        }
        out.Close();
    }
    AppendExactSpacing(out, beforeTwips, lineTwips);
    out.Start("w:ind")
        .Attribute("w:left", TruncatedTwips(p.leftIndent))
        .Attribute("w:right", WholeTwips(fit.rightIndent));
    if (p.firstLineIndent >= 0)
        out.Attribute("w:firstLine", WholeTwips(p.firstLineIndent));
    else
        out.Attribute("w:hanging", WholeTwips(-p.firstLineIndent));
    out.End();
    out.Start("w:jc").Attribute("w:val", justification(p.alignment)).End();
    out.Start("w:rPr").Open();
    AppendRunFace(out, head);
    out.Close();
    out.Close();
}

double FlowParagraphTop(const FlowParagraph &p) {
    const double linePoints = std::max(WholeTwips(p.pitch), 1) / kTwipsPerPoint;
    return LineBaseline(*p.lines.front()->front()) - kBaselineShare * linePoints;
}

ParagraphFit FitFlowParagraph(const FlowParagraph &p) {
    return FitParagraph(p, ThreadGlyphAdvances());
}

void AppendFlowParagraphRuns(MarkupFragment &out, const FlowParagraph &p, const ParagraphFit &fit) {
    for (const FlowRun &run : paragraphRuns(p, fit))
        appendRun(out, run);
}

} // namespace quillmark
