/*
 * Checks the steps that turn a line of captured characters into Word paragraphs: gaps become
 * spaces or tabs, raised and lowered characters are marked, a line's space width is settled, and
 * runs and paragraphs are written. Each test feeds one step hand-made records and checks the
 * fields it sets or the XML it leaves in the builder, so the writer tests fill in tabBefore,
 * charSpacing or verticalOffset themselves rather than run the analysis first. Records are in
 * points; the XML expected has twentieths of a point for spacing, tabs and indents, and
 * half-points for font sizes and vertical shifts.
 */
#include "writer/ParagraphWriter.h"
#include "writer/CMarkup.h"
#include "writer/LineAnalysis.h"
#include "writer/PageWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace quillmark {
namespace {

// Builder output is one element per line with CR LF line ends.
std::string xmlLines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string &line : lines)
        out += line + "\r\n";
    return out;
}

// The baseline (100) lies 10.5 below the top, as much as the font size, and y grows downwards.
// Tests that depend on a field set it on the returned copy, so a changed default here shifts the
// expected numbers of the tests that don't.
TextCharRecord character(const char *text, double x = 0, double width = 5) {
    TextCharRecord r;
    r.text = text;
    r.fontName = "Arial";
    r.fontSize = 10.5;
    r.horizScale = 1.0;
    r.x = x;
    r.width = width;
    r.base = 100;
    r.top = 89.5;
    r.yMax = 102;
    return r;
}

// Records owned by a page list, with one line over all of them.
struct Page {
    // Owns the records one by one on the heap, so the plain pointers in the lines, and the
    // references add() returns, stay good when the list grows, also when AnalyseGaps appends a
    // space.
    CharacterList records;
    LineList lines{LineGroup{}};

    // Stores a copy: to change a record already on the page, go through the returned reference or
    // the line, not through the argument. It fills the first line only; a test that needs a second
    // one adds to it by hand.
    TextCharRecord &add(const TextCharRecord &r) {
        records.push_back(std::make_unique<TextCharRecord>(r));
        lines[0].push_back(records.back().get());
        return *records.back();
    }
    // An emptied character adds nothing here although its record is still in the line, which is
    // how "b" can be the whole text of a line of two records.
    std::string texts() const {
        std::string out;
        for (const TextCharRecord *r : lines[0])
            out += r->text;
        return out;
    }
};

const std::string kArialFonts =
    R"(<w:rFonts w:cs="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:ascii="Arial"/>)";

