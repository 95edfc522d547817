// Whole pages through the session: small PDFs in, word/document.xml checked.
#include "engine/ConverterSession.h"
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"
#include "writer/SectionProperties.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

std::string convert(const std::string &pdf, std::vector<int> pages = {}) {
    return test::ConvertToDocumentXml(pdf, std::move(pages));
}

using test::Contains;
using test::CountOf;

TEST(PageCompositionTest, LineBecomesAParagraphWithOneRunPerCharacter) {
    const std::string xml = convert(test::MakePdf({"BT /F1 12 Tf 72 700 Td (Hi&) Tj ET"}));
    // The baseline lies 92 pt down; LibreOffice puts it at 80 % of the 12 pt line, so the line
    // starts 82.4 pt down: 8 blank paragraphs of 10 pt, then 2.4 pt before the line.
    EXPECT_EQ(CountOf(xml, "<w:p>"), 1u + 8u) << xml;
    EXPECT_TRUE(Contains(xml, "w:before=\"48\"")) << xml;
    EXPECT_TRUE(Contains(xml, "<w:t>H</w:t>"));
    EXPECT_TRUE(Contains(xml, "<w:t>&amp;</w:t>"));
    EXPECT_TRUE(Contains(xml, "w:ascii=\"Arial\""));
    EXPECT_TRUE(Contains(xml, "<w:sz w:val=\"24\"/>"));
    // one page, one section: the body ends with its section properties
    EXPECT_TRUE(Contains(xml, "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"));
    EXPECT_TRUE(Contains(xml, "</w:sectPr>\r\n</w:body>"));
}

TEST(PageCompositionTest, GapsWithinALineBecomeSpacesOrTabs) {
    struct Case {
        const char *name;
        const char *content;
        const char *expected;
    } cases[] = {
        {"superscript", "BT /F1 12 Tf 72 700 Td (x) Tj /F1 7 Tf 4 Ts (2) Tj ET",
         "<w:position w:val=\"8\"/>"},
        {"space gap", "BT /F1 12 Tf 72 700 Td (A) Tj 10 0 Td (B) Tj ET",
         "<w:t xml:space=\"preserve\"> </w:t>"},
        {"tab gap", "BT /F1 12 Tf 72 700 Td (A) Tj 40 0 Td (B) Tj ET",
         "<w:tab w:val=\"left\" w:pos=\"2240\"/>"},
        {"CJK line", "BT /F2 12 Tf 72 700 Td <4E2D6587> Tj ET", "<w:t>中</w:t>"},
    };
    for (const Case &c : cases) {
        const std::string xml = convert(test::MakePdf({c.content}));
        EXPECT_TRUE(Contains(xml, c.expected)) << c.name << "\n" << xml;
    }
}

// The paragraph of a line, from its opening tag to its end.
std::string paragraphOf(const std::string &xml, const std::string &text) {
    const std::size_t at = xml.find("<w:t>" + text + "</w:t>");
    if (at == std::string::npos)
        return {};
    const std::size_t start = xml.rfind("<w:p>", at);
    return xml.substr(start, xml.find("</w:p>", at) - start);
}

// Points a paragraph may run on past its column's right edge (its negative right indent); 0
// without one.
double roomRight(const std::string &paragraph) {
    const std::string key = "w:right=\"";
    const std::size_t at = paragraph.find(key);
    return at == std::string::npos ? 0.0 : -std::stod(paragraph.substr(at + key.size())) / 20.0;
}

