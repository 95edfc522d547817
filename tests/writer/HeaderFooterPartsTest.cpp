// Running titles and page numbers in the flowing layout, through the session: a small PDF in,
// the header, footer and document parts checked.
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

using test::Contains;
using test::CountOf;

// Four pages with a running title (set with `titleSetting`) and a body line; the first three
// number themselves at the foot, the fourth does not.
std::string report(const std::string &titleSetting = "") {
    std::vector<std::string> pages;
    for (int p = 1; p <= 4; ++p) {
        std::string content = "BT /F1 9 Tf " + titleSetting +
                              " 72 760 Td (Quarterly Report) Tj ET "
                              "BT /F1 12 Tf 72 600 Td (Body text of page " +
                              std::to_string(p) + ".) Tj ET ";
        if (p < 4)
            content += "BT /F1 9 Tf 290 30 Td (Page " + std::to_string(p) + ") Tj ET";
        pages.push_back(content);
    }
    return test::MakePdf(pages);
}

TEST(HeaderFooterPartsTest, RunningTextGoesOnceIntoHeaderAndFooter) {
    const std::vector<std::string> parts = test::ConvertToEntries(
        report(), DocumentLayout::Flow,
        {"word/document.xml", "word/header1.xml", "word/footer1.xml", "word/footer2.xml",
         "word/_rels/document.xml.rels", "[Content_Types].xml"});
    const std::string &document = parts[0], &header = parts[1], &footer = parts[2],
                      &emptyFooter = parts[3], &rels = parts[4], &types = parts[5];
    EXPECT_TRUE(Contains(header, ">Quarterly Report</w:t>")) << header;
    EXPECT_TRUE(Contains(header, "<w:framePr ")) << "kept at its place on the page";
    EXPECT_TRUE(Contains(footer, ">Page </w:t>")) << footer;
    EXPECT_TRUE(Contains(footer, "<w:fldSimple w:instr=\" PAGE \">")) << footer;
    EXPECT_FALSE(Contains(emptyFooter, "<w:t")) << emptyFooter;

    EXPECT_FALSE(Contains(document, "Quarterly")) << "taken off every page";
    EXPECT_FALSE(Contains(document, ">Page 2<")) << document;
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(Contains(document, "Body text of page " + std::to_string(p) + "."));
    // Every section names the parts; the page without its number shows the empty footer.
    const std::size_t sections = CountOf(document, "<w:sectPr");
    EXPECT_EQ(CountOf(document, "<w:headerReference w:type=\"default\""), sections);
    EXPECT_EQ(CountOf(document, "<w:footerReference w:type=\"default\""), sections);
    EXPECT_EQ(CountOf(document, "<w:pgNumType w:start=\"1\"/>"), 1u);
    // The body starts below the least room a header takes, as readers set it.
    EXPECT_EQ(CountOf(document, "<w:pgMar w:top=\"57\" w:bottom=\"0\""), sections) << document;
    EXPECT_TRUE(Contains(rels, "Target=\"footer2.xml\"")) << rels;
    EXPECT_TRUE(Contains(types, "PartName=\"/word/header1.xml\"")) << types;
    EXPECT_TRUE(Contains(types, "PartName=\"/word/footer2.xml\"")) << types;
}

TEST(HeaderFooterPartsTest, ACondensedRunningTitleKeepsItsWidth) {
    const std::string header =
        test::ConvertToEntries(report("75 Tz"), DocumentLayout::Flow, {"word/header1.xml"})[0];
    EXPECT_TRUE(Contains(header, "<w:w w:val=\"75\"/>")) << header;
}

TEST(HeaderFooterPartsTest, TheExactLayoutKeepsRunningTextOnItsPages) {
    const std::vector<std::string> parts = test::ConvertToEntries(
        report(), DocumentLayout::Exact, {"word/document.xml", "word/header1.xml"});
    EXPECT_TRUE(parts[1].empty());
    EXPECT_FALSE(Contains(parts[0], "<w:headerReference"));
    EXPECT_EQ(CountOf(parts[0], "<w:t>Q</w:t>"), 4u) << "a run per character, on every page";
}

