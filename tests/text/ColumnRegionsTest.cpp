#include "text/ColumnRegions.h"
#include "text/Sections.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace quillmark {
namespace {

constexpr double kPageWidth = 612;

// A one-record line: its x extent and its vertical extent.
struct Box {
    double x;
    double width;
    double top;
    double bottom;
};

// Lines for rows of a page, 12 pt high with 8 pt between rows.
double rowTop(int row) {
    return 100 + 20 * row;
}
Box at(int row, double x, double width) {
    return {x, width, rowTop(row), rowTop(row) + 12};
}

// The two columns used throughout: [72, 272] and [340, 540].
Box left(int row) {
    return at(row, 72, 200);
}
Box right(int row) {
    return at(row, 340, 200);
}
Box fullWidth(int row) {
    return at(row, 72, 468);
}

// A sorted line list of line heads, as line assembly leaves it.
struct Page {
    explicit Page(const std::vector<Box> &boxes) {
        for (const Box &b : boxes) {
            auto r = std::make_unique<TextCharRecord>();
            r->x = b.x;
            r->lineWidth = b.width;
            r->top = b.top;
            r->lineTop = b.top;
            r->yMax = b.bottom;
            r->lineBottom = b.bottom;
            r->pageWidth = kPageWidth;
            r->lineIndex = static_cast<int>(lines.size());
            lines.push_back({r.get()});
            records.push_back(std::move(r));
        }
    }
    TextCharRecord &head(std::size_t k) { return *lines[k].front(); }

    std::vector<std::unique_ptr<TextCharRecord>> records;
    LineList lines;
};

// Indices of the lines that start a section, e.g. "0,4".
std::string marked(const LineList &lines) {
    std::string out;
    for (const LineGroup &line : lines) {
        if (!line.front()->sectFlag)
            continue;
        if (!out.empty())
            out += ',';
        out += std::to_string(line.front()->lineIndex);
    }
    return out;
}

// Sections separated by "/", columns by "|", lines by " "; a "*" before a column's first line for
// every Word column the text moves on by to reach it.
std::string layout(const std::vector<TextSection> &sections) {
    std::string out;
    for (const TextSection &section : sections) {
        if (!out.empty())
            out += '/';
        for (std::size_t c = 0; c < section.columns.size(); ++c) {
            if (c > 0)
                out += '|';
            const int from = c > 0 ? WordColumnOf(section, c - 1) : 0;
            out.append(static_cast<std::size_t>(WordColumnOf(section, c) - from), '*');
            for (std::size_t k = 0; k < section.columns[c].size(); ++k) {
                const TextCharRecord &head = *section.columns[c][k]->front();
                if (k > 0)
                    out += ' ';
                out += std::to_string(head.lineIndex);
            }
        }
    }
    return out;
}

TEST(ColumnRegionsTest, MarksSectionsAndAssignsColumns) {
    struct Case {
        const char *name;
        std::vector<Box> boxes;
        const char *marked;
        const char *layout;
    } cases[] = {
        {"empty page", {}, "", ""},
        {"single column", {fullWidth(0), left(1), left(2), fullWidth(3)}, "", "0 1 2 3"},
        {"lines on one row that overlap in x", {left(0), at(0, 200, 200), left(1)}, "", "0 1 2"},
        {"lines on one row that touch in x", {left(0), at(0, 272, 100), left(1)}, "", "0 1 2"},
        {"two alternating columns",
         {left(0), right(0), left(1), right(1), left(2), right(2)},
         "0",
         "0 2 4|*1 3 5"},
        {"full-width heading below two columns",
         {left(0), right(0), left(1), right(1), fullWidth(2), left(3)},
         "0,4",
         "0 2|*1 3/4 5"},
        {"a line reaching the right column's edge spans both",
         {left(0), right(0), left(1), right(1), at(2, 72, 268), left(3)},
         "0,4",
         "0 2|*1 3/4 5"},
        {"heading above two columns",
         {fullWidth(0), left(1), right(1), left(2), right(2)},
         "1",
         "0/1 3|*2 4"},
        {"a side-by-side pair inside one column starts a new layout",
         {left(0), right(0), at(1, 72, 100), at(1, 200, 100)},
         "0,2",
         "0|*1/2|*3"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page page(c.boxes);
        detectColumnRegions(page.lines);
        EXPECT_EQ(marked(page.lines), c.marked);
        EXPECT_EQ(layout(buildSections(page.lines)), c.layout);
    }
}

TEST(ColumnRegionsTest, TwoColumnsPublishTableAndTileThePage) {
    Page page({left(0), right(0), left(1), right(1), left(2), right(2)});
    detectColumnRegions(page.lines);
    const TextCharRecord &owner = page.head(0);
    ASSERT_EQ(owner.columnCount, 2);
    EXPECT_FLOAT_EQ(owner.regions[0].x, 72);
    EXPECT_FLOAT_EQ(owner.regions[0].w, 200);
    EXPECT_FLOAT_EQ(owner.regions[1].x, 340);
    EXPECT_FLOAT_EQ(owner.regions[1].w, 200);
    EXPECT_FLOAT_EQ(owner.regions[0].y, rowTop(0));
    EXPECT_FLOAT_EQ(owner.regions[0].h, rowTop(2) + 12 - rowTop(0));

    buildSections(page.lines);
    for (std::size_t k = 0; k < page.lines.size(); ++k)
        EXPECT_EQ(page.head(k).columnLeft, k % 2 ? 340 : 0) << "line " << k;
    EXPECT_EQ(page.head(1).columnCount, 2);

    const TextCharRecord &g = page.head(0);
    EXPECT_EQ(g.columnLefts[0], 72);
    EXPECT_EQ(g.columnRights[0], 272);
    EXPECT_EQ(g.columnLefts[1], 340);
    EXPECT_EQ(g.columnRights[1], 540);
    EXPECT_EQ(g.columnSpaces[0], 34);
    EXPECT_EQ(g.columnSpaces[1], 0);
    // Column 1 starts at its region; column 0 at the page edge.
    EXPECT_EQ(g.columnWidths[0] + g.columnSpaces[0], 340);
    EXPECT_EQ(g.columnWidths[0] + g.columnSpaces[0] + g.columnWidths[1], kPageWidth);
}

TEST(ColumnRegionsTest, MergeTruncatesRegionsToWholePoints) {
    Page page({at(0, 72.6, 100.5), right(0), {80.2, 50, 120.7, 132.9}});
    detectColumnRegions(page.lines);
    const ColumnRegion &merged = page.head(0).regions[0];
    EXPECT_FLOAT_EQ(merged.x, 72);
    EXPECT_FLOAT_EQ(merged.w, 173 - 72);
    EXPECT_FLOAT_EQ(merged.y, 100);
    EXPECT_FLOAT_EQ(merged.h, 132 - 100);
    // The region the line did not touch keeps its fractions-free original.
    EXPECT_FLOAT_EQ(page.head(0).regions[1].x, 340);
}

TEST(ColumnRegionsTest, MoreThanSixteenRegionsStayInTheTable) {
    // Two narrow lines open a layout; each later narrow line overlaps no region and adds one.
    std::vector<Box> boxes{at(0, 10, 20), at(0, 35, 20)};
    for (int i = 2; i < 20; ++i)
        boxes.push_back(at(i, 10 + 25 * i, 20));
    Page page(boxes);
    detectColumnRegions(page.lines);

    const TextCharRecord &owner = page.head(0);
    ASSERT_EQ(owner.columnCount, kMaxRegions);
    EXPECT_EQ(owner.lineIndex, 0); // the field after the table is intact
    EXPECT_FLOAT_EQ(owner.regions[kMaxRegions - 1].x, 10 + 25 * 15);

    const std::vector<TextSection> sections = buildSections(page.lines);
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].columns.size(), static_cast<std::size_t>(kMaxRegions));
    // Lines of the regions beyond the table share the last kept column.
    const auto &last = sections[0].columns.back();
    ASSERT_EQ(last.size(), 5u);
    EXPECT_EQ(last.back()->front()->lineIndex, 19);
    EXPECT_EQ(last.back()->front()->columnLeft, 10 + 25 * 15);
}

