// Text in embedded fonts that carry no ToUnicode map: what the font program names its glyphs
// tells the text, and where nothing tells it the glyphs are drawn instead of printing garbage.
// The PDFs come from tests/data/fonts/make-cff-pdfs.py.
#include "engine/ConverterSession.h"
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quillmark {
namespace {

using test::Contains;

std::string fixture(const char *name) {
    std::ifstream in(fs::path(QUILLMARK_SOURCE_DIR) / "tests/data/fonts" / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FontGlyphTextTest, GlyphNamesTellTheText) {
    const struct {
        const char *pdf;
        const char *text;
    } cases[] = {
        {"named-glyphs.pdf", "Hello"},
        // Names of TeX's math fonts that the Adobe Glyph List lacks: a prime and an epsilon.
        {"tex-math-glyphs.pdf", "D\u2032\u03F5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pdf);
        const std::string xml = test::ConvertToDocumentXml(fixture(c.pdf));
        std::string text;
        for (std::size_t at = xml.find("<w:t>"); at != std::string::npos;
             at = xml.find("<w:t>", at + 1))
            text += xml.substr(at + 5, xml.find("</w:t>", at) - at - 5);
        EXPECT_EQ(text, c.text) << xml;
    }
}

TEST(FontGlyphTextTest, GlyphsThatTellNothingAreDrawnWithAWarning) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", fixture("counted-glyphs.pdf"));
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", dir.path().string(), ""), 1) << session.LastError();
    ASSERT_EQ(session.ConvertPage(1), kPageOk) << session.LastError();
    EXPECT_TRUE(Contains(session.PageWarning(), "QuillmarkFixture")) << session.PageWarning();
    EXPECT_TRUE(Contains(session.PageWarning(), "could not be recovered"));
    const fs::path docx = session.Finish();
    const std::string xml = test::ZipEntry(docx, "word/document.xml");
    EXPECT_FALSE(Contains(xml, "<w:t>")) << "no garbage where the PDF shows glyphs";
    EXPECT_TRUE(Contains(xml, "<w:pict>")) << "the glyphs drawn in their place";
}

} // namespace
} // namespace quillmark
