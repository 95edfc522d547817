// Boxes filled behind text: in the flowing layout a box hugging a stretch of one line becomes
// that text's shading and moves with it; other boxes stay drawn.
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

using test::Contains;

// "Marked" in 10 pt Helvetica at x 72 on the baseline y 700 (PDF y up): 33.9 pt wide.
const std::string kWord = "BT /F1 10 Tf 72 700 Td (Marked) Tj ET ";

std::string box(double x, double y, double width, double height) {
    return "0 1 0 rg " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
           " " + std::to_string(height) + " re f 0 g ";
}

TEST(TextHighlightsTest, BoxesBehindALinesTextBecomeItsShading) {
    struct Case {
        const char *name;
        std::string drawing;
        bool shading;
    };
    const Case cases[] = {
        {"a box hugging the word", box(71, 697, 36, 12), true},
        {"a box far wider than the word", box(71, 697, 200, 12), false},
        {"a box three lines tall", box(71, 680, 36, 32), false},
        {"a box beside the word", box(120, 697, 36, 12), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = test::ConvertFlowPage(c.drawing + kWord);
        ASSERT_TRUE(Contains(xml, ">Marked<")) << xml;
        EXPECT_EQ(Contains(xml, "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"00FF00\"/>"),
                  c.shading)
            << xml;
        EXPECT_NE(Contains(xml, "<w:pict>"), c.shading) << "drawn once, as shape or as shading";
    }
    // The exact layout draws the box where the PDF has it.
    const std::string exact = test::ConvertToDocumentXml(
        test::MakePdf({box(71, 697, 36, 12) + kWord}), {}, DocumentLayout::Exact);
    EXPECT_FALSE(Contains(exact, "<w:shd ")) << exact;
    EXPECT_TRUE(Contains(exact, "<w:pict>")) << exact;
}

} // namespace
} // namespace quillmark
