/*
 * Builds small columns of synthetic lines and checks which ones TakeOverlappingLines lifts out as
 * boxes and which it leaves flowing. Column owns the records and line groups, and its sections
 * only point at them. Each case therefore runs the call first, then reads the same sections to see
 * what remains, and compares the returned boxes with the rest.
 */
#include "text/OverlappingLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillmark {
namespace {

// One column of one-record lines, each given by its baseline, font size and x.
struct Column {
    struct Line {
        double base;
        double size;
        double x = 72;
    };
    explicit Column(const std::vector<Line> &lines) {
        for (const Line &l : lines) {
            auto r = std::make_unique<TextCharRecord>();
            r->base = l.base;
            r->x = l.x;
            r->fontSize = l.size;
            r->lineTop2 = l.base - l.size;
            // With y growing downward, a line reaches from 0.8 of its size above the baseline to
            // 0.2 below: baseline 108 at size 10 spans 100 to 110, so it overlaps a line at 100,
            // which ends at 102, by 2.
            r->lineTop = l.base - 0.8 * l.size;
            r->lineBottom = l.base + 0.2 * l.size;
            r->lineWidth = 50;
            r->text = "w";
            groups.push_back({r.get()});
            records.push_back(std::move(r));
        }
        TextSection section;
        section.columns.emplace_back();
        // Runs only once groups is complete, since a later push_back could reallocate it and leave
        // these pointers dangling; the reference matters too, as a copy would die with each pass.
        for (LineGroup &g : groups)
            section.columns.front().push_back(&g);
        sections.push_back(section);
    }
    std::vector<double> flowingBases() const {
        std::vector<double> bases;
        for (const LineGroup *line : sections.front().columns.front())
            bases.push_back(line->front()->base);
        return bases;
    }
    // Owns the records that groups points to; growing this vector moves the pointers, not the
    // records themselves.
    std::vector<std::unique_ptr<TextCharRecord>> records;
    std::vector<LineGroup> groups;
    std::vector<TextSection> sections;
};

TEST(OverlappingLines, LinesReachingOverTheLineAboveAreSetApart) {
    struct Case {
        const char *what;
        std::vector<Column::Line> lines;
        std::vector<double> flowing; // baselines left in the column
        std::vector<double> boxed;   // baselines set apart, in column order
    };
    const std::vector<Case> cases = {
        {"ordinary leading flows", {{100, 10}, {112, 10}, {124, 10}}, {100, 112, 124}, {}},
        {"tight leading flows (overlap under half a line)", {{100, 10}, {108, 10}}, {100, 108}, {}},
        {"a cell beside the one before on the same baseline",
         {{100, 10}, {100, 10, 300}, {112, 10}},
         {100, 112},
         {100}},
        {"labels scattered over a chart, measured against the last flowing line",
         {{100, 8}, {101, 8, 200}, {99, 8, 260}, {110, 8}, {140, 10}},
         {100, 110, 140},
         {101, 99}},
        {"the first line of a column always flows", {{100, 10}}, {100}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Column column(c.lines);
        // Changes the sections in place, so flowingBases must be read after it.
        const std::vector<RotatedLine> boxes = TakeOverlappingLines(column.sections);
        EXPECT_EQ(column.flowingBases(), c.flowing);
        std::vector<double> boxed;
        for (const RotatedLine &box : boxes) {
            boxed.push_back(box.records.front()->base);
            EXPECT_EQ(box.angle, 0);
            EXPECT_FALSE(box.verticalWriting);
            // The box stands where the glyphs do.
            EXPECT_EQ(box.x, box.records.front()->x);
            EXPECT_EQ(box.y, box.records.front()->lineTop);
            EXPECT_GT(box.width, 0);
            EXPECT_GT(box.height, 0);
        }
        // Order counts: the chart case expects 101 before 99, as in the column, not sorted by
        // baseline.
        EXPECT_EQ(boxed, c.boxed);
    }
}

} // namespace
} // namespace quillmark