// The left character spans 10 to 15, so "b" at 15 + gap leaves exactly that gap. With a space
// width of 2.5 the tab limit is 5 x 2.5 = 12.5, itself included. The overlap and zero-width rows
// guard the order of the tests: -2 is above 5 x -1, and 0 reaches 5 x 0, so comparing with five
// space widths alone would make tabs of both.
TEST(LineAnalysisTest, AnalysesGapsBetweenNeighbours) {
    struct Case {
        const char *name;
        const char *left;
        double gap;
        double spaceWidth;
        const char *texts; // the line afterwards
        bool tab;
    } cases[] = {
        {"a gap above 1 pt gets a space", "a", 6, 2.5, "a b", false},
        {"five space widths make a tab", "a", 15, 2.5, "ab", true},
        {"exactly five space widths make a tab", "a", 12.5, 2.5, "ab", true},
        {"a blank character before a tab is emptied", "\xE3\x80\x80", 15, 2.5, "b", true},
        {"a gap of 1 pt is left alone", "a", 1, 2.5, "ab", false},
        {"a gap below 1 pt is left alone", "a", 0.8, 2.5, "ab", false},
        {"an overlap is left alone whatever the space width", "a", -2, -1, "ab", false},
        // a space missing from the font's widths leaves a zero space width: touching glyphs
        // must not be split by tabs
        {"touching glyphs with a zero space width stay", "a", 0, 0, "ab", false},
    };
    for (const Case &c : cases) {
        Page page;
        TextCharRecord left = character(c.left, 10, 5);
        left.spaceWidth = c.spaceWidth;
        left.lineIndex = 0;
        left.fontName = "Courier";
        TextCharRecord &a = page.add(left);
        TextCharRecord &b = page.add(character("b", 15 + c.gap));
        // Takes the page's records besides its lines because a space it inserts needs an owner
        // that lives as long as the line pointing to it.
        AnalyseGaps(page.lines, page.records);

        EXPECT_EQ(page.texts(), c.texts) << c.name;
        EXPECT_EQ(b.tabBefore, c.tab) << c.name;
        EXPECT_EQ(a.tabCount, c.tab ? 1 : 0) << c.name;
        // The tab is recorded in two places: tabBefore on the character after the gap, and the
        // stop, at that character's x, on the line's first character, which is "a" here.
        if (c.tab) {
            EXPECT_EQ(a.tabStops[0], b.x) << c.name;
        }
        // Three records mean that a space was inserted, which only the 6 pt gap does.
        if (page.lines[0].size() == 3) {
            const TextCharRecord &space = *page.lines[0][1];
            EXPECT_EQ(&space, page.records.back().get()) << c.name << ": owned by the page";
            EXPECT_EQ(space.x, 15) << c.name;
            EXPECT_EQ(space.width, c.gap) << c.name;
            // The space's own width is made up to the gap by letter spacing, in units of 10 pt
            // whatever the font size: (6 - 2.5) / 10 = 0.35. WriteRun turns 0.35 into 70
            // twentieths, the missing 3.5 pt.
            EXPECT_DOUBLE_EQ(space.charSpacing, (c.gap - c.spaceWidth) / 10) << c.name;
            EXPECT_EQ(space.fontName, "Courier") << c.name << ": styled like its left neighbour";
            EXPECT_EQ(space.lineIndex, -1) << c.name << ": not a second line head";
        }
    }
}

// Characters 5 wide set 20 apart leave gaps of 15, over the tab limit of 5 x 2 = 10, so every gap
// asks for a tab. There are kMaxTabStops + 2 gaps, two more than the line's head can hold.
TEST(LineAnalysisTest, KeepsAtMostSixtyFourTabStops) {
    Page page;
    for (int i = 0; i < kMaxTabStops + 3; ++i) {
        TextCharRecord r = character("x", 20.0 * i);
        r.spaceWidth = 2;
        page.add(r);
    }
    AnalyseGaps(page.lines, page.records);

    const LineGroup &line = page.lines[0];
    const TextCharRecord &head = *line.front();
    ASSERT_EQ(head.tabCount, kMaxTabStops);
    // Stop number i belongs to the character at index i + 1, so the last one kept is at 20 x
    // kMaxTabStops.
    EXPECT_EQ(head.tabStops[kMaxTabStops - 1], 20.0 * kMaxTabStops);
    // The two wide gaps beyond the last tab stop are filled with spaces instead.
    ASSERT_EQ(line.size(), static_cast<std::size_t>(kMaxTabStops + 3 + 2));
    // Up to index kMaxTabStops the line is as it was; after that a space stands before each of the
    // two remaining characters.
    EXPECT_EQ(line[kMaxTabStops + 1]->text, " ");
    EXPECT_FALSE(line[kMaxTabStops + 2]->tabBefore);
    EXPECT_EQ(line[kMaxTabStops + 3]->text, " ");
}

