#include "writer/PageWriter.h"
#include "writer/CMarkup.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

const char *kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// A builder positioned inside an empty w:body, as the page writer has it.
CMarkup bodyBuilder() {
    CMarkup xml;
    xml.SetDocument(kDeclaration);
    xml.AddElement("w:document");
    xml.EnterElement();
    xml.AddElement("w:body");
    xml.EnterElement();
    return xml;
}

std::string body(const CMarkup &xml) {
    const std::string &doc = xml.GetDoc();
    const std::size_t start = doc.find("<w:body>");
    const std::size_t end = doc.find("</w:body>");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    return doc.substr(start + 10, end - start - 10);
}

const SectionGeometry kLetter{612, 792, 1, {612}, {}};
const std::string kLetterProps = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>\r\n"
                                 "<w:pgMar w:top=\"0\" w:bottom=\"0\" w:left=\"0\" w:right=\"0\" "
                                 "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>\r\n";
const std::string kBodyLevel = "<w:sectPr>\r\n" + kLetterProps + "</w:sectPr>\r\n";
const std::string kBodyLevelContinuous =
    "<w:sectPr>\r\n<w:type w:val=\"continuous\"/>\r\n" + kLetterProps + "</w:sectPr>\r\n";
// A section-break paragraph's own line is one twip high, so that Word does not give it a line.
const std::string kBreakLine =
    "<w:spacing w:before=\"0\" w:after=\"0\" w:lineRule=\"exact\" w:line=\"1\"/>\r\n";
const std::string kNewPage =
    "<w:p>\r\n<w:pPr>\r\n" + kBreakLine + kBodyLevel + "</w:pPr>\r\n</w:p>\r\n";
const std::string kContinuous =
    "<w:p>\r\n<w:pPr>\r\n" + kBreakLine + kBodyLevelContinuous + "</w:pPr>\r\n</w:p>\r\n";

TEST(PageWriterTest, SectionBreaksOfAPage) {
    struct Case {
        const char *name;
        bool lastPage;
        int sections;
        std::string body;
    } cases[] = {
        {"one section, last page", true, 1, kBodyLevel},
        {"two sections, last page", true, 2, kNewPage + kBodyLevelContinuous},
        {"three sections, not last", false, 3, kNewPage + kContinuous + kContinuous},
        {"one section, not last", false, 1, kNewPage},
    };
    for (const Case &c : cases) {
        CMarkup xml = bodyBuilder();
        PageWriterState state;
        state.lastPage = c.lastPage;
        state.pageNumber = 4;
        for (int i = 0; i < c.sections; ++i)
            WritePageSectionBreak(state, xml, kLetter, i, c.sections);
        EXPECT_EQ(body(xml), c.body) << c.name;
        EXPECT_EQ(state.breakPage, c.lastPage && c.sections == 1 ? -1 : 4) << c.name;
    }
}

TEST(PageWriterTest, UnequalColumnsAreWrittenWithTheirWidthsAndGaps) {
    CMarkup xml = bodyBuilder();
    WriteSectionBreak(xml, SectionGeometry{612, 792, 2, {300, 280}, {12}}, SectionBreak::BodyLevel);
    EXPECT_EQ(body(xml), "<w:sectPr>\r\n" + kLetterProps +
                             "<w:cols w:num=\"2\" w:equalWidth=\"0\">\r\n"
                             "<w:col w:w=\"6000\" w:space=\"240\"/>\r\n"
                             "<w:col w:w=\"5600\"/>\r\n</w:cols>\r\n</w:sectPr>\r\n");

    // Fractions are rounded where each edge falls, so that the columns end where the PDF's do
    // (592.99 pt, 11860 twips) instead of adding up their roundings.
    CMarkup fractional = bodyBuilder();
    WriteSectionBreak(fractional, SectionGeometry{612, 792, 2, {300.33, 280.33}, {12.33}},
                      SectionBreak::BodyLevel);
    EXPECT_NE(body(fractional)
                  .find("<w:col w:w=\"6007\" w:space=\"246\"/>\r\n"
                        "<w:col w:w=\"5607\"/>"),
              std::string::npos)
        << body(fractional);
}

// LibreOffice keeps the size in hundredths of a millimetre rounded from the twips: its page must
// end within the PDF's last whole point, not past it (733 pt as 14660 twips came out 733.011 pt)
// and not before it (394.01 pt as 7880 twips, 394 pt).
TEST(PageWriterTest, PageSizeIsWholeTwipsEndingOnThePdfsLastWholePoint) {
    const struct {
        double width, height;
        const char *pageSize;
    } cases[] = {
        {612, 792, "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"},
        {609.44, 394.01, "<w:pgSz w:w=\"12189\" w:h=\"7881\"/>"},
        {595.276, 841.89, "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"},
        {502, 733, "<w:pgSz w:w=\"10040\" w:h=\"14659\"/>"},
        {892.5, 1263, "<w:pgSz w:w=\"17850\" w:h=\"25259\"/>"},
        // Word's largest page, 22 inches, is as far as a size goes.
        {1584.02, 1584, "<w:pgSz w:w=\"31680\" w:h=\"31680\"/>"},
    };
    for (const auto &c : cases) {
        CMarkup xml = bodyBuilder();
        WriteSectionBreak(xml, SectionGeometry{c.width, c.height, 1, {c.width}, {}},
                          SectionBreak::BodyLevel);
        EXPECT_NE(body(xml).find(c.pageSize), std::string::npos) << body(xml);
    }
}

} // namespace
} // namespace quillmark
