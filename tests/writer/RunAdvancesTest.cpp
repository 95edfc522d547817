#include "writer/RunAdvances.h"
#include "text/Utf8.h"
#include "writer/GlyphAdvances.h"
#include "writer/WordUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace quillmark {
namespace {

constexpr char32_t kMissing = 0xE000; // a glyph the test font lacks

// Every glyph half an em wide, "m" and Han a whole em, a space a quarter; no glyph for kMissing.
class HalfEmFont final : public GlyphAdvances {
public:
    std::optional<double> EmAdvance(std::string_view, bool, bool, char32_t c) override {
        if (c == kMissing)
            return std::nullopt;
        if (c == U'm' || c >= 0x4E00)
            return 1.0;
        return c == U' ' ? 0.25 : 0.5;
    }
};

struct Glyph {
    std::string text;
    double x;
    double width;
    bool tab = false;
};

// A one-line, one-column section of 10 pt records in the column starting at `columnLeft`.
struct Line {
    CharacterList records;
    LineGroup line;
    std::vector<TextSection> sections;

    Line(const std::vector<Glyph> &glyphs, double columnLeft = 0) {
        for (const Glyph &g : glyphs) {
            auto r = std::make_unique<TextCharRecord>();
            r->text = g.text;
            r->fontName = "Test";
            r->fontSize = 10;
            r->horizScale = 1.0;
            r->charSpacing = 0.01; // as captured: the PDF's own character spacing
            r->x = g.x;
            r->width = g.width;
            r->tabBefore = g.tab;
            r->columnLeft = columnLeft;
            line.push_back(r.get());
            records.push_back(std::move(r));
        }
        sections.push_back(TextSection{{{&line}}, {0}});
    }
};

// Where Word sets each record: from the indent (whole twips), characters advancing by their
// glyph at the written size and scale plus the run's spacing, a tab jumping to its stop (whole
// points from the column edge).
std::vector<double> wordStarts(const LineGroup &line, GlyphAdvances &font) {
    std::vector<double> starts;
    const double left = line.front()->columnLeft;
    double pen = left + std::trunc((line.front()->x - left) * kTwipsPerPoint) / kTwipsPerPoint;
    for (const TextCharRecord *r : line) {
        if (r->tabBefore && !r->text.empty())
            pen = left + std::trunc(r->x - left);
        starts.push_back(pen);
        const double scale = WholePercent(r->horizScale) / 100.0;
        const double spacing = std::round(r->charSpacing * 200) / kTwipsPerPoint;
        for (std::size_t at = 0; at < r->text.size();) {
            char32_t c = 0;
            at += DecodeUtf8(r->text, at, c);
            pen += *font.EmAdvance(r->fontName, false, false, c) * r->fontSize * scale + spacing;
        }
    }
    return starts;
}

TEST(RunAdvancesTest, EveryRunStartsWhereThePdfHasItWithoutNegativeSpacing) {
    struct Case {
        const char *name;
        std::vector<Glyph> glyphs;
        double columnLeft;
    };
    const std::vector<Case> cases = {
        {"letters spread wider than the font",
         {{"a", 100.01, 5.7}, {"b", 105.71, 5.7}, {"c", 111.41, 5.7}, {"d", 117.11, 5.7}},
         0},
        {"letters set tighter than the font",
         {{"a", 100, 4.3}, {"b", 104.3, 4.3}, {"m", 108.6, 8.9}, {"d", 117.5, 4.3}},
         0},
        {"a stretched space and a kerned pair",
         {{"a", 50, 5}, {"b", 54.2, 5}, {" ", 59.2, 4.1}, {"c", 63.3, 5}, {"d", 68.3, 5}},
         0},
        {"a tab stop at a fraction of a point in the second column",
         {{"a", 320.37, 5}, {"b", 325.37, 5}, {"c", 400.8, 5, true}, {"d", 405.95, 5}},
         300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Line line(c.glyphs, c.columnLeft);
        HalfEmFont font;
        FitRunAdvances(line.sections, font);
        const std::vector<double> starts = wordStarts(line.line, font);
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            const TextCharRecord &r = *line.line[i];
            SCOPED_TRACE(r.text);
            if (c.glyphs[i].tab) {
                // Tab stops are whole points: the runs after it make up the fraction.
                EXPECT_LE(starts[i], c.glyphs[i].x);
                EXPECT_GT(starts[i], c.glyphs[i].x - 1);
            } else {
                // Half a twip from rounding, carried on so that it never adds up.
                EXPECT_NEAR(starts[i], c.glyphs[i].x, 0.5 / kTwipsPerPoint);
            }
            // LibreOffice drops negative spacing at the end of a run: narrower runs are scaled.
            EXPECT_GE(r.charSpacing, 0.0);
            EXPECT_DOUBLE_EQ(r.charSpacing * 200, std::round(r.charSpacing * 200));
        }
    }
}

TEST(RunAdvancesTest, UnknownGlyphKeepsItsSpacingAndTheNextRunCatchesUp) {
    std::string missing;
    missing += "\xEE\x80\x80"; // U+E000
    Line line({{"a", 10, 6}, {missing, 16, 7}, {"b", 23, 5.5}, {"c", 28.5, 5}});
    HalfEmFont font;
    FitRunAdvances(line.sections, font);
    EXPECT_EQ(line.line[1]->charSpacing, 0.01);
    // Taken to land where the PDF has it: "b" is fitted from there.
    EXPECT_DOUBLE_EQ(line.line[2]->charSpacing * 200, 10); // 5.5 pt for a 5 pt glyph
}

TEST(RunAdvancesTest, OverlappingRecordIsNotSquashedBeyondHalfItsWidth) {
    Line line({{"a", 10, 5}, {"b", 11, 5}, {"c", 16, 5}});
    HalfEmFont font;
    FitRunAdvances(line.sections, font);
    EXPECT_EQ(WholePercent(line.line[0]->horizScale), 50);
    EXPECT_EQ(line.line[0]->charSpacing, 0.0);
}

TEST(RunAdvancesTest, AGlyphMuchWiderThanItsStandInIsWidenedNotSpaced) {
    // 5 pt glyphs in the test font: 6 pt is widened, 12 pt as far as a quarter and spaced for
    // the rest, 5.5 pt only spaced; a glyph set with the PDF's character spacing keeps its width.
    Line line({{"a", 10, 6}, {"b", 16, 12}, {"c", 28, 5.5}, {"d", 33.5, 6}, {"e", 39.5, 5}});
    for (std::size_t i = 0; i < 5; ++i) {
        line.line[i]->advance = line.line[i]->width;
        line.line[i]->charSpacing = i == 3 ? 0.5 : 0;
    }
    HalfEmFont font;
    FitRunAdvances(line.sections, font);
    const std::vector<int> percents = {120, 125, 100, 100, 100};
    const std::vector<double> starts = wordStarts(line.line, font);
    for (std::size_t i = 0; i < percents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(WholePercent(line.line[i]->horizScale), percents[i]);
        EXPECT_NEAR(starts[i], line.line[i]->x, 0.5 / kTwipsPerPoint);
    }
}

TEST(RunAdvancesTest, AQuoteSetBackIntoTheCellBeforeItTakesTheShortfall) {
    // CJK type sets an opening quote half an em back: the character before it keeps its width.
    Line line({{"\xE4\xB8\xAD", 10, 10}, {"\xE2\x80\x9C", 15, 10}, {"m", 25, 10}});
    line.line[0]->advance = line.line[1]->advance = 10;
    HalfEmFont font;
    FitRunAdvances(line.sections, font);
    EXPECT_EQ(WholePercent(line.line[0]->horizScale), 100);
    EXPECT_NEAR(wordStarts(line.line, font)[2], 25, 0.5 / kTwipsPerPoint);
}

// The stand-ins this system uses for Word's fonts: Liberation and Carlito, installed with the
// program's dependencies, carry the widths of Times New Roman, Arial and Calibri.
TEST(InstalledGlyphAdvancesTest, WordFontsMeasureAsTheirMetricStandIns) {
    struct Case {
        const char *wordFont;
        const char *standIn;
        bool bold;
        bool italic;
        char32_t c;
    };
    const Case cases[] = {
        {"Times New Roman", "Liberation Serif", false, false, U'W'},
        {"Times New Roman", "Liberation Serif", true, false, U'a'},
        {"Arial", "Liberation Sans", false, true, U'k'},
        {"Calibri", "Carlito", false, false, U'e'},
    };
    const auto advances = MakeInstalledGlyphAdvances();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wordFont);
        const std::optional<double> word = advances->EmAdvance(c.wordFont, c.bold, c.italic, c.c);
        const std::optional<double> standIn = advances->EmAdvance(c.standIn, c.bold, c.italic, c.c);
        ASSERT_TRUE(word && standIn);
        EXPECT_DOUBLE_EQ(*word, *standIn);
    }
    // The widths Times is known by, in thousandths of an em.
    EXPECT_NEAR(*advances->EmAdvance("Times New Roman", false, false, U'W'), 0.944, 0.001);
    EXPECT_NEAR(*advances->EmAdvance("Times New Roman", false, false, U' '), 0.250, 0.001);
    EXPECT_NEAR(*advances->EmAdvance("Times New Roman", false, false, U'a'), 0.444, 0.001);
    EXPECT_NEAR(*advances->EmAdvance("Times New Roman", true, false, U'a'), 0.500, 0.001);
}