// The line's tallest character gives the main baseline, and a shorter one is marked with the main
// base less its own: 100 - 96 = 4 is raised, 100 - 103 = -3 lowered. In the equal-heights row the
// second character is 5 off the main baseline yet stays unmarked, being as tall as the main one;
// the third would get 5 if the second were taken as the main one.
TEST(LineAnalysisTest, MarksRaisedAndLoweredCharacters) {
    struct Glyph {
        double base, top, yMax;
        double offset; // 0: not marked
    };
    struct Case {
        const char *name;
        std::vector<Glyph> glyphs;
    } cases[] = {
        {"superscript", {{100, 88, 103, 0}, {96, 89, 98, 4}}},
        {"subscript", {{100, 88, 103, 0}, {103, 96, 104, -3}}},
        {"smaller on the main baseline", {{100, 88, 103, 0}, {100, 93, 102, 0}}},
        {"the tallest comes later", {{96, 89, 98, 4}, {100, 88, 103, 0}}},
        {"equal heights: the first is the main one",
         {{100, 90, 100, 0}, {105, 95, 105, 0}, {100, 96, 100, 0}}},
    };
    for (const Case &c : cases) {
        Page page;
        for (const Glyph &g : c.glyphs) {
            TextCharRecord r = character("x");
            r.base = g.base;
            r.top = g.top;
            r.yMax = g.yMax;
            page.add(r);
        }
        // The whole line has to be searched before anything is marked, as the tallest character
        // may come after the raised one.
        MarkVerticalOffsets(page.lines);
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            const TextCharRecord &r = *page.lines[0][i];
            EXPECT_EQ(r.hasVerticalOffset, c.glyphs[i].offset != 0) << c.name << " #" << i;
            EXPECT_EQ(r.verticalOffset, c.glyphs[i].offset) << c.name << " #" << i;
        }
    }
}

// The spaces end up 0, 2.5 and 3 wide: the first is passed over, the second sets the width for the
// whole line, letters included, and the third no longer counts.
TEST(LineAnalysisTest, TakesTheSpaceWidthFromTheFirstSpace) {
    Page page;
    page.lines.emplace_back();
    for (const char *text : {"a", " ", " ", " ", "b"}) {
        TextCharRecord r = character(text, 0, text[0] == ' ' ? 2.5 : 6);
        r.spaceWidth = 9;
        page.add(r);
    }
    page.lines[0][1]->width = 0; // drawn without width: passed over
    page.lines[0][3]->width = 3;
    // Owned by the test, not by the page, so it must outlive the use of the second line. Its wide
    // space is not the plain " " looked for, which leaves its 7 alone.
    auto other = std::make_unique<TextCharRecord>(character("\xE3\x80\x80", 0, 10));
    other->spaceWidth = 7;
    page.lines[1].push_back(other.get());

    SetLineSpaceWidths(page.lines);
    for (const TextCharRecord *r : page.lines[0])
        EXPECT_EQ(r->spaceWidth, 2.5);
    EXPECT_EQ(other->spaceWidth, 7) << "a line without \" \" keeps its capture estimate";
}

TEST(ParagraphWriterTest, WritesRuns) {
    // A run is one line: its properties come first, then a tab before its text. No kerning and
    // no proofing come from the document defaults, so runs leave them out.
    const auto run = [](std::string tab, std::string properties, std::string text) {
        // The size is in half-points: 10.5 pt gives 21.
        return "<w:r><w:rPr>" + kArialFonts + R"(<w:sz w:val="21"/><w:szCs w:val="21"/>)" +
               properties + "</w:rPr>" + tab + text + "</w:r>\r\n";
    };
    const std::string plain = R"(<w:color w:val="000000"/>)";

    // Expected values: spacing 0.35 x 200 = 70, horizontal scale 0.8 as 80 percent, and a shift of
    // 4 pt as 8 half-points.
    TextCharRecord styled = character("x");
    styled.color[0] = 0xFF;
    styled.color[2] = 0x0A;
    styled.bold = styled.italic = true;
    styled.charSpacing = 0.35;
    styled.horizScale = 0.8;
    styled.hasVerticalOffset = true;
    styled.verticalOffset = 4;
    styled.tabBefore = true;
    TextCharRecord tabbedSpace = character(" ");
    tabbedSpace.tabBefore = true;
    TextCharRecord emptied = character("");
    // -0.0125 x 200 = -2.5 is rounded away from zero to -3, while the 0.002 below gives 0.4,
    // rounds to 0 and writes no spacing element.
    emptied.charSpacing = -0.0125;
    TextCharRecord nearlyUnspaced = character("n");
    nearlyUnspaced.charSpacing = 0.002;

    struct Case {
        const char *name;
        TextCharRecord record;
        std::string xml;
    } cases[] = {
        {"escaped text", character("A&B"), run("", plain, "<w:t>A&amp;B</w:t>")},
        {"all properties", styled,
         run("<w:tab/>",
             R"(<w:color w:val="FF000A"/><w:b w:val="true"/><w:i w:val="true"/>)"
             R"(<w:spacing w:val="70"/><w:w w:val="80"/><w:position w:val="8"/>)",
             "<w:t>x</w:t>")},
        {"a space keeps its content and gets no tab", tabbedSpace,
         run("", plain, R"(<w:t xml:space="preserve"> </w:t>)")},
        {"an emptied character", emptied,
         run("", plain + R"(<w:spacing w:val="-3"/>)", R"(<w:t xml:space="preserve"/>)")},
        {"spacing that rounds to none is left out", nearlyUnspaced, run("", plain, "<w:t>n</w:t>")},
    };
    for (const Case &c : cases) {
        CMarkup xml;
        xml.SetDocument("");
        WriteRun(xml, c.record);
        EXPECT_EQ(xml.GetDoc(), c.xml) << c.name;
    }
    // Sizes and shifts are whole half-points: LibreOffice would read "19.925200" as 19.
    TextCharRecord latex = character("y");
    // 9.9626 x 2 = 19.9252 becomes 20, and the shift of -1.3 x 2 = -2.6 becomes -3.
    latex.fontSize = 9.9626;
    latex.hasVerticalOffset = true;
    latex.verticalOffset = -1.3;
    CMarkup xml;
    xml.SetDocument("");
    WriteRun(xml, latex);
    EXPECT_NE(xml.GetDoc().find(R"(<w:sz w:val="20"/>)"), std::string::npos) << xml.GetDoc();
    EXPECT_NE(xml.GetDoc().find(R"(<w:szCs w:val="20"/>)"), std::string::npos);
    EXPECT_NE(xml.GetDoc().find(R"(<w:position w:val="-3"/>)"), std::string::npos);
}

