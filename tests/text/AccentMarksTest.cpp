// Accents drawn as glyphs of their own over a letter, as TeX sets them: the letter takes the
// combining mark, so that Word sets the accent over it instead of beside it.
#include "text/AccentMarks.h"

#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Helvetica at 12 pt: "x" advances 6 pt, the circumflex (code 0303) 4 pt.
std::string Page(const std::string &runs) {
    return test::MakePdf({"BT /F1 12 Tf " + runs + " ET"});
}

TEST(AccentMarksTest, AnAccentOverALetterBecomesItsCombiningMark) {
    const struct {
        const char *what;
        const char *runs; // pen moves (Td, relative) and glyphs
        const char *text;
    } cases[] = {
        {"accent drawn first, centred over the letter", "101 700 Td (\\303) Tj -1 0 Td (x) Tj",
         "x\xCC\x82"},
        {"accent drawn after the letter, raised", "100 700 Td (x) Tj 1 2 Td (\\303) Tj",
         "x\xCC\x82"},
        {"between two letters, the one it is centred over takes it",
         "100 700 Td (x) Tj 3.5 0 Td (\\303) Tj 0.5 0 Td (x) Tj", "xx\xCC\x82"},
        {"a caret typed after a letter stays a caret", "100 700 Td (x^2) Tj", "x^2"},
        {"an accent a line above is not the letter's", "100 700 Td (x) Tj 1 14 Td (\\303) Tj",
         "\xCB\x86x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml = test::ConvertToDocumentXml(Page(c.runs));
        EXPECT_EQ(test::RunText(xml), c.text);
    }
}

} // namespace
} // namespace quillmark