TEST(SectionsTest, OneColumnGeometryComesFromTheSectionHeadsTable) {
    Page page({fullWidth(0), left(1)});
    buildSections(page.lines);
    EXPECT_EQ(page.head(0).columnCount, 1);
    EXPECT_EQ(page.head(0).columnWidths[0], 0);

    Page owned({left(0), left(1)});
    owned.head(0).columnCount = 1;
    owned.head(0).regions[0] = {72.5f, 100, 200.25f, 30};
    buildSections(owned.lines);
    EXPECT_EQ(owned.head(0).columnWidths[0], 272.75);
}

// The page's first line starts a section of three regions, at 50, 200 and 400, 100 wide.
TextCharRecord &ownsThreeRegions(Page &page) {
    TextCharRecord &owner = page.head(0);
    owner.sectFlag = 1;
    owner.columnCount = 3;
    owner.regions[0] = {50, 100, 100, 40};
    owner.regions[1] = {200, 100, 100, 40};
    owner.regions[2] = {400, 100, 100, 40};
    return owner;
}

TEST(SectionsTest, EmptyFirstColumnStartsWithABreakAndMovesTheGeometry) {
    // The section's first line lies in the last of three regions, the next one in the middle.
    Page page({at(0, 420, 60), at(1, 210, 60), at(2, 0, 5)});
    TextCharRecord &owner = ownsThreeRegions(page);
    page.head(2).sectFlag = 1;

    const std::vector<TextSection> sections = buildSections(page.lines);
    // A line beside every region falls back to column 0; a non-owner table is all zeros.
    EXPECT_EQ(layout(sections), "*1|*0/2");

    const TextCharRecord &g = page.head(1);
    EXPECT_EQ(g.columnCount, 3);
    EXPECT_EQ(g.columnLeft, 200);
    EXPECT_EQ(g.columnLefts[2], 400);
    EXPECT_EQ(g.columnSpaces[0], 25);
    EXPECT_EQ(g.columnSpaces[1], 50);
    EXPECT_EQ(g.columnWidths[0], 175);
    EXPECT_EQ(g.columnWidths[1], 150);
    EXPECT_EQ(g.columnWidths[2], kPageWidth - 400);
    EXPECT_EQ(owner.columnWidths[0], 0); // the geometry is not on the section's first line
    EXPECT_EQ(owner.columnLeft, 400);
}

TEST(SectionsTest, AnEmptyMiddleColumnKeepsItsPlace) {
    // Lines in the first and the last of three regions: the last column's text passes two
    // Word columns, not one.
    Page page({at(0, 60, 60), at(1, 420, 60), at(2, 60, 60)});
    ownsThreeRegions(page);
    EXPECT_EQ(layout(buildSections(page.lines)), "0 2|**1");
}

} // namespace
} // namespace quillmark
