#include "text/RunningText.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// `count` pages, each with a title at the top, a footer "Page N of count" (the PDF's page
// number plus `offset`) and a body line of its own near the foot.
std::vector<PageEdgeLines> report(int count, int offset) {
    std::vector<PageEdgeLines> pages;
    for (int p = 1; p <= count; ++p) {
        PageEdgeLines page{p, {}};
        page.lines.push_back({"Annual  Report 2024", 72, 180, 40, true});
        // Centred: a number with more digits starts further left.
        const std::string footer =
            "Page " + std::to_string(p + offset) + " of " + std::to_string(count);
        const double half = 3.5 * static_cast<double>(footer.size());
        page.lines.push_back({footer, 306 - half, 306 + half, 760, false});
        page.lines.push_back({"a body line " + std::to_string(p * 7), 72, 150, 700, false});
        pages.push_back(page);
    }
    return pages;
}

TEST(RunningTextTest, FindsRepeatedTitlesAndPageNumbers) {
    const std::vector<RunningItem> items = FindRunningText(report(6, 7));
    ASSERT_EQ(items.size(), 2u);
    const RunningItem &title = items[0].top ? items[0] : items[1];
    const RunningItem &footer = items[0].top ? items[1] : items[0];
    EXPECT_EQ(title.text, "Annual Report 2024") << "white space collapsed";
    EXPECT_EQ(title.numberIndex, -1) << "a fixed number is text";
    EXPECT_EQ(footer.text, "Page 8 of 6");
    EXPECT_EQ(footer.numberIndex, 0);
    EXPECT_EQ(footer.numberOffset, 7);
    const NumberedText split = SplitPageNumber(footer);
    EXPECT_EQ(split.before, "Page ");
    EXPECT_EQ(split.number, "8");
    EXPECT_EQ(split.after, " of 6");

    EXPECT_EQ(footer.alignment, EdgeAlignment::Centre);
    EXPECT_EQ(title.alignment, EdgeAlignment::Left);

    EXPECT_TRUE(IsRunningLine(footer, "Page 16 of 6", 264, 348, 759, 9));
    EXPECT_FALSE(IsRunningLine(footer, "Page 17 of 6", 264, 348, 760, 9))
        << "not this page's number";
    EXPECT_FALSE(IsRunningLine(footer, "Page 16 of 7", 264, 348, 760, 9)) << "another number";
    EXPECT_FALSE(IsRunningLine(footer, "Page 16 of 6", 264, 348, 700, 9)) << "another line";
    EXPECT_FALSE(IsRunningLine(footer, "Page 16 of 6", 300, 360, 760, 9)) << "not centred";
    EXPECT_TRUE(IsRunningLine(title, "Annual Report  2024", 72, 200, 40, 30)) << "spacing";
    EXPECT_FALSE(IsRunningLine(title, "Annual Report 2025", 72, 180, 40, 30));
}

TEST(RunningTextTest, WhatMostPagesDoNotRepeatIsNotRunning) {
    EXPECT_TRUE(FindRunningText(report(2, 0)).empty()) << "two pages tell nothing";

    // Chapter titles that change: each is on too few pages.
    std::vector<PageEdgeLines> pages = report(8, 0);
    for (PageEdgeLines &page : pages)
        page.lines[0].text = "Chapter " + std::to_string((page.page + 2) / 3);
    for (const RunningItem &item : FindRunningText(pages))
        EXPECT_FALSE(item.top) << item.text;

    // A number that changes but is not the page's is no page number.
    pages = report(5, 0);
    for (PageEdgeLines &page : pages)
        page.lines[1].text = "Ref " + std::to_string(page.page * 3);
    for (const RunningItem &item : FindRunningText(pages))
        EXPECT_TRUE(item.top) << item.text;

    // Repeated on three pages of eight: not most pages.
    pages = report(8, 0);
    for (PageEdgeLines &page : pages)
        if (page.page > 3)
            page.lines[0].text = std::string("Other ") + static_cast<char>('a' + page.page);
    for (const RunningItem &item : FindRunningText(pages))
        EXPECT_FALSE(item.top) << item.text;
}

} // namespace
} // namespace quillmark