TEST(ParagraphWriterTest, InvisibleTextIsWrittenTransparentInItsOwnRuns) {
    TextCharRecord hidden = character("h");
    hidden.invisible = true;
    hidden.color[0] = 0x12;
    Page page;
    page.add(character("a"));
    page.add(hidden);
    page.add(hidden);
    page.add(character("b"));
    CMarkup xml;
    xml.SetDocument("");
    WriteRuns(xml, page.lines[0]);
    // Runs on from the fill to the text, so a match also shows that the fill is the run's last
    // property and carries the character's own colour.
    const std::string fill = R"(<w14:textFill><w14:solidFill><w14:srgbClr w14:val="120000">)"
                             R"(<w14:alpha w14:val="99999"/></w14:srgbClr></w14:solidFill>)"
                             "</w14:textFill></w:rPr><w:t>h</w:t>";
    const std::string doc = xml.GetDoc();
    const std::size_t first = doc.find(fill);
    ASSERT_NE(first, std::string::npos) << doc;
    EXPECT_NE(doc.find(fill, first + 1), std::string::npos) << "both invisible runs";
    EXPECT_EQ(doc.find(fill, doc.find(fill, first + 1) + 1), std::string::npos)
        << "the printed runs after them stay opaque";
    EXPECT_LT(doc.find("<w:t>a</w:t>"), first);
}

