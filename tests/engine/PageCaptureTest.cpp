#include "engine/PageCaptureDevice.h"

#include "engine/PopplerRuntime.h"
#include "graphics/ImageOutputDev.h"
#include "support/TestPdf.h"
#include "text/TextOutputDev.h"

#include <PDFDoc.h>
#include <goo/GooString.h>

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

std::string Texts(const TextOutputDev &text) {
    std::string all;
    for (const auto &r : text.records())
        all += r->text;
    return all;
}

// One interpretation feeds both captures: text reaches the text device and paths and images the
// graphics device, in and out of forms, and an inline image between two texts is read whole so
// the text after it still arrives.
TEST(PageCapture, OnePassFeedsTheTextAndTheGraphicsCapture) {
    EnsurePopplerRuntime();
    test::TempFolder folder;
    const std::string form = test::PdfStream("BT /F1 10 Tf 100 500 Td (EF) Tj ET 0 0 5 5 re f",
                                             " /Type /XObject /Subtype /Form /BBox [0 0 600 800]"
                                             " /Resources << /Font << /F1 5 0 R >> >>");
    const std::string pdf = test::MakeResourcePdf(
        {"BT /F1 12 Tf 72 700 Td (AB) Tj ET\n"
         "10 10 100 50 re f\n"
         "q 20 0 0 20 200 200 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x80\xC0\xFF EI Q\n"
         "BT /F1 12 Tf 72 680 Td (CD) Tj ET\n"
         "/Fm1 Do\n"},
        "/Font << /F1 5 0 R >> /XObject << /Fm1 6 0 R >>",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", form});
    const auto path = folder / "page.pdf";
    test::WriteFile(path, pdf);
    PDFDoc doc(std::make_unique<GooString>(path.string()));
    ASSERT_TRUE(doc.isOk());

    TextOutputDev text;
    ImageOutputDev graphics(folder / "images");
    ASSERT_TRUE(CapturePage(doc, 1, text, graphics));
    EXPECT_EQ(Texts(text), "ABCDEF");

    int paths = 0, images = 0;
    for (const auto &g : graphics.graphics())
        (g->isPath ? paths : images) += 1;
    EXPECT_EQ(paths, 2);
    EXPECT_EQ(images, 1);

    EXPECT_FALSE(CapturePage(doc, 2, text, graphics));
}

} // namespace
} // namespace quillmark
