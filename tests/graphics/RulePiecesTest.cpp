// Rules drawn in pieces: in the flowing layout each run of touching pieces of one paint is one
// shape; what another paint drawn between them covers keeps its order.
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

std::string rect(double x, double y, double w, double h) {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
           std::to_string(h) + " re f ";
}

// A box side down from y 700 to 400 at x 100, drawn 50 pt at a time with a dot between pieces.
std::string sideInPieces() {
    std::string content = "0 g ";
    for (int i = 0; i < 6; ++i) {
        const double top = 700 - 50.0 * i;
        content += rect(99.75, top - 49.75, 0.5, 49.5);
        if (i < 5)
            content += rect(99.75, top - 50.25, 0.5, 0.5);
    }
    return content;
}

TEST(RulePiecesTest, RunsOfTouchingPiecesBecomeOneShape) {
    struct Case {
        const char *name;
        std::string content;
        std::size_t shapes;
    };
    const std::string stroked = "0 G 1 w 72 300 m 200 300 l S 200 300 m 330 300 l S "
                                "330 300 m 450 300 l S ";
    const Case cases[] = {
        {"filled pieces and the dots between them", sideInPieces(), 1},
        {"stroked pieces end to end", stroked, 1},
        // The red box drawn after the first piece lies over the second: drawn first, the second
        // would go under it.
        {"a box of another paint between them",
         "0 g " + rect(99.75, 650.25, 0.5, 49.5) + "1 0 0 rg " + rect(90, 560, 20, 80) + "0 g " +
             rect(99.75, 600.25, 0.5, 49.5),
         3},
        {"pieces of two paints",
         "0 g " + rect(99.75, 650.25, 0.5, 49.5) + "0 0 1 rg " + rect(99.75, 600.25, 0.5, 49.5), 2},
        {"pieces apart", "0 g " + rect(99.75, 650.25, 0.5, 49.5) + rect(99.75, 590, 0.5, 49.5), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = test::ConvertFlowPage(c.content);
        EXPECT_EQ(test::CountOf(xml, "<v:shape "), c.shapes) << xml;
    }
    // The exact layout draws every piece as the PDF does.
    const std::string exact =
        test::ConvertToDocumentXml(test::MakePdf({stroked}), {}, DocumentLayout::Exact);
    EXPECT_EQ(test::CountOf(exact, "<v:shape "), 3u) << exact;
}

} // namespace
} // namespace quillmark