TEST(ParagraphWriterTest, WritesLineParagraphs) {
    Page page;
    // Expected from these numbers: an indent of 72 - 36 = 36 pt, or 720, and tab stops measured
    // from the column's left edge in whole points, 123.9 as 123 x 20 = 2460 and -0.5 as 0. The
    // paragraph's size of 24 half-points is this first character's; "B" is 10.5 pt.
    TextCharRecord first = character("A", 72);
    first.columnLeft = 36;
    first.lineTop2 = 88;
    first.fontSize = 12;
    first.tabCount = 2;
    first.tabStops[0] = 36 + 123.9;
    first.tabStops[1] = 36 - 0.5;
    page.add(first);
    page.add(character("B", 160));

    CMarkup xml;
    xml.SetDocument("");
    PageWriterState state;
    state.columnBreakDue = true;
    int graphicsCalls = 0;
    // Counts its calls, since a page's graphics must be written once however many paragraphs the
    // page has.
    const auto graphics = [&](CMarkup &builder) {
        ++graphicsCalls;
        builder.AddElement("w:r");
        builder.SetAttribute("id", "graphics");
    };
    // Negative space above is written as 0. This call also uses up the due column break and notes
    // page 2 in the state, so the next one writes neither break nor graphics; its 9.5 pt becomes
    // 190.
    WriteLineParagraph(xml, page.lines[0], -3, state, 2, graphics);
    // The second paragraph of the page: graphics written, no column break due.
    WriteLineParagraph(xml, page.lines[0], 9.5, state, 2, graphics);

    const auto paragraph = [&](const char *before, const std::string &runs) {
        return xmlLines({"<w:p>", "<w:pPr>", "<w:tabs>", R"(<w:tab w:val="left" w:pos="2460"/>)",
                         R"(<w:tab w:val="left" w:pos="0"/>)", "</w:tabs>",
                         std::string(R"(<w:spacing w:before=")") + before +
                             R"(" w:after="0" w:lineRule="exact" w:line="240"/>)",
                         R"(<w:ind w:left="720"/>)", R"(<w:jc w:val="left"/>)", "<w:rPr>",
                         kArialFonts, R"(<w:sz w:val="24"/>)", R"(<w:szCs w:val="24"/>)",
                         "</w:rPr>", "</w:pPr>"}) +
               runs + xmlLines({"</w:p>"});
    };
    const std::string columnBreak =
        xmlLines({"<w:r>", "<w:rPr/>", R"(<w:br w:type="column"/>)", "</w:r>"});
    // The runs come from WriteRun itself, so this test checks only what stands around them and
    // their order: column break, text, graphics.
    CMarkup runs;
    runs.SetDocument("");
    for (const TextCharRecord *r : page.lines[0])
        WriteRun(runs, *r);
    const std::string textRuns = runs.GetDoc();

    EXPECT_EQ(xml.GetDoc(),
              paragraph("0", columnBreak + textRuns + xmlLines({R"(<w:r id="graphics"/>)"})) +
                  paragraph("190", textRuns));
    EXPECT_EQ(graphicsCalls, 1);
    EXPECT_EQ(state.graphicsPage, 2);

    PageWriterState withoutGraphics;
    WriteLineParagraph(xml, page.lines[0], 0, withoutGraphics, 5, nullptr);
    EXPECT_EQ(withoutGraphics.graphicsPage, 5) << "the page's graphics count as written";
}

TEST(ParagraphWriterTest, WritesBlankParagraphs) {
    // Only the indent follows the reference, 50 - 20 = 30 pt or 600. The font, the 10 pt size and
    // the 10 pt line height are fixed, although the reference is 10.5 pt Arial.
    TextCharRecord reference = character("A", 50);
    reference.columnLeft = 20;
    const std::string properties = xmlLines(
        {"<w:pPr>", R"(<w:spacing w:before="0" w:after="0" w:lineRule="exact" w:line="200"/>)",
         R"(<w:ind w:left="600"/>)", R"(<w:jc w:val="left"/>)", "<w:rPr>",
         "<w:rFonts w:cs=\"\xE5\xAE\x8B\xE4\xBD\x93\" w:hAnsi=\"\xE5\xAE\x8B\xE4\xBD\x93\" "
         "w:eastAsia=\"\xE5\xAE\x8B\xE4\xBD\x93\" w:ascii=\"\xE5\xAE\x8B\xE4\xBD\x93\"/>",
         R"(<w:sz w:val="20"/>)", R"(<w:szCs w:val="20"/>)", "</w:rPr>", "</w:pPr>"});

    CMarkup xml;
    xml.SetDocument("");
    WriteBlankParagraph(xml, reference, false);
    WriteBlankParagraph(xml, reference, true);
    EXPECT_EQ(
        xml.GetDoc(),
        xmlLines({"<w:p>"}) + properties + xmlLines({"</w:p>", "<w:p>"}) + properties +
            xmlLines({"<w:r>", "<w:rPr/>", R"(<w:br w:type="column"/>)", "</w:r>", "</w:p>"}));
}

} // namespace
} // namespace quillmark
