#include "text/GlyphNameUnicode.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(GlyphNameText, FollowsTheGlyphListRules) {
    const struct {
        const char *name;
        std::u32string text;
    } cases[] = {
        {"a", U"a"},
        {"period", U"."},
        {"fi", U"\uFB01"},
        {"a.sc", U"a"},            // a variant suffix
        {"f_f_i", U"ffi"},         // a ligature of components
        {"uni0041", U"A"},         // one group
        {"uni00410042", U"AB"},    // two groups
        {"u1F600", U"\U0001F600"}, // beyond the Basic Multilingual Plane
        {"uniD800", U""},          // a surrogate tells nothing
        {"uni0007", U""},          // nor does a control character
        {".notdef", U""},
        {"G1", U""}, // a glyph counted, not named
        {"cid00042", U""},
        {"f_G1", U""}, // one unknown component spoils the ligature
        {"", U""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlyphNameText(c.name), c.text);
    }
}

TEST(CodeNamedGlyphs, ReadCodeNamesOnlyWhereTheWholeFontIsNamedSo) {
    using Glyphs = std::vector<NamedGlyph>;
    const struct {
        const char *what;
        Glyphs glyphs;
        const char *name;
        std::u32string text;
    } cases[] = {
        {"Windows code page names",
         {{".notdef", 0}, {"G47", 1}, {"G61", 2}, {"GE9", 3}},
         "GE9",
         U"\u00E9"},
        {"decimal codes", {{"C71", 1}, {"C97", 2}, {"C114", 3}}, "C97", U"a"},
        {"names that count the glyphs", {{"G1", 1}, {"G2", 2}, {"G3", 3}}, "G3", U""},
        {"hexadecimal counting", {{"G20", 1}, {"G21", 2}, {"G22", 3}}, "G21", U""},
        {"one glyph named otherwise", {{"G47", 1}, {"a", 2}, {"G61", 3}}, "G47", U""},
        {"a control code", {{"G09", 1}, {"G41", 2}, {"G62", 3}}, "G09", U""},
        {"a Windows-1252 quote", {{"G93", 1}, {"G41", 2}, {"G62", 3}}, "G93", U"\u201C"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CodeNamedGlyphs(c.glyphs).Text(c.name), c.text);
    }
}

} // namespace
} // namespace quillmark