// A page's number and title at its foot, under a table of aligned text a row's step above them:
// the line is the running foot of every page, not a last row of the table, and goes into the
// footer part as on the other pages.
TEST(HeaderFooterPartsTest, ARunningFootUnderATableStaysOutOfIt) {
    std::vector<std::string> pages;
    for (int p = 1; p <= 4; ++p) {
        std::string content =
            "BT /F1 12 Tf 72 600 Td (Body text of page " + std::to_string(p) + ".) Tj ET ";
        if (p == 2) {
            const char *cells[3][3] = {
                {"Name", "Count", "Price"}, {"Apples", "12", "3.50"}, {"Pears", "7", "4.10"}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    content += "BT /F1 10 Tf " + std::to_string(72 + 128 * c) + " " +
                               std::to_string(78 - 12 * r) + " Td (" + cells[r][c] + ") Tj ET ";
        }
        content +=
            "BT /F1 10 Tf 72 42 Td (" + std::to_string(p) + ") Tj 256 0 Td (Orchard Report) Tj ET";
        pages.push_back(content);
    }
    const std::vector<std::string> parts = test::ConvertToEntries(
        test::MakePdf(pages), DocumentLayout::Flow, {"word/document.xml", "word/footer1.xml"});
    const std::string &document = parts[0];
    ASSERT_TRUE(Contains(parts[1], ">Orchard Report</w:t>")) << parts[1];
    ASSERT_EQ(CountOf(document, "<w:tbl>"), 1u) << document;
    EXPECT_EQ(CountOf(document, "<w:tr>"), 3u) << document;
    EXPECT_FALSE(Contains(document, "Orchard")) << document;
}

// Two pages of front matter without numbers, then pages numbered from 1: Word's numbering starts
// over with 1 in the section of the first numbered page, and shows the printed numbers there.
TEST(HeaderFooterPartsTest, NumberingStartsOverWhereThePrintedNumbersStart) {
    std::vector<std::string> pages;
    for (int p = 1; p <= 6; ++p) {
        std::string content =
            "BT /F1 12 Tf 72 600 Td (Body text of page " + std::to_string(p) + ".) Tj ET ";
        if (p >= 3)
            content += "BT /F1 9 Tf 290 30 Td (" + std::to_string(p - 2) + ") Tj ET";
        pages.push_back(content);
    }
    const std::vector<std::string> parts = test::ConvertToEntries(
        test::MakePdf(pages), DocumentLayout::Flow, {"word/document.xml", "word/footer1.xml"});
    const std::string &document = parts[0];
    ASSERT_TRUE(Contains(parts[1], "<w:fldSimple w:instr=\" PAGE \">")) << parts[1];
    ASSERT_EQ(CountOf(document, "<w:pgNumType "), 1u) << document;
    const std::size_t restart = document.find("<w:pgNumType w:start=\"1\"/>");
    ASSERT_NE(restart, std::string::npos) << document;
    EXPECT_GT(restart, document.find("Body text of page 3."));
    EXPECT_LT(restart, document.find("Body text of page 4."));
}

} // namespace
} // namespace quillmark

namespace quillmark {
namespace {

// Pages of two columns under a running title and page number on one line, the title heading the
// left column and the number a column of its own: taken into the header part, they leave their
// columns, and the right column still starts with a column break (as does the number's column,
// left empty).
TEST(HeaderFooterPartsTest, AColumnHeadedByRunningTextStillStartsWithABreak) {
    std::vector<std::string> pages;
    for (int p = 1; p <= 4; ++p) {
        std::string content = "BT /F1 9 Tf 72 740 Td (Quarterly Report) Tj ET "
                              "BT /F1 9 Tf 500 740 Td (" +
                              std::to_string(p) + ") Tj ET ";
        for (int x : {72, 320})
            for (int y = 710; y >= 560; y -= 14)
                content += "BT /F1 10 Tf " + std::to_string(x) + " " + std::to_string(y) +
                           " Td (Column text of some length here) Tj ET ";
        pages.push_back(content);
    }
    const std::vector<std::string> parts = test::ConvertToEntries(
        test::MakePdf(pages), DocumentLayout::Flow, {"word/document.xml", "word/header1.xml"});
    const std::string &document = parts[0], &header = parts[1];
    ASSERT_TRUE(Contains(header, "<w:fldSimple w:instr=\" PAGE \">")) << header;
    EXPECT_EQ(CountOf(document, "w:type=\"column\""), 8u) << document;
}

} // namespace
} // namespace quillmark
