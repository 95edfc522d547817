#include "writer/ParagraphFit.h"

#include "writer/GlyphAdvances.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace quillmark {
namespace {

// Every character half a font size wide; 'x' is a character the font cannot tell.
class HalfEmFont final : public GlyphAdvances {
public:
    std::optional<double> EmAdvance(std::string_view, bool, bool, char32_t c) override {
        if (c == U'x')
            return std::nullopt;
        return 0.5;
    }
};

// A paragraph of 10 pt lines whose characters the PDF draws `pdfAdvance` apart, each glyph
// `glyphAdvance` wide (as wide as that unless told).
struct Paragraph {
    std::deque<TextCharRecord> records;
    std::deque<LineGroup> lines;
    FlowParagraph flow;

    Paragraph(std::initializer_list<const char *> texts, double pdfAdvance, double columnWidth,
              double glyphAdvance = 0) {
        for (const char *text : texts) {
            LineGroup &line = lines.emplace_back();
            double x = 0;
            for (const char *c = text; *c; ++c) {
                TextCharRecord &r = records.emplace_back();
                r.text = std::string(1, *c);
                r.fontName = "Test";
                r.fontSize = 10;
                r.x = x;
                r.width = pdfAdvance;
                r.advance = glyphAdvance > 0 ? glyphAdvance : pdfAdvance;
                x += pdfAdvance;
                line.push_back(&r);
            }
            flow.lines.push_back(&line);
        }
        flow.fontSize = 10;
        flow.columnWidth = columnWidth;
    }
};

// Set at 5 pt a character, lines of 20 characters need 100 pt (less 0.5 pt kept free).
TEST(ParagraphFitTest, CondensesOnlyWhatWouldSetMoreLines) {
    HalfEmFont font;
    struct Case {
        const char *what;
        Paragraph paragraph;
        int twips; // what the paragraph gets
    } cases[] = {
        {"lines that fit keep their spacing",
         Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaa"}, 5, 101), 0},
        // 100 pt of text in 90.5 pt less the safety: 10 pt over 19 spaced characters.
        {"the widest line sets the spacing", Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaa"}, 5, 90.5),
         -11},
        {"never more than 0.15 of the size", Paragraph({"aaaaaaaaaaaaaaaaaaaa"}, 5, 50), -30},
        // Unknown characters are as wide as the PDF draws them: 20 x 4 pt fits 90 pt.
        {"an unknown character takes the PDF's width", Paragraph({"xxxxxxxxxxxxxxxxxxxx"}, 4, 90),
         0},
        // A word the PDF broke with a hyphen is written whole with a soft hyphen, where the
        // reader may break it again; the hyphen then takes its width: 20 characters in 95 pt.
        {"a broken word that fits whole stays", Paragraph({"aaaaaaaaaa-", "bb aaaaaaa"}, 5, 95.5),
         0},
        {"a broken word breaks again where the PDF broke it",
         Paragraph({"aaaaaaaa aaaaaaaaa-", "aa aaaaaaaa"}, 5, 95.5), 0},
        {"a broken word's hyphen counts at the line's end",
         Paragraph({"aaaaaaaaaaaaaaaaaaa-", "aa aaaaaaaa"}, 5, 95.5), -6},
        // The reader would break the first line before its last word, which the next line has
        // room for: the paragraph keeps its two lines either way, but its lines end where the
        // PDF's do only condensed, here with a quarter point past the PDF's edge.
        {"a line set a word short is condensed to keep the PDF's lines",
         Paragraph({"aaaaaaaaaa aaaaaaaaa", "aa"}, 5, 95.5), -5},
        // Unless that would take up the next line into the one above it: then only as far as
        // keeps the paragraph's count of lines.
        {"but not where that takes up the words of the lines below",
         Paragraph({"aaaaaaaaaa aaaaaaaaa", "aaaaaaaaaaaaaaaa", "aa"}, 5, 95.4), -1},
        {"unless the words it passes on make a line more",
         Paragraph({"aaaaaaaaaa aaaaaaaaa", "aaaaaaaaaaaaaaaaa"}, 5, 95.5), -6},
    };
    for (Case &c : cases)
        EXPECT_EQ(FitParagraph(c.paragraph.flow, font).spacingTwips, c.twips) << c.what;

    Paragraph tabs({"aaaaaaaaaaaaaaaaaaaa"}, 5, 50);
    tabs.flow.keepsTabs = true;
    EXPECT_EQ(FitParagraph(tabs.flow, font).spacingTwips, 0)
        << "lines set at tab stops are not fitted";
    Paragraph indented({"aaaaaaaaaaaaaaaaaaaa", "aaaa"}, 5, 120.5);
    indented.flow.leftIndent = 10;
    indented.flow.firstLineIndent = 20;
    EXPECT_EQ(FitParagraph(indented.flow, font).spacingTwips, -11) << "indents take their share";
}

// Ragged lines that would set one more line take the room past the PDF's edge they are given,
// a point at a time, before they are condensed, which shows; justified ones get none.
TEST(ParagraphFitTest, RaggedLinesTakeTheirSlackBeforeCondensing) {
    HalfEmFont font;
    Paragraph ragged({"aaaaaaaaaa aaaaaaaaa", "aaaaaaaaaaaaaaaaa"}, 5, 95.5);
    ragged.flow.slack = 10;
    ParagraphFit fit = FitParagraph(ragged.flow, font);
    EXPECT_EQ(fit.spacingTwips, 0);
    EXPECT_DOUBLE_EQ(fit.rightIndent, -5);
    ragged.flow.slack = 3;
    fit = FitParagraph(ragged.flow, font);
    EXPECT_EQ(fit.spacingTwips, -3) << "the slack used up, 2 pt over 19 spaced characters";
    EXPECT_DOUBLE_EQ(fit.rightIndent, -3);
}

// Where no one spacing sets every line as the PDF has it (a typesetter squeezed the spaces of
// one line and not of the next), the lines that need it get a spacing of their own: here the
// first is condensed to hold its words, the second spaced out a little not to take up the third.
TEST(ParagraphFitTest, LinesThatNeedItGetASpacingOfTheirOwn) {
    HalfEmFont font;
    Paragraph squeezed({"aaaaaaaaaa aaaaaaaaa", "aaaaaaaaaaaaaaaa", "aa"}, 5, 95.4);
    const ParagraphFit fit = FitParagraph(squeezed.flow, font);
    EXPECT_EQ(fit.lineSpacingTwips, (std::vector<int>{-6, 1, 1}))
        << "the last line goes on with the spacing before it, in one run";

    Paragraph even({"aaaaaaaaaa aaaaaaaaa", "aa"}, 5, 95.5);
    EXPECT_TRUE(FitParagraph(even.flow, font).lineSpacingTwips.empty())
        << "one spacing serves where it sets every line";
}

// Where the PDF's glyphs are wider than the written font's, a paragraph's letters are spaced out by
// the difference, so that its lines keep their words.
TEST(ParagraphFitTest, SpacesOutANarrowerFontToThePdfsLines) {
    HalfEmFont font;
    struct Case {
        const char *what;
        Paragraph paragraph;
        int twips;
    } cases[] = {
        // 5.5 pt glyphs set at 5 pt.
        {"by what the PDF's glyphs are wider",
         Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaa"}, 5.5, 130), 10},
        {"no wider than the room less the safety",
         Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaa"}, 5.5, 105.5), 5},
        {"never more than 0.1 of the size",
         Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaa"}, 7, 200), 20},
        {"a paragraph of one line keeps its spacing", Paragraph({"aaaaaaaaaaaaaaaaaaaa"}, 5.5, 130),
         0},
        {"the stretch of justified lines does not count",
         Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaa"}, 5.5, 130, 5),
         0},
        // Set at 5 pt, the last line would go up onto the one above it.
        {"but a line the reader would take up is kept down",
         Paragraph({"aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaa", "aaaa"}, 5.5, 130, 5), 4},
    };
    for (Case &c : cases)
        EXPECT_EQ(FitParagraph(c.paragraph.flow, font).spacingTwips, c.twips) << c.what;
}

} // namespace
} // namespace quillmark