TEST(InstalledGlyphAdvancesTest, NoAnswerWithoutAFaceOrAGlyph) {
    const auto advances = MakeInstalledGlyphAdvances();
    // A name that only reaches the generic fallback may be set in another face by the reader.
    EXPECT_FALSE(advances->EmAdvance("Quillmark No Such Face", false, false, U'a'));
    EXPECT_FALSE(advances->EmAdvance("Times New Roman", false, false, kMissing));
}

// Pages release the font files between them; what was read stays known and the rest is read
// from the file again.
TEST(InstalledGlyphAdvancesTest, ReleasedFacesStillAnswerForOldAndNewCharacters) {
    const auto advances = MakeInstalledGlyphAdvances();
    const std::optional<double> before = advances->EmAdvance("Times New Roman", false, false, U'W');
    advances->ReleaseFaces();
    EXPECT_EQ(advances->EmAdvance("Times New Roman", false, false, U'W'), before);
    advances->ReleaseFaces();
    EXPECT_NEAR(*advances->EmAdvance("Times New Roman", false, false, U'a'), 0.444, 0.001);
    EXPECT_FALSE(advances->EmAdvance("Quillmark No Such Face", false, false, U'a'));
}

// Capitals three quarters of an em wide, every other glyph half an em.
class CapitalsFont final : public GlyphAdvances {
public:
    std::optional<double> EmAdvance(std::string_view, bool, bool, char32_t c) override {
        return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE) ? 0.75 : 0.5;
    }
};

// Readers set a small letter of a run in small capitals as its capital at four fifths of the size.
TEST(WrittenEmAdvance, SmallLettersInSmallCapitalsAdvanceAsTheirCapitals) {
    CapitalsFont font;
    TextCharRecord r;
    r.smallCaps = true;
    EXPECT_NEAR(*WrittenEmAdvance(font, r, U'a'), 0.6, 1e-12);
    EXPECT_NEAR(*WrittenEmAdvance(font, r, 0xE9), 0.6, 1e-12); // é
    EXPECT_NEAR(*WrittenEmAdvance(font, r, U'A'), 0.75, 1e-12);
    EXPECT_NEAR(*WrittenEmAdvance(font, r, U'1'), 0.5, 1e-12);
    r.smallCaps = false;
    EXPECT_NEAR(*WrittenEmAdvance(font, r, U'a'), 0.5, 1e-12);
}

} // namespace
} // namespace quillmark