TEST(PageCompositionTest, ALineOpenedByARaisedOrLoweredMarkSitsOnItsMainBaseline) {
    // A 7 pt mark 4 pt above or 3 pt below the baseline of 12 pt text, 92 pt down: the line is
    // placed by the text's baseline, as the one-line page's line (2.4 pt after 8 blank
    // paragraphs, 12 pt high), and the mark shifted against it.
    const struct {
        const char *name;
        const char *content;
        const char *position;
    } cases[] = {
        {"raised", "BT /F1 7 Tf 72 700 Td 4 Ts (1) Tj 0 Ts /F1 12 Tf (Text) Tj ET",
         "<w:position w:val=\"8\"/>"},
        {"lowered", "BT /F1 7 Tf 72 700 Td -3 Ts (1) Tj 0 Ts /F1 12 Tf (Text) Tj ET",
         "<w:position w:val=\"-6\"/>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = convert(test::MakePdf({c.content}));
        const std::string line = paragraphOf(xml, "1");
        ASSERT_FALSE(line.empty()) << xml;
        EXPECT_TRUE(Contains(line, "<w:t>T</w:t>")) << line;
        EXPECT_TRUE(Contains(line, "w:before=\"48\"")) << line;
        EXPECT_TRUE(Contains(line, "w:line=\"240\"")) << line;
        EXPECT_TRUE(Contains(line, c.position)) << line;
    }
}

TEST(PageCompositionTest, ColumnsRightBelowAHeadingStayLevel) {
    // A heading across the page, then two columns whose first lines sit 4 pt below it.
    std::string content = "BT /F1 12 Tf 72 700 Td (Heading heading heading heading heading heading "
                          "heading heading heading) Tj ET\n";
    for (int i = 0; i < 4; ++i) {
        const std::string y = std::to_string(684 - 14 * i);
        content +=
            "BT /F1 12 Tf 72 " + y + " Td (Left" + std::to_string(i) + " words here) Tj ET\n";
        content +=
            "BT /F1 12 Tf 330 " + y + " Td (Right" + std::to_string(i) + " words here) Tj ET\n";
    }
    const std::string xml = convert(test::MakePdf({content}));
    ASSERT_TRUE(Contains(xml, "<w:cols w:num=\"2\"")) << xml;
    // The space above the columns is a paragraph of its own: a section's first paragraph must
    // not carry spacing before, which LibreOffice would repeat atop every column.
    const std::string left = paragraphOf(xml, "L");
    EXPECT_TRUE(Contains(left, "w:before=\"0\"")) << left;
    const std::size_t leftAt = xml.find(left);
    const std::size_t spacer = xml.rfind("<w:p>", leftAt - 1);
    EXPECT_TRUE(Contains(xml.substr(spacer, leftAt - spacer), "w:line=\"")) << xml;
    EXPECT_FALSE(Contains(xml.substr(spacer, leftAt - spacer), "<w:t>"));
    // The right column opens with its break. Rather than wrap, a left-column line may run on to
    // the page's edge and a tenth of its width (58 pt here) beyond; a line of the last column,
    // which ends at the page's edge, only that tenth.
    const std::string right = paragraphOf(xml, "R");
    EXPECT_TRUE(Contains(right, "<w:br w:type=\"column\"/>")) << right;
    EXPECT_GT(roomRight(left), roomRight(right) + 100.0) << left << right;
    EXPECT_GT(roomRight(right), 5.0) << right;
}

TEST(PageCompositionTest, TextOverALineFloatsAndLeavesTheFlowInPlace) {
    // A line, then "Z" drawn over its start (a line of its own: it does not follow on), then "B"
    // 20 pt lower.
    const std::string xml =
        convert(test::MakePdf({"BT /F1 12 Tf 72 700 Td (A line of words) Tj ET\n"
                               "BT /F1 12 Tf 72 700 Td (Z) Tj ET\n"
                               "BT /F1 12 Tf 72 680 Td (B) Tj ET"}));
    // "Z" sits in a text box placed at its glyphs, not in a paragraph of the flow...
    const std::size_t box = xml.find("<w:txbxContent>");
    ASSERT_NE(box, std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:t>Z</w:t>", box), std::string::npos);
    EXPECT_TRUE(Contains(xml, "margin-left:72.00pt")) << xml;
    // ...so "B" keeps its 20 pt below the line: 20 pt less its own 12 pt em.
    const std::string b = paragraphOf(xml, "B");
    ASSERT_FALSE(b.empty()) << xml;
    EXPECT_TRUE(Contains(b, "w:before=\"160\"")) << b;
}

TEST(PageCompositionTest, AFloatingLineIsAsHighAsItsVisibleText) {
    // "Z" over the start of a line, followed by a space drawn in 36 pt: its box and its line are
    // those of 12 pt text (14.4 pt), so its baseline lands where the PDF has it.
    const std::string xml =
        convert(test::MakePdf({"BT /F1 12 Tf 72 700 Td (A line of words) Tj ET\n"
                               "BT /F1 12 Tf 72 700 Td (Z) Tj /F1 36 Tf ( ) Tj ET"}));
    const std::size_t box = xml.find("<w:txbxContent>");
    ASSERT_NE(box, std::string::npos) << xml;
    const std::size_t shape = xml.rfind("<v:shape ", box);
    ASSERT_NE(shape, std::string::npos);
    const std::string style = xml.substr(shape, box - shape);
    EXPECT_TRUE(Contains(style, "height:14.40pt")) << style;
    EXPECT_NE(xml.find("w:line=\"288\"", box), std::string::npos) << xml.substr(box, 400);
}

TEST(PageCompositionTest, TightlySetLinesKeepTheirBaselines) {
    // 12 pt text on 9 pt leading. LibreOffice puts the baseline of an exact-height line at 80 % of
    // its height, so a 12 pt line ends 2.4 pt below its baseline, and the next one, starting right
    // there, must be 8.25 pt high to put its baseline 9 pt lower (6.6 pt = 80 % of 8.25 pt); that
    // one ends 1.65 pt below, and the third needs 9.1875 pt, written in whole twentieths of a
    // point as LibreOffice reads them: 9.2 pt.
    const std::string xml = convert(test::MakePdf({"BT /F1 12 Tf 72 700 Td (First) Tj ET\n"
                                                   "BT /F1 12 Tf 72 691 Td (Second) Tj ET\n"
                                                   "BT /F1 12 Tf 72 682 Td (Third) Tj ET"}));
    const struct {
        const char *text;
        const char *line;
    } expected[] = {{"F", "240"}, {"S", "165"}, {"T", "184"}};
    for (const auto &e : expected) {
        const std::string p = paragraphOf(xml, e.text);
        ASSERT_FALSE(p.empty()) << xml;
        EXPECT_TRUE(Contains(p, std::string("w:line=\"") + e.line + "\"")) << p;
    }
    EXPECT_TRUE(Contains(paragraphOf(xml, "S"), "w:before=\"0\""));
    EXPECT_TRUE(Contains(paragraphOf(xml, "T"), "w:before=\"0\""));
}

TEST(PageCompositionTest, ALineSetLowLeavesTheNextLessSpaceAbove) {
    // "Small" reaches too far over the 24 pt line above it to land on its baseline: its paragraph
    // starts where that line's ends (4.8 pt below its baseline), keeps half its 12 pt height and
    // so ends 10.8 pt below the baseline above, 4.3 pt lower than its own place. "Next", 30 pt
    // below the 24 pt line, starts 9.6 pt above its baseline: 9.6 pt from where "Small" ends.
    // (Drawn last, "Small" does not join the line it overlaps.)
    const std::string xml = convert(test::MakePdf({"BT /F1 24 Tf 72 700 Td (Big) Tj ET\n"
                                                   "BT /F1 12 Tf 72 670 Td (Next) Tj ET\n"
                                                   "BT /F1 12 Tf 72 693.5 Td (Small) Tj ET"}));
    const std::string small = paragraphOf(xml, "S");
    ASSERT_FALSE(small.empty()) << xml;
    EXPECT_TRUE(Contains(small, "w:line=\"120\"")) << small;
    const std::string next = paragraphOf(xml, "N");
    EXPECT_TRUE(Contains(next, "w:before=\"192\"")) << next;
    EXPECT_EQ(xml.find("<w:p>", xml.find(small) + 1), xml.find(next)) << xml;
}

TEST(PageCompositionTest, ASectionStartsBelowTheLongestColumnOfTheOneAbove) {
    // Two columns under a heading; the last right-column line, set in 24 pt, ends 4.8 pt below
    // its baseline (166.8 pt down), lower than the 6 pt line beside it, whose baseline lies 1 pt
    // lower. The line across the page below, baseline 192 pt down, starts 9.6 pt above it: a
    // blank paragraph and 5.6 pt below the right column.
    std::string content = "BT /F1 12 Tf 72 700 Td (Heading heading heading heading heading heading "
                          "heading heading heading) Tj ET\n";
    for (int i = 0; i < 3; ++i) {
        const std::string y = std::to_string(684 - 14 * i);
        content +=
            "BT /F1 12 Tf 72 " + y + " Td (Left" + std::to_string(i) + " words here) Tj ET\n";
        content +=
            "BT /F1 12 Tf 330 " + y + " Td (Right" + std::to_string(i) + " words here) Tj ET\n";
    }
    content += "BT /F1 6 Tf 72 629 Td (Lsmall words here) Tj ET\n"
               "BT /F1 24 Tf 330 630 Td (Rbig words) Tj ET\n"
               "BT /F1 12 Tf 72 600 Td (Across the page across the page across the page "
               "across the page across) Tj ET";
    const std::string xml = convert(test::MakePdf({content}));
    ASSERT_EQ(CountOf(xml, "<w:cols w:num=\"2\""), 1u) << xml;
    const std::string across = paragraphOf(xml, "A");
    ASSERT_FALSE(across.empty()) << xml;
    EXPECT_TRUE(Contains(across, "w:before=\"112\"")) << across;
}

TEST(PageCompositionTest, RotatedPageIsLaidOutUpright) {
    const std::string xml =
        convert(test::MakePdf({"BT /F1 12 Tf 0 1 -1 0 300 72 Tm (Up) Tj ET"}, 612, 792, 90));
    EXPECT_TRUE(Contains(xml, "<w:pgSz w:w=\"15840\" w:h=\"12240\"/>")) << xml;
    EXPECT_TRUE(Contains(xml, "<w:t>U</w:t>"));
}

// Word takes no page side over 22 inches (1584 pt): a 44-inch banner is captured at half size,
// text included, instead of being cut off or refused.
TEST(PageCompositionTest, APageLargerThanWordTakesIsScaledDownWhole) {
    const std::string xml =
        convert(test::MakePdf({"BT /F1 24 Tf 1584 500 Td (Wide) Tj ET"}, 3168, 1000));
    EXPECT_TRUE(Contains(xml, "<w:pgSz w:w=\"31680\" w:h=\"9999\"/>")) << xml; // 500 pt
    EXPECT_TRUE(Contains(xml, "<w:sz w:val=\"24\"/>")) << xml;
    EXPECT_TRUE(Contains(xml, "w:left=\"15840\"")) << xml;
}

TEST(PageCompositionTest, OnlyOneBodyLevelSectionWhateverThePageOrder) {
    const std::string page = "BT /F1 12 Tf 72 700 Td (Text) Tj ET";
    // Page 3 equals the page count and page 2 ends the list: both count as "last".
    const std::string xml = convert(test::MakePdf({page, page, page}), {3, 2});
    EXPECT_EQ(CountOf(xml, "<w:sectPr>"), 2u) << xml;
    EXPECT_EQ(CountOf(xml, std::string(kSectionBreakLine) + "\r\n<w:sectPr>"), 1u);
    EXPECT_TRUE(Contains(xml, "</w:sectPr>\r\n</w:body>"));
}

TEST(PageCompositionTest, LineEndingPastThePageFootIsSetApartAsABox) {
    // On a page 200 pt tall a 12 pt line's paragraph ends 2.4 pt below its baseline: a baseline
    // 199 pt down would end past the page's foot and start a new page, taking every later page
    // one further. The flow also leaves the page's last sixteenth (12.5 pt here) free, so that a
    // reader setting the text above taller than the PDF does not push a line set there (a page
    // number, a running foot) onto a page of its own: a baseline 190 pt down, ending 7.6 pt above
    // the foot, is a box too. A line ending above that reserve flows.
    struct Case {
        const char *name;
        const char *baseline; // PDF y
        bool boxed;
    } cases[] = {
        {"ends above the reserve", "20", false},
        {"ends in the reserve", "10", true},
        {"ends past the foot", "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml =
            convert(test::MakePdf({"BT /F1 12 Tf 72 150 Td (Top) Tj ET\n"
                                   "BT /F1 12 Tf 72 " +
                                       std::string(c.baseline) + " Td (Foot) Tj ET",
                                   "BT /F1 12 Tf 72 150 Td (Next) Tj ET"},
                                  612, 200));
        const std::size_t foot = xml.find("<w:t>F</w:t>");
        ASSERT_NE(foot, std::string::npos) << xml;
        const std::size_t boxStart = xml.rfind("<w:txbxContent>", foot);
        const bool inBox =
            boxStart != std::string::npos && xml.find("</w:txbxContent>", boxStart) > foot;
        EXPECT_EQ(inBox, c.boxed) << xml;
        EXPECT_FALSE(paragraphOf(xml, "T").empty());
        EXPECT_EQ(CountOf(xml, "<w:sectPr>"), 2u);
    }
}

TEST(PageCompositionTest, ATurnedWordBesideALineLeavesItsHeightAndBaseline) {
    // A table heading set upward ("Up", turned a quarter) drawn right after a cell's last word:
    // it may join that word's line, but it runs across it. The line keeps the height and the
    // baseline of its upright 12 pt text, as the one-line page's line (2.4 pt after 8 blank
    // paragraphs, 12 pt high); the turned word's length would make it a paragraph as high as
    // the word is long, or of negative height, pushing the rest of the page down.
    const std::string xml =
        convert(test::MakePdf({"BT /F1 12 Tf 72 700 Td (cell) Tj ET\n"
                               "BT /F1 12 Tf 0 1 -1 0 110 696 Tm (Upward heading) Tj ET"}));
    const std::string line = paragraphOf(xml, "c");
    ASSERT_FALSE(line.empty()) << xml;
    EXPECT_TRUE(Contains(line, "w:before=\"48\"")) << line;
    EXPECT_TRUE(Contains(line, "w:line=\"240\"")) << line;
    EXPECT_FALSE(Contains(xml, "w:line=\"-")) << xml;
}

TEST(PageCompositionTest, BlankPageKeepsItsPlace) {
    // A page that draws nothing still takes a page of its own size, wherever it stands, so that
    // every later page lands on its own; the last one closes the body as any last page does.
    const std::string text = "BT /F1 12 Tf 72 700 Td (B) Tj ET";
    const std::string pageSize = "w:h=\"11900\"/>";
    struct Case {
        const char *name;
        std::vector<std::string> pages;
    } cases[] = {
        {"first", {"", text}},
        {"between", {text, "", text}},
        {"last", {text, ""}},
        {"only", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every page is A5-sized: the blank one's size cannot come from a default.
        const std::string xml = convert(test::MakePdf(c.pages, 420, 595));
        EXPECT_EQ(CountOf(xml, "<w:sectPr>"), c.pages.size()) << xml;
        EXPECT_EQ(CountOf(xml, pageSize), c.pages.size()) << xml;
        EXPECT_TRUE(Contains(xml, "</w:sectPr>\r\n</w:body>")) << xml;
    }
}

} // namespace
} // namespace quillmark
