#include "text/LineAssembly.h"
#include "text/TextUtil.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace quillmark {
namespace {

// A horizontal character of a 10 pt font: word box from 8 pt above to 2 pt below the baseline.
struct Glyph {
    const char *text;
    double x;
    double width;
    double base;
    double angle = 0;
    double yMin = -1; // -1: base - 8
    double top = -1;  // -1: base - 10
    double yMax = -1; // -1: base + 2
    double size = 10;
};

CharacterList page(std::initializer_list<Glyph> glyphs) {
    CharacterList records;
    for (const Glyph &g : glyphs) {
        auto r = std::make_unique<TextCharRecord>();
        r->text = g.text;
        r->x = g.x;
        r->width = g.width;
        r->base = g.base;
        r->angle = g.angle;
        r->yMin = g.yMin < 0 ? g.base - 8 : g.yMin;
        r->top = g.top < 0 ? g.base - 10 : g.top;
        r->yMax = g.yMax < 0 ? g.base + 2 : g.yMax;
        r->fontSize = g.size;
        records.push_back(std::move(r));
    }
    return records;
}

// The lines as their texts, separated by "|".
std::string texts(const LineList &lines) {
    std::string out;
    for (const LineGroup &line : lines) {
        if (!out.empty())
            out += '|';
        for (const TextCharRecord *r : line)
            out += r->text;
    }
    return out;
}

TEST(LineAssemblyTest, GroupsAndOrdersLines) {
    struct Case {
        const char *name;
        CharacterList records;
        const char *lines;
    } cases[] = {
        {"empty page", page({}), ""},
        {"rotated text starts no line", page({{"A", 0, 5, 100, 90}, {"B", 5, 5, 100, 270}}), ""},
        {"rotated record joins a horizontal line", page({{"A", 0, 5, 100}, {"B", 5, 5, 100, 90}}),
         "AB"},
        {"gap of exactly ten widths stays in the line",
         page({{"A", 0, 5, 100}, {"B", 5, 5, 100}, {"C", 60, 5, 100}}), "ABC"},
        {"gap beyond ten widths splits the run",
         page({{"A", 0, 5, 100}, {"B", 5, 5, 100}, {"C", 60.01, 5, 100}}), "AB|C"},
        {"closeness is measured from the last record, not the head",
         page({{"A", 0, 50, 100}, {"B", 50, 1, 100}, {"C", 62, 1, 100}}), "AB|C"},
        {"record drawn to the left joins and is put in place",
         page({{"A", 20, 5, 100}, {"B", 10, 5, 100}}), "BA"},
        {"a line of spaces is dropped",
         page({{" ", 0, 3, 100}, {"\t", 3, 3, 100}, {"X", 300, 5, 100}}), "X"},
        {"one visible character keeps the spaces",
         page({{" ", 0, 3, 100}, {"a", 3, 5, 100}, {" ", 8, 3, 100}}), " a "},
        {"ideographic and em spaces are blank",
         page({{"\xE3\x80\x80", 0, 10, 100}, {"\xE2\x80\x83", 10, 10, 100}}), ""},
        {"a no-break space is not blank", page({{"\xC2\xA0", 0, 3, 100}}), "\xC2\xA0"},
        // Neither box reaches into the other's band strictly; only the baseline of the head
        // matches. P joins H through its box, C joins through H's baseline.
        {"baseline equal to the head's joins",
         page({{"H", 0, 5, 100, 0, 92, 90},
               {"P", 5, 5, 95, 0, 93, 85},
               {"C", 10, 5, 100, 0, 95, 95}}),
         "HPC"},
        {"a box edge equal to the baseline does not join",
         page({{"H", 0, 5, 100, 0, 92, 90},
               {"P", 5, 5, 95, 0, 93, 85},
               {"C", 10, 5, 100.5, 0, 95, 95}}),
         "HP|C"},
        {"lines go top to bottom, equal tops in drawing order",
         page({{"A", 0, 5, 200}, {"B", 0, 5, 100}, {"C", 0, 5, 200}}), "B|A|C"},
        // X is drawn first but Y is leftmost; the line is placed by Y's top, below Z.
        {"lines are ordered by the leftmost record's top",
         page({{"X", 50, 5, 100, 0, 84, 80},
               {"Y", 40, 5, 100, 0, 96, 95},
               {"Z", 500, 5, 110, 0, 92, 90}}),
         "Z|YX"},
        // A formula's stacked parts: a numerator and a denominator of the line's size, 7 pt
        // off its baseline, are lines of their own; a smaller superscript and a same-size shift
        // of half the size stay in the line.
        {"a fraction's numerator and denominator stack",
         page({{"1", 0, 5, 100}, {"+", 5, 5, 100}, {"2", 10, 5, 93}, {"3", 10, 5, 107}}), "2|1+|3"},
        {"a space between does not join a numerator to the line",
         page({{"1", 0, 5, 100}, {" ", 5, 2, 100}, {"2", 7, 5, 93}}), "2|1 "},
        {"a superscript set smaller stays in the line",
         page({{"x", 0, 5, 100}, {"2", 5, 4, 93, 0, -1, -1, -1, 7}}), "x2"},
        {"a shift of half the size stays in the line", page({{"x", 0, 5, 100}, {"y", 5, 5, 95}}),
         "xy"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(buildPageLines(c.records)), c.lines) << c.name;
}

TEST(LineAssemblyTest, KeepsDrawingOrderAtEqualPositions) {
    // Enough records that a sort which is not stable would shuffle them.
    CharacterList sameTop, sameX;
    std::string lines, line;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const std::string text(1, letter);
        // Lines far apart on one baseline, and characters stacked at one x on one line.
        sameTop.push_back(std::move(page({{"", 100.0 * (letter % 7), 5, 100}})[0]));
        sameTop.back()->text = text;
        sameX.push_back(std::move(page({{"", 0, 5, 100}})[0]));
        sameX.back()->text = text;
        lines += (lines.empty() ? "" : "|") + text;
        line += text;
    }
    EXPECT_EQ(texts(buildPageLines(sameTop)), lines);
    EXPECT_EQ(texts(buildPageLines(sameX)), line);
}

TEST(LineAssemblyTest, SetsExtentsOnTheHeadOnly) {
    // Drawn right to left so that the head changes when the line is sorted.
    const CharacterList records = page({{"c", 18, 4, 100, 0, 93, 91, 104},
                                        {"b", 11, 5, 100, 0, 90, 92, 101},
                                        {"a", 10, 1, 100, 0, 95, 94, 103},
                                        {"z", 0, 7, 300}});
    const LineList lines = buildPageLines(records);
    ASSERT_EQ(texts(lines), "abc|z");

    const TextCharRecord &head = *lines[0].front();
    EXPECT_EQ(head.lineIndex, 0);
    EXPECT_EQ(head.lineTop, 90);
    EXPECT_EQ(head.lineBottom, 104);
    EXPECT_EQ(head.lineTop2, 91);
    EXPECT_EQ(head.lineWidth, 12); // head's left edge to the last right edge, gaps included
    for (const TextCharRecord *r : {lines[0][1], lines[0][2]}) {
        EXPECT_EQ(r->lineIndex, -1) << r->text;
        EXPECT_EQ(r->lineTop, 0) << r->text;
        EXPECT_EQ(r->lineBottom, 0) << r->text;
        EXPECT_EQ(r->lineTop2, 0) << r->text;
        EXPECT_EQ(r->lineWidth, 0) << r->text;
    }

    const TextCharRecord &single = *lines[1].front();
    EXPECT_EQ(single.lineIndex, 1);
    EXPECT_EQ(single.lineWidth, 7);
}

// A cell padded with spaces past its clip must not reach over the next cell of its row: the line
// ends one white-space record after its last visible one; white space before or inside counts.
TEST(LineAssemblyTest, LineWidthEndsOneSpaceAfterTheLastVisibleCharacter) {
    struct Case {
        const char *name;
        CharacterList records;
        double width;
    } cases[] = {
        {"padding after the first space",
         page({{"a", 0, 5, 100},
               {"b", 5, 5, 100},
               {" ", 10, 3, 100},
               {" ", 13, 3, 100},
               {" ", 16, 3, 100}}),
         13},
        {"one trailing space counts", page({{"a", 0, 5, 100}, {" ", 5, 3, 100}}), 8},
        {"padding drawn before the text",
         page({{" ", 8, 3, 100}, {" ", 5, 3, 100}, {"a", 0, 5, 100}}), 8},
        {"space between words", page({{"a", 0, 5, 100}, {" ", 5, 3, 100}, {"b", 8, 5, 100}}), 13},
        {"leading space", page({{" ", 0, 3, 100}, {"a", 3, 5, 100}}), 8},
    };
    for (const Case &c : cases) {
        const LineList lines = buildPageLines(c.records);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].front()->lineWidth, c.width) << c.name;
    }
}

// White space as the wide-character classification has it, independent of the locale.
TEST(LineAssemblyTest, BlankText) {
    struct Case {
        const char *text;
        bool blank;
    } cases[] = {
        {"", true},
        {" \t\r\n\v\f", true},
        {"\xE1\x9A\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x81\x9F\xE3\x80\x80", true},
        {"\xE2\x80\x87", false}, // figure space, a no-break space
        {"\xE2\x80\x8B", false}, // zero width space
        {" a ", false},
        {"\x80", false}, // not UTF-8
        {"\xE3\x80", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsBlankText(c.text), c.blank) << '"' << c.text << '"';
}

} // namespace
} // namespace quillmark
