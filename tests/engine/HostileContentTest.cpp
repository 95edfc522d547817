/*
 * Builds PDFs with extreme content in memory and converts each one as a test of its own. The
 * builder functions return the bytes, hostileCases pairs them with a name and a text to look for,
 * and the parameterized test runs a session from Init to Finish and searches the document. The
 * text mostly comes after the costly content or inside it, so finding it shows that the conversion
 * got that far.
 */
#include "engine/ConverterSession.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quillmark {
namespace {

// Pages built to exhaust a converter: each must come out as a .docx in bounded time and memory.
// With QUILLMARK_HOSTILE_OUT set, the PDFs are also written there, for scripts/hostile.sh to
// measure.
struct HostileCase {
    const char *name;
    // Holds the builder, not the bytes, so a large PDF is made when its test runs and not when the
    // list is set up.
    std::function<std::string()> pdf;
    const char *expectedText; // found in document.xml (spaces aside), or nullptr
};

std::string tinyCharacters() {
    // 100,000 glyphs of half a point, 100 to a line.
    std::string content = "BT /F1 0.5 Tf\n";
    for (int line = 0; line < 1000; ++line) {
        char move[64];
        // Lines are 0.75 points apart: the first is at 780, the last at 780 - 999 * 0.75 = 30.75,
        // which stays above the closing text at 20.
        std::snprintf(move, sizeof move, "1 0 0 1 20 %.2f Tm\n", 780 - line * 0.75);
        content += move;
        content += "(" + std::string(100, 'q') + ") Tj\n";
    }
    return test::MakePdf({content + "ET\n/F1 12 Tf BT 1 0 0 1 72 20 Tm (tiny end) Tj ET"});
}

std::string hugeImage() {
    // Claims 50,000 x 50,000 RGB pixels (7.5 GB) and carries a few bytes.
    const std::string image = test::PdfStream(
        std::string(64, '\x7f'),
        " /Type /XObject /Subtype /Image /Width 50000 /Height 50000 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8");
    // The extra objects are numbered from 5, so the image is 5 and the font 6, as the resources
    // say.
    return test::MakeResourcePdf(
        {"q 500 0 0 500 50 50 cm /Im1 Do Q BT /F1 12 Tf 72 720 Td (after the image) Tj ET"},
        "/XObject << /Im1 5 0 R >> /Font << /F1 6 0 R >>",
        {image, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

std::string nestedForms() {
    // Form k draws form k + 1, 100 deep; the innermost draws text and then the outermost again.
    const int depth = 100;
    const int first = 5; // objects 1-4 are the catalog, page tree, page and its content
    std::vector<std::string> forms;
    for (int k = 0; k < depth; ++k) {
        // With k = 0 the next form is object 6; with k = 99 it is object 5 again, which closes the
        // circle. A converter that follows forms without a check would never return.
        const int next = k + 1 < depth ? first + k + 1 : first;
        const std::string content =
            k + 1 < depth ? "/Fx Do" : "BT /F1 12 Tf 72 700 Td (deep inside) Tj ET /Fx Do";
        forms.push_back(test::PdfStream(content, " /Type /XObject /Subtype /Form /BBox [0 0 612 "
                                                 "792] /Resources << /XObject << /Fx " +
                                                     std::to_string(next) +
                                                     " 0 R >> /Font << /F1 " +
                                                     std::to_string(first + depth) + " 0 R >> >>"));
    }
    // Comes right after the 100 forms and so becomes object 105, the number first + depth that
    // each form names as its font.
    forms.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return test::MakeResourcePdf({"/Fx Do"}, "/XObject << /Fx 5 0 R >>", forms);
}

// Neither the font nor its descriptor gives a font name, so the converter has to manage without
// one and still keep the text.
std::string namelessFont() {
    return test::MakeResourcePdf(
        {"BT /F1 14 Tf 72 700 Td (no name at all) Tj ET"}, "/Font << /F1 5 0 R >>",
        {"<< /Type /Font /Subtype /Type1 /FontDescriptor 6 0 R >>",
         "<< /Type /FontDescriptor /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
         "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>"});
}

std::string longPath() {
    // One path of 100,000 segments.
    std::string content = "0.2 w 10 10 m\n";
    for (int i = 0; i < 100000; ++i) {
        char segment[48];
        // The remainders keep x within 10 to 599 and y within 10 to 779. For i = 110 the point is
        // 120, 10, since 770 % 770 is 0.
        std::snprintf(segment, sizeof segment, "%d %d l\n", 10 + (i % 590), 10 + (i * 7) % 770);
        content += segment;
    }
    return test::MakePdf({content + "S BT /F1 12 Tf 72 700 Td (after the path) Tj ET"});
}

std::string widePage() {
    // At 72 points to the inch, 14400 points are 200 inches. The rectangle starts at 14000, so
    // there is content near the far edge too.
    return test::MakePdf({"BT /F1 12 Tf 72 700 Td (a page 200 inches wide) Tj ET "
                          "0 0 1 rg 14000 100 200 200 re f"},
                         14400, 792);
}

const std::vector<HostileCase> &hostileCases() {
    // Built on the first call, so the list is ready however early the registration of the tests
    // asks for it.
    static const std::vector<HostileCase> cases = {
        {"tiny-characters", tinyCharacters, "tinyend"},
        {"huge-image", hugeImage, "aftertheimage"},
        {"nested-forms", nestedForms, "deepinside"},
        {"nameless-font", namelessFont, "nonameatall"},
        {"long-path", longPath, "afterthepath"},
        {"wide-page", widePage, "200incheswide"},
    };
    return cases;
}

class HostileContentTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileContentTest, ConvertsToADocument) {
    const HostileCase &c = GetParam();
    test::TempFolder dir;
    const std::string bytes = c.pdf();
    // Written before the conversion starts, so the PDF is kept even when the conversion fails or
    // crashes.
    if (const char *keep = std::getenv("QUILLMARK_HOSTILE_OUT"))
        test::WriteFile(fs::path(keep) / (std::string(c.name) + ".pdf"), bytes);
    test::WriteFile(dir / "in.pdf", bytes);

    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 1) << session.LastError();
    session.SetFirstPage(1);
    session.SetLastPage(1);
    EXPECT_EQ(session.ConvertPage(1), kPageOk) << session.LastError();
    const fs::path docx = session.Finish();
    ASSERT_FALSE(docx.empty()) << session.LastError();
    const std::string document = test::ZipEntry(docx, "word/document.xml");
    // The end tag shows that the document was written to its end and not cut short.
    EXPECT_NE(document.find("</w:document>"), std::string::npos);
    if (c.expectedText) {
        const std::string text = test::RunText(document);
        EXPECT_NE(text.find(c.expectedText), std::string::npos) << text.substr(text.size() - 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HostileContentTest, ::testing::ValuesIn(hostileCases()),
                         [](const auto &info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "tiny-characters" becomes "tiny_characters".
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace quillmark
