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
const std::string kLetterProps =
    "<w:pgSz w:w=\"12240.000000\" w:h=\"15840.000000\"/>\r\n"
    "<w:pgMar w:top=\"0\" w:bottom=\"0\" w:left=\"0\" w:right=\"0\"/>\r\n";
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
                             "<w:col w:w=\"6000.000000\" w:space=\"240.000000\"/>\r\n"
                             "<w:col w:w=\"5600.000000\"/>\r\n</w:cols>\r\n</w:sectPr>\r\n");
}

// LibreOffice keeps the size in hundredths of a millimetre rounded from the twips: its page must
// end within the PDF's last whole point, not past it (733 pt as 14660 twips came out 733.011 pt)
// and not before it (394.01 pt as 7880 twips, 394 pt).
TEST(PageWriterTest, PageSizeIsWholeTwipsEndingOnThePdfsLastWholePoint) {
    const struct {
        double width, height;
        const char *pageSize;
    } cases[] = {
        {612, 792, "<w:pgSz w:w=\"12240.000000\" w:h=\"15840.000000\"/>"},
        {609.44, 394.01, "<w:pgSz w:w=\"12189.000000\" w:h=\"7881.000000\"/>"},
        {595.276, 841.89, "<w:pgSz w:w=\"11906.000000\" w:h=\"16838.000000\"/>"},
        {502, 733, "<w:pgSz w:w=\"10040.000000\" w:h=\"14659.000000\"/>"},
        {892.5, 1263, "<w:pgSz w:w=\"17850.000000\" w:h=\"25259.000000\"/>"},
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
