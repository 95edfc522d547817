/*
 * Checks the font table written for Word: how a face name is classed, and how the collected names
 * become markup. DescribeWordFont gives the family, pitch and charset, the same three values that
 * Markup writes for each name passed to Add.
 */
#include "writer/FontTablePart.h"
#include "writer/FontNameMapping.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// Word picks a stand-in for a missing face by its family, pitch and script: the Windows names
// by what is known of them, other names by their words and letters.
TEST(FontTablePartTest, DescribesFacesByKindAndScript) {
    const struct {
        const char *name;
        const char *family;
        bool fixed;
        // Two digits kept as text, as they stand in w:charset; "80" goes with the Japanese MS
        // Gothic, "81" with the Korean Batang.
        const char *charset;
    } cases[] = {
        {"Times New Roman", "roman", false, "00"},
        {"Arial", "swiss", false, "00"},
        {"Courier New", "modern", true, "00"},
        {"Symbol", "roman", false, "02"},
        {"\xE5\xAE\x8B\xE4\xBD\x93", "auto", false, "86"}, // 宋体
        {"PMingLiU", "roman", false, "88"},
        {"MS Gothic", "modern", false, "80"},
        {"Batang", "roman", false, "81"},
        {"Noto Sans CJK HK", "swiss", false, "88"},
        {"\xE5\x8D\x8E\xE6\x96\x87\xE5\xAE\x8B\xE4\xBD\x93", "auto", false, "86"}, // 华文宋体
        {"DejaVu Sans Mono", "modern", true, "00"},
        {"Gill Sans MT", "swiss", false, "00"},
        {"Wingdings", "decorative", false, "02"},
        {"Zapfino Script", "script", false, "00"},
        {"Unheard Of", "auto", false, "00"},
    };
    for (const auto &c : cases) {
        const WordFontClass kind = DescribeWordFont(c.name);
        EXPECT_EQ(kind.family, c.family) << c.name;
        EXPECT_EQ(kind.fixedPitch, c.fixed) << c.name;
        EXPECT_EQ(kind.charset, c.charset) << c.name;
    }
}

TEST(FontTablePartTest, ListsEachFaceOnceEscapedInSchemaOrder) {
    // Of four names added two remain, since the second "Arial" and the empty name leave no entry.
    FontTablePart table;
    for (const char *name : {"Arial", "A&B \"Pro\"", "Arial", ""})
        table.Add(name);
    EXPECT_EQ(table.Names().size(), 2u);
    const std::string xml = table.Markup();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(
        xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:fonts ", 0),
        0u);
    EXPECT_NE(xml.find("<w:font w:name=\"A&amp;B &quot;Pro&quot;\"><w:charset w:val=\"00\"/>"
                       "<w:family w:val=\"auto\"/><w:pitch w:val=\"variable\"/></w:font>"),
              std::string::npos)
        << xml;
    // The closing w:fonts tag in the sought text makes Arial the last entry though it was added
    // first: entries do not follow the order of adding.
    EXPECT_NE(xml.find("<w:font w:name=\"Arial\"><w:charset w:val=\"00\"/><w:family "
                       "w:val=\"swiss\"/><w:pitch w:val=\"variable\"/></w:font></w:fonts>"),
              std::string::npos)
        << xml;
}

} // namespace
} // namespace quillmark
