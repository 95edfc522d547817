#include "jobs/PageRange.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

struct RangeCase {
    const char *text;
    int maxPage;
    PageList pages;
};

TEST(PageRangeTest, ExpandsInWrittenOrder) {
    const RangeCase cases[] = {{"1,5,3-12", 20, {1, 5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                               {"7", 20, {7}},
                               {"2-2", 20, {2}},
                               {"3-1", 20, {}},
                               {"1,5,", 20, {1, 5}},
                               {"1,,5", 20, {1}},
                               {",5", 20, {}},
                               {"", 20, {0}},
                               {"abc", 20, {0}},
                               {"5-", 20, {}},
                               {"-3", 20, {0, 1, 2, 3}},
                               {"1-3-5", 20, {1, 2, 3}},
                               {"4 , 6", 20, {4, 6}},
                               {"5,2,5", 20, {5, 2, 5}},
                               // single numbers past the end are kept: the session clamps them
                               {"9,12", 10, {9, 12}},
                               // ranges are clamped to the page count so they cannot exhaust memory
                               {"1-100000000", 3, {1, 2, 3}},
                               {"8-99999999999", 10, {8, 9, 10}},
                               {"7-12", 5, {5}}};
    for (const RangeCase &c : cases) {
        PageList pages;
        ParseRange(c.text, pages, c.maxPage);
        EXPECT_EQ(pages, c.pages) << "range \"" << c.text << "\"";
    }
}

TEST(RangeNumberTest, BehavesLikeTheCLibraryConversion) {
    EXPECT_EQ(RangeNumber("  42x"), 42);
    EXPECT_EQ(RangeNumber("+7"), 7);
    EXPECT_EQ(RangeNumber("-7"), -7);
    EXPECT_EQ(RangeNumber("x"), 0);
    EXPECT_EQ(RangeNumber("99999999999999999999"), 2147483647);
}

} // namespace
} // namespace quillmark
