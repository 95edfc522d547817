/*
 * Checks that DocumentPart, which grows a Word document part page by page, writes the same bytes
 * as loading the whole XML and appending inside w:body. composePage makes the page markup for both
 * routes, so a difference comes from how the part was grown. In each route Start writes the empty
 * skeleton first and pages follow in order. The second test looks at the file after each append:
 * its ending, the number of sections held in paragraphs, and whether it parses again.
 */
#include "writer/DocumentPart.h"
#include "support/TestPdf.h"
#include "writer/CMarkup.h"
#include "writer/PageWriter.h"
#include "writer/SectionProperties.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {
namespace fs = std::filesystem;

// US Letter in points: 612 by 792 is 8.5 by 11 inches at 72 points to the inch.
const SectionGeometry kLetter{612, 792, 1, {612}, {}};

// One page's body: a paragraph with a run, then its section break.
void composePage(CMarkup &xml, int page, SectionBreak kind) {
    // The two EnterElement calls are matched by two LeaveElement calls, so the cursor is back on
    // w:p when the section break is written and the break follows the paragraph instead of landing
    // inside it.
    xml.AddElement("w:p");
    xml.EnterElement();
    xml.AddElement("w:r");
    xml.EnterElement();
    xml.AddElement("w:t");
    xml.SetContent("page " + std::to_string(page));
    xml.LeaveElement();
    xml.LeaveElement();
    WriteSectionBreak(xml, kLetter, kind);
}

// The way the document part was grown before: load it whole, append inside w:body, save it.
void appendByReloading(const fs::path &path, int page, SectionBreak kind) {
    CMarkup xml;
    ASSERT_TRUE(xml.LoadFile(path));
    xml.ResetPosition();
    // Each call moves the cursor, so the order matters: the first FindElement takes the root
    // whatever its name, and w:body is then looked for among its children. A failed assertion
    // returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(xml.FindElement() && xml.EnterElement() && xml.FindElement("w:body") &&
                xml.EnterElement());
    composePage(xml, page, kind);
    xml.LeaveElement();
    xml.LeaveElement();
    ASSERT_TRUE(xml.SaveFile(path));
}

// Tells whether a page's closing w:sectPr stands directly in w:body, in which case AppendPage is
// given its offset. A further body-level kind must be added here too, or its page is passed with
// npos.
bool isBodyLevel(SectionBreak kind) {
    return kind == SectionBreak::BodyLevel || kind == SectionBreak::BodyLevelContinuous;
}

TEST(DocumentPartTest, AppendingGivesTheBytesOfReloadingAfterEveryPage) {
    // Both lists need the same length, since each is looped over by its own size.
    struct Case {
        const char *name;
        std::vector<SectionBreak> pages;  // as written page by page
        std::vector<SectionBreak> stands; // how each page's section ends in the final part
    } cases[] = {
        {"three pages, the last closes the body",
         {SectionBreak::NewPageParagraph, SectionBreak::NewPageParagraph, SectionBreak::BodyLevel},
         {SectionBreak::NewPageParagraph, SectionBreak::NewPageParagraph, SectionBreak::BodyLevel}},
        // a page list like 3,2: page 3 closed the body, page 2 follows it
        {"a page after one that closed the body",
         {SectionBreak::BodyLevel, SectionBreak::BodyLevel},
         {SectionBreak::NewPageParagraph, SectionBreak::BodyLevel}},
        {"continuous closing section followed by a page",
         {SectionBreak::BodyLevelContinuous, SectionBreak::NewPageParagraph},
         {SectionBreak::ContinuousParagraph, SectionBreak::NewPageParagraph}},
    };
    for (const Case &c : cases) {
        test::TempFolder dir;
        DocumentPart part;
        // What is handed over as final must be the part's own bytes, never rewritten later.
        std::string handed;
        // Set before Start so that the skeleton's final bytes are collected as well.
        part.SetFinalBytesSink([&](std::string_view bytes, bool failed) {
            EXPECT_FALSE(failed);
            handed += bytes;
        });
        // Everything handed over so far must equal the start of the file on disk; bytes after that
        // prefix may still change with the next page.
        const auto expectHandedPrefix = [&] {
            const std::string text = test::ReadFile(dir / "appended.xml");
            EXPECT_EQ(handed.size(), part.FinalSize()) << c.name;
            EXPECT_EQ(handed, text.substr(0, handed.size())) << c.name;
        };
        ASSERT_TRUE(part.Start(dir / "appended.xml"));
        expectHandedPrefix();
        DocumentPart reference;
        ASSERT_TRUE(reference.Start(dir / "reloaded.xml"));
        EXPECT_EQ(test::ReadFile(dir / "appended.xml"), test::ReadFile(dir / "reloaded.xml"));

        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            const int page = static_cast<int>(i) + 1;
            const std::string markup(ComposeBodyMarkup([&](CMarkup &xml) {
                                         composePage(xml, page, c.pages[i]);
                                     }).view());
            // The offset is that of the last w:sectPr in the markup, or npos when the page's
            // section already ends in a paragraph. In the second case page 1 passes an offset, and
            // appending page 2 turns its section into a NewPageParagraph one.
            ASSERT_TRUE(part.AppendPage(markup, isBodyLevel(c.pages[i]) ? markup.rfind("<w:sectPr")
                                                                        : std::string::npos));
            expectHandedPrefix();
        }
        // Reloading never converts an earlier section, so the reference is built from the final
        // kinds in stands, not from pages.
        for (std::size_t i = 0; i < c.stands.size(); ++i)
            appendByReloading(dir / "reloaded.xml", static_cast<int>(i) + 1, c.stands[i]);
        EXPECT_EQ(test::ReadFile(dir / "appended.xml"), test::ReadFile(dir / "reloaded.xml"))
            << c.name;
    }
}

TEST(DocumentPartTest, EveryStepLeavesAWellFormedPart) {
    test::TempFolder dir;
    DocumentPart part;
    ASSERT_TRUE(part.Start(dir / "document.xml"));
    // Transparent text is a w14 effect, which readers before Word 2010 must be told to skip.
    const std::string skeleton = test::ReadFile(dir / "document.xml");
    EXPECT_NE(skeleton.find(R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")"),
              std::string::npos);
    EXPECT_NE(skeleton.find(R"(ve:Ignorable="w14")"), std::string::npos);
    for (int page = 1; page <= 3; ++page) {
        const std::string markup(ComposeBodyMarkup([&](CMarkup &xml) {
                                     composePage(xml, page, SectionBreak::BodyLevel);
                                 }).view());
        ASSERT_TRUE(part.AppendPage(markup, markup.rfind("<w:sectPr")));
        const std::string text = test::ReadFile(dir / "document.xml");
        const std::string tail = "</w:sectPr>\r\n</w:body>\r\n</w:document>\r\n";
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        std::size_t paragraphSections = 0;
        // Matches only a w:sectPr right after the section break line, so the one closing the body
        // is not counted: after page 3 the count is 2.
        const std::string breakParagraph = std::string(kSectionBreakLine) + "\r\n<w:sectPr>";
        for (std::size_t at = text.find(breakParagraph); at != std::string::npos;
             at = text.find(breakParagraph, at + 1))
            ++paragraphSections;
        EXPECT_EQ(paragraphSections, static_cast<std::size_t>(page - 1))
            << "earlier pages' sections moved into paragraphs";
        CMarkup xml;
        ASSERT_TRUE(xml.LoadFile(dir / "document.xml"));
        ASSERT_TRUE(xml.FindElement("w:document") && xml.EnterElement() &&
                    xml.FindElement("w:body"));
    }
}

} // namespace
} // namespace quillmark
