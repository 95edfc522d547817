/*
 * Fixes the grammar of page range text and the messages about it. ParseRange turns text into a
 * page list, RangeWarning judges that list against the page count, and RangeNumber reads one
 * number. The tables double as the reference for malformed input, which yields a defined list
 * instead of an error.
 */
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
    // An empty piece ends the list, so "1,,5" stops after 1, yet wholly empty text gives page 0.
    // Text without digits counts as 0 too, which is why "-3" starts at page 0 and "5-" runs
    // backwards and selects nothing.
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

TEST(RangeWarningTest, NamesRangesThatSelectNothingOrPagesTheFileLacks) {
    struct Case {
        const char *text;
        int pageCount;
        const char *warning; // a piece of it; "" for none
    } const cases[] = {
        {"1,5,3-8", 8, ""},
        {"3-1", 8, "the page range '3-1' selects no page"},
        {",5", 8, "selects no page"},
        {"abc", 8, "the page range 'abc' names pages outside 1-8"},
        {"2,99", 8, "outside 1-8"},
        {"1-99999999999", 8, ""}, // a range is clamped to the last page
    };
    // The warning is worked out from the parsed list, so both calls get the same text and page
    // count. "abc" parses to page 0, which lies outside 1-8.
    for (const Case &c : cases) {
        PageList pages;
        ParseRange(c.text, pages, c.pageCount);
        const std::string warning = RangeWarning(c.text, pages, c.pageCount);
        // Searching for an empty string always succeeds, so the cases without a warning need an
        // exact comparison.
        if (*c.warning == '\0')
            EXPECT_EQ(warning, "") << c.text;
        else
            EXPECT_NE(warning.find(c.warning), std::string::npos) << c.text << ": " << warning;
    }
}

// Leading blanks and a sign are accepted, reading stops at the first non-digit, and overflow
// saturates at the largest 32-bit int.
TEST(RangeNumberTest, BehavesLikeTheCLibraryConversion) {
    EXPECT_EQ(RangeNumber("  42x"), 42);
    EXPECT_EQ(RangeNumber("+7"), 7);
    EXPECT_EQ(RangeNumber("-7"), -7);
    EXPECT_EQ(RangeNumber("x"), 0);
    EXPECT_EQ(RangeNumber("99999999999999999999"), 2147483647);
}

} // namespace
} // namespace quillmark
