// Rules under and through text: in the flowing layout they become the text's underline or
// strike-through and move with it; other rules stay drawn.
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

using test::Contains;

// "Link" in 10 pt Helvetica at x 72 on the baseline y 700 (PDF y up): 18.3 pt wide.
const std::string kWord = "BT /F1 10 Tf 72 700 Td (Link) Tj ET ";

std::string rule(double x0, double x1, double y) {
    return "0.5 w " + std::to_string(x0) + " " + std::to_string(y) + " m " + std::to_string(x1) +
           " " + std::to_string(y) + " l S ";
}

TEST(DecorationRulesTest, RulesUnderAndThroughTextBecomeItsDecoration) {
    struct Case {
        const char *name;
        std::string drawing;
        const char *decoration; // markup the word's run must hold, or null for none
    };
    const Case cases[] = {
        {"a rule just under the word", rule(72, 90.3, 698.5), "<w:u w:val=\"single\"/>"},
        {"a rule through its middle", rule(72, 90.3, 703), "<w:strike w:val=\"true\"/>"},
        {"a rule far longer than the word", rule(72, 300, 698.5), nullptr},
        {"a box around the word", "0.5 w 70 697 22 13 re S ", nullptr},
        {"a rule well below the word", rule(72, 90.3, 690), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = test::ConvertFlowPage(c.drawing + kWord);
        ASSERT_TRUE(Contains(xml, ">Link<")) << xml;
        if (c.decoration) {
            EXPECT_TRUE(Contains(xml, c.decoration)) << xml;
            EXPECT_FALSE(Contains(xml, "<w:pict>")) << "the rule is not drawn again";
        } else {
            EXPECT_FALSE(Contains(xml, "<w:u ")) << xml;
            EXPECT_FALSE(Contains(xml, "<w:strike")) << xml;
            EXPECT_TRUE(Contains(xml, "<w:pict>")) << xml;
        }
    }
    // The exact layout draws the rule where the PDF has it.
    const std::string exact = test::ConvertToDocumentXml(
        test::MakePdf({rule(72, 90.3, 698.5) + kWord}), {}, DocumentLayout::Exact);
    EXPECT_FALSE(Contains(exact, "<w:u ")) << exact;
    EXPECT_TRUE(Contains(exact, "<w:pict>")) << exact;
}

} // namespace
} // namespace quillmark
