#include "text/PdfFontName.h"

#include "writer/FontNameMapping.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillmark {
namespace {

TEST(DescribeFontName, ReadsBoldAndItalicFromTheName) {
    struct Case {
        const char *name;
        bool bold;
        bool italic;
    };
    const std::vector<Case> cases = {
        {"ABCDEF+Arial,Bold", true, false},
        {"Helvetica-BoldOblique", true, true},
        {"TimesNewRomanPS-ItalicMT", false, true},
        // URW's clones: "Medi" is their bold
        {"PZBLBY+NimbusRomNo9L-Medi", true, false},
        {"NimbusRomNo9L-MediItal", true, true},
        {"NimbusRomNo9L-ReguItal", false, true},
        {"NimbusRomNo9L-Regu", false, false},
        // a medium weight elsewhere is not bold
        {"XYBTIP-Medium", false, false},
        {"Roboto-Medium", false, false},
        // Computer Modern faces by their short names
        {"CMBX10", true, false},
        {"CMTI12", false, true},
        {"CMSL10", false, true},
        {"CMBXTI10", true, true},
        {"CMR10", false, false},
        {"CMBright", false, false},
    };
    const InstalledFontList fonts{std::vector<std::string>{"Arial"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FontNameStyle style = DescribeFontName(fonts, c.name);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.italic, c.italic);
    }
}

// Faces of small capitals are told by their names; "Caps" inside a longer word is no such name.
TEST(DescribeFontName, ReadsSmallCapitalsFromTheName) {
    const std::vector<std::pair<const char *, bool>> cases = {
        {"IJJCFF+LMRomanCaps10-Regular", true},
        {"CMCSC10", true},
        {"MinionPro-SmallCaps", true},
        {"Goudy-Caps", true},
        {"LMRoman10-Regular", false},
        {"Capsule-Regular", false},
        {"CMR10", false},
        {"NotoSansCJKsc-Regular", false},
    };
    const InstalledFontList fonts{std::vector<std::string>{"Arial"}};
    for (const auto &[name, smallCaps] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DescribeFontName(fonts, name).smallCaps, smallCaps);
    }
}

} // namespace
} // namespace quillmark
