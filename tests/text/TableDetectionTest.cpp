// Tables of the flowing layout: small PDFs of ruled grids and aligned text in, the document's
// tables checked; layouts that only look a little like tables stay text.
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark {
namespace {

using test::Contains;
using test::CountOf;

std::string flow(const std::string &content) {
    return test::ConvertFlowPage(content);
}

std::string line(double x0, double y0, double x1, double y1) {
    return std::to_string(x0) + " " + std::to_string(y0) + " m " + std::to_string(x1) + " " +
           std::to_string(y1) + " l S ";
}

std::string text(double x, double y, const std::string &s) {
    return "BT /F1 10 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + s + ") Tj ET ";
}

// A grid of 0.5 pt rules: down at each of `xs` and across at each of `ys`, each from the first
// of the others to the last.
std::string gridRules(const std::vector<double> &xs, const std::vector<double> &ys) {
    std::string rules = "0.5 w ";
    for (double x : xs)
        rules += line(x, ys.front(), x, ys.back());
    for (double y : ys)
        rules += line(xs.front(), y, xs.back(), y);
    return rules;
}

// Columns at 72, 200, 328, 456 and rows at 700, 680, 660, 640 (PDF y up), each cell's text
// 6 pt in from its left edge and 14 pt below its top.
// `first` and `second` head the first two columns.
std::string gridText(const char *first = "Name", const char *second = "Count") {
    std::string content;
    const char *names[3][3] = {
        {first, second, "Price"}, {"Apples", "12", "3.50"}, {"Pears", "7", "4.10"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            content += text(78 + 128 * c, 686 - 20 * r, names[r][c]);
    return content;
}

TEST(TableDetectionTest, RuledGridsBecomeWordTables) {
    struct Case {
        const char *name;
        std::string rules;
        int cells;            // w:tc written
        const char *expected; // markup the table must hold
        std::string texts = gridText();
    };
    const std::string full = gridRules({72, 200, 328, 456}, {700, 680, 660, 640});
    // The first two cells of the top row share one box: no rule between them there.
    std::string spanned = "0.5 w " + line(72, 700, 72, 640) + line(200, 680, 200, 640) +
                          line(328, 700, 328, 640) + line(456, 700, 456, 640);
    for (double y : {700, 680, 660, 640})
        spanned += line(72, y, 456, y);
    // The first column's lower two cells are one: no rule between them.
    std::string stacked = "0.5 w ";
    for (double x : {72, 200, 328, 456})
        stacked += line(x, 700, x, 640);
    stacked += line(72, 700, 456, 700) + line(72, 680, 456, 680) + line(200, 660, 456, 660) +
               line(72, 640, 456, 640);
    // No rules down the sides: the rules across end the outer columns, which have no side border.
    std::string openSides = "0.5 w " + line(200, 700, 200, 640) + line(328, 700, 328, 640);
    for (double y : {700, 680, 660, 640})
        openSides += line(72, y, 456, y);
    // Rules as thin filled rectangles, one per cell side, with a dot filling each crossing.
    const auto rect = [](double x, double y, double w, double h) {
        return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
               std::to_string(h) + " re f ";
    };
    std::string pieces;
    for (double x : {72, 200, 328, 456})
        for (double y : {700, 680, 660, 640}) {
            pieces += rect(x - 0.25, y - 0.25, 0.5, 0.5);
            if (x < 456)
                pieces += rect(x + 0.25, y - 0.25, 127.5, 0.5);
            if (y > 640)
                pieces += rect(x - 0.25, y - 19.75, 0.5, 19.5);
        }
    const Case cases[] = {
        {"full grid", full, 9, "<w:gridCol w:w=\"2560\"/>"},
        {"grid of rule pieces and dots", pieces, 9, "<w:gridCol w:w=\"2560\"/>"},
        {"grid open at the sides", openSides, 9, "<w:left w:val=\"nil\"/>"},
        // Only inner rules: the rules down the page end the top and bottom rows.
        {"grid open all round",
         "0.5 w " + line(200, 700, 200, 640) + line(328, 700, 328, 640) + line(72, 680, 456, 680) +
             line(72, 660, 456, 660),
         9, "<w:top w:val=\"nil\"/>"},
        // Its text runs across the column edge below it.
        {"cell spanning two columns", spanned, 8, "<w:gridSpan w:val=\"2\"/>",
         gridText("Name and count of the fruit", "")},
        {"cell spanning two rows", stacked, 9, "<w:vMerge w:val=\"restart\"/>"},
        // A grey box filling the first cell is its shading.
        {"shaded cell", "0.8 g 72 680 128 20 re f 0 g " + full, 9,
         "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"CCCCCC\"/>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(c.rules + c.texts);
        EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), 3u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tc>"), static_cast<std::size_t>(c.cells)) << xml;
        EXPECT_TRUE(Contains(xml, c.expected)) << xml;
        // The table's grid and properties come in the schema's order.
        EXPECT_TRUE(Contains(xml, "</w:tblPr>\r\n<w:tblGrid>")) << xml;
        EXPECT_TRUE(Contains(xml, "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
                                  "w:color=\"000000\"/>"))
            << xml;
        // Text reads row by row, each cell its own paragraph.
        const std::string words = test::RunText(xml);
        EXPECT_LT(words.find("Price"), words.find("Apples")) << words;
        EXPECT_LT(words.find("Apples"), words.find("12")) << words;
        // Rules and boxes that became borders and shading are not drawn again.
        EXPECT_FALSE(Contains(xml, "<w:pict>")) << xml;
    }
    // The exact layout keeps drawing the grid and places the text as it did.
    const std::string exact =
        test::ConvertToDocumentXml(test::MakePdf({full + gridText()}), {}, DocumentLayout::Exact);
    EXPECT_FALSE(Contains(exact, "<w:tbl>")) << exact;
    EXPECT_TRUE(Contains(exact, "<w:pict>")) << exact;
}

// Forms drawn as grids: marks inside cells and rules that stop short keep the grid a table.
// A rule that stops short leaves an L-shaped area of three grid cells (the top row's last two
// and the cell under the last): the area is cut around the text in it, which spans either the
// two rows of the last column or the two columns of the top row.
TEST(TableDetectionTest, AnLShapedAreaIsCutAroundItsText) {
    std::string rules = "0.5 w " + line(72, 700, 72, 620) + line(200, 700, 200, 620) +
                        line(328, 680, 328, 620) + line(456, 700, 456, 620) +
                        line(72, 700, 456, 700) + line(72, 680, 328, 680);
    for (double y : {660, 640, 620})
        rules += line(72, y, 456, y);
    std::string cells = text(78, 686, "1") + text(78, 666, "2") + text(206, 666, "x");
    for (int r = 2; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            cells += text(78 + 128 * c, 646 - 20 * (r - 2), "c" + std::to_string(3 * r + c));
    struct Case {
        const char *name;
        std::string merged;
        const char *expected;
    } cases[] = {
        {"down the last column", text(340, 676, "Merged"), "<w:vMerge w:val=\"restart\"/>"},
        {"across the top row", text(290, 686, "Merged heading"), "<w:gridSpan w:val=\"2\"/>"},
    };
    for (const Case &c : cases) {
        const std::string xml = flow(rules + cells + c.merged);
        ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << c.name << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), 4u) << c.name;
        EXPECT_TRUE(Contains(xml, c.expected)) << c.name << xml;
        const std::string table = xml.substr(0, xml.find("</w:tbl>"));
        EXPECT_TRUE(Contains(table, ">Merged")) << c.name << xml;
    }
}

TEST(TableDetectionTest, FormGridsStayTables) {
    struct Case {
        const char *name;
        std::string rules;
        int rows;
    };
    const std::string full = gridRules({72, 200, 328, 456}, {700, 680, 660, 640});
    // A check box whose foot sits on the row's rule does not add grid edges.
    const std::string box = full + "0.25 w 180 680 8 8 re S ";
    // Below the text, two empty rows where a rule stops short: the open area they leave is no
    // rectangle and comes out as a cell per row.
    const std::string open = full + line(72, 640, 72, 600) + line(456, 640, 456, 600) +
                             line(72, 620, 200, 620) + line(200, 640, 200, 620) +
                             line(72, 600, 456, 600);
    const Case cases[] = {{"check box on a rule", box, 3}, {"empty area of no rectangle", open, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(c.rules + gridText());
        EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), static_cast<std::size_t>(c.rows)) << xml;
        EXPECT_EQ(CountOf(xml, "<w:gridCol "), 3u) << xml;
        // A ruled table, not one found from the aligned text alone.
        EXPECT_TRUE(Contains(xml, "w:val=\"single\"")) << xml;
        const std::string words = test::RunText(xml);
        EXPECT_LT(words.find("Price"), words.find("Apples")) << words;
    }
}

// A table drawn inside a cell of another, set in from the cell's rules, is written inside it.
TEST(TableDetectionTest, TablesInsideCellsAreNested) {
    struct Case {
        const char *name;
        std::string rules;
    };
    // Outer rows at 700, 680, 620, 600; the inner table sits in the middle row.
    const auto inner = [](double left, double right, double top, double bottom) {
        return line(left, top, right, top) +
               line(left, (top + bottom) / 2, right, (top + bottom) / 2) +
               line(left, bottom, right, bottom) + line(left, top, left, bottom) +
               line((left + right) / 2, top, (left + right) / 2, bottom) +
               line(right, top, right, bottom);
    };
    std::string twoColumns =
        "0.5 w " + line(72, 700, 72, 600) + line(200, 700, 200, 600) + line(456, 700, 456, 600);
    for (double y : {700, 680, 620, 600})
        twoColumns += line(72, y, 456, y);
    // Its corner comes within a meeting distance of the outer rules.
    twoColumns += inner(202.5, 400, 677.5, 622.5);
    // A frame of one column whose middle row holds the inner table, which runs along its rules.
    std::string frame = "0.5 w " + line(72, 700, 72, 600) + line(456, 700, 456, 600);
    for (double y : {700, 680, 620, 600})
        frame += line(72, y, 456, y);
    frame += inner(78, 450, 680, 620);
    const std::string words = text(78, 686, "Top") + text(78, 660, "Left") + text(209, 664, "In1") +
                              text(306, 664, "In2") + text(209, 637, "In3") +
                              text(306, 637, "In4") + text(78, 606, "Foot");
    const Case cases[] = {{"in a cell of a grid", twoColumns}, {"in a framed row", frame}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(c.rules + words);
        ASSERT_EQ(CountOf(xml, "<w:tbl>"), 2u) << xml;
        EXPECT_LT(xml.find("<w:tbl>", xml.find("<w:tbl>") + 1), xml.find("</w:tbl>")) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), 5u) << xml;
        const std::string run = test::RunText(xml);
        EXPECT_LT(run.find("In1"), run.find("In2")) << run;
        EXPECT_LT(run.find("In2"), run.find("In3")) << run;
        EXPECT_LT(run.find("In4"), run.find("Foot")) << run;
        EXPECT_FALSE(Contains(xml, "<w:pict>")) << xml;
    }
}

// Tables drawn one below the other, touching, divide their width at different places: each is a
// table of its own, but a lone row that divides it otherwise stays with the table above.
TEST(TableDetectionTest, TablesStackedInOneGridComeApart) {
    // Rows at 700, 680, 660 | 640, 620, 600 | 580 (PDF y up); the outer frame runs through.
    std::string content = "0.5 w " + line(72, 700, 72, 580) + line(456, 700, 456, 580);
    for (double y : {700, 680, 660, 640, 620, 600, 580})
        content += line(72, y, 456, y);
    content += line(200, 700, 200, 640);                            // the upper table's two columns
    content += line(150, 640, 150, 600) + line(300, 640, 300, 600); // the lower one's three
    content += line(400, 600, 400, 580); // a last row of its own division
    const char *upper[3][2] = {{"Key", "Value"}, {"Alpha", "One"}, {"Beta", "Two"}};
    for (int r = 0; r < 3; ++r)
        content += text(78, 686 - 20 * r, upper[r][0]) + text(206, 686 - 20 * r, upper[r][1]);
    const char *lower[2][3] = {{"Step", "Task", "Risk"}, {"1", "Lift", "Low"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            content += text(78 + (c > 0 ? 78 + 150 * (c - 1) : 0), 626 - 20 * r, lower[r][c]);
    content += text(78, 586, "Signed") + text(406, 586, "Date");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 2u) << xml;
    const std::size_t second = xml.find("<w:tbl>", xml.find("<w:tbl>") + 1);
    const std::string first = xml.substr(0, second);
    EXPECT_EQ(CountOf(first, "<w:tr>"), 3u) << xml;
    EXPECT_EQ(CountOf(first, "<w:gridCol "), 2u) << xml;
    EXPECT_EQ(CountOf(xml.substr(second), "<w:tr>"), 3u) << xml;
    EXPECT_TRUE(Contains(xml.substr(second), ">Signed</w:t>")) << xml;
    EXPECT_FALSE(Contains(xml, "<w:pict>")) << xml;
}

// Two tables side by side under a third, their tops along its bottom rule, a gap between them and
// rows of their own: three tables.
TEST(TableDetectionTest, TablesSideBySideInOneGridComeApart) {
    std::string content = "0.5 w ";
    // The top table: rows at 720, 700, 680, columns at 72, 264, 456.
    for (double y : {720, 700, 680})
        content += line(72, y, 456, y);
    for (double x : {72, 264, 456})
        content += line(x, 720, x, 680);
    // On the left, rows at 679.5, 660, 640 and columns at 72, 160, 250; on the right, rows at
    // 679.5, 665, 650 and columns at 270, 360, 456.
    for (double y : {679.5, 660.0, 640.0})
        content += line(72, y, 250, y);
    for (double x : {72, 160, 250})
        content += line(x, 679.5, x, 640);
    for (double y : {679.5, 665.0, 650.0})
        content += line(270, y, 456, y);
    for (double x : {270, 360, 456})
        content += line(x, 679.5, x, 650);
    content += text(78, 706, "Title") + text(270, 706, "Revision") + text(78, 686, "Date") +
               text(270, 686, "Place");
    content +=
        text(78, 666, "Hot") + text(166, 666, "Cold") + text(78, 646, "Yes") + text(166, 646, "No");
    content += text(276, 669, "Safety") + text(366, 669, "Health") + text(366, 654, "Gloves");
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 3u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 6u) << xml;
}

// A table that goes on over the next page repeats its head row there: that row is marked as the
// head of the page's table; a table of other columns on the next page is not.
TEST(TableDetectionTest, TablesGoingOnOverThePageMarkTheirRepeatedHead) {
    const std::string grid = gridRules({72, 200, 328, 456}, {700, 680, 660, 640});
    const std::string narrower = gridRules({72, 200, 300, 456}, {700, 680, 660, 640});
    const std::string head =
        text(78, 686, "Name") + text(206, 686, "Count") + text(334, 686, "Price");
    const std::string first = head + text(78, 666, "Apples") + text(206, 666, "12") +
                              text(334, 666, "3.50") + text(78, 646, "Pears") +
                              text(206, 646, "7") + text(334, 646, "4.10");
    const std::string next = head + text(78, 666, "Plums") + text(206, 666, "30") +
                             text(334, 666, "2.20") + text(78, 646, "Figs") + text(206, 646, "4") +
                             text(334, 646, "6.00");
    const std::string goesOn = test::ConvertToDocumentXml(
        test::MakePdf({grid + first, grid + next}), {}, DocumentLayout::Flow);
    ASSERT_EQ(CountOf(goesOn, "<w:tbl>"), 2u) << goesOn;
    EXPECT_EQ(CountOf(goesOn, "<w:tblHeader/>"), 1u) << goesOn;
    EXPECT_GT(goesOn.find("<w:tblHeader/>"), goesOn.find("Pears")) << goesOn;
    const std::string other = test::ConvertToDocumentXml(
        test::MakePdf({grid + first, narrower + next}), {}, DocumentLayout::Flow);
    ASSERT_EQ(CountOf(other, "<w:tbl>"), 2u) << other;
    EXPECT_FALSE(Contains(other, "<w:tblHeader/>")) << other;
}

// A head whose first cell spans its two rows is the table's head: both rows repeat on each page.
TEST(TableDetectionTest, AHeadOfRowSpanningCellsIsTheTablesHead) {
    std::string grid = "0.5 w ";
    for (double x : {72, 200, 328, 456})
        grid += line(x, 700, x, 620);
    grid += line(72, 700, 456, 700) + line(200, 680, 456, 680);
    for (double y : {660, 640, 620})
        grid += line(72, y, 456, y);
    const std::string content =
        grid + text(78, 666, "Name") + text(206, 686, "Count") + text(334, 686, "Price") +
        text(206, 666, "units") + text(334, 666, "euro") + text(78, 646, "Apples") +
        text(206, 646, "12") + text(334, 646, "3.50") + text(78, 626, "Pears") +
        text(206, 626, "7") + text(334, 626, "4.10");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_TRUE(Contains(xml, "<w:vMerge w:val=\"restart\"/>")) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tblHeader/>"), 2u) << xml;
    EXPECT_LT(xml.rfind("<w:tblHeader/>"), xml.find("Apples")) << xml;
}

// A grid framed by 2 pt rules, its rows a little over 20 pt apart; the figures of the last
// column are padded with spaces to the cell's right edge, as spreadsheets write them.
TEST(TableDetectionTest, TablesSitWhereThePdfDrawsThem) {
    const double rows[] = {700, 679.97, 659.94, 639.91};
    std::string content = "2 w " + line(72, 700, 456, 700) + line(72, 639.91, 456, 639.91) +
                          line(72, 700, 72, 639.91) + line(456, 700, 456, 639.91) + "0.5 w ";
    for (double x : {200, 328})
        content += line(x, 700, x, 639.91);
    for (double y : {rows[1], rows[2]})
        content += line(72, y, 456, y);
    const char *names[3] = {"Name", "Apples", "Pears"};
    for (int r = 0; r < 3; ++r) {
        content += text(78, rows[r] - 14, names[r]) + text(206, rows[r] - 14, "kg");
        // Ten spaces and a figure that ends 4 pt before the cell's right edge.
        content += text(452 - 2 * 5.56 - 10 * 2.78, rows[r] - 14, "          12");
    }
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    // The reader draws the frame's left rule outside the box and its top rule inside: the box
    // starts half a rule right of and above the rules' centre lines (72 + 1 pt, 92 - 1 pt).
    EXPECT_TRUE(Contains(xml, "<w:tblInd w:w=\"1460\" w:type=\"dxa\"/>")) << xml;
    EXPECT_TRUE(Contains(xml, "w:line=\"1820\" w:lineRule=\"exact\"")) << xml;
    // Row heights add up to the table's height: rounding does not pile up down the rows.
    int total = 0;
    for (std::size_t at = xml.find("<w:trHeight w:val=\""); at != std::string::npos;
         at = xml.find("<w:trHeight w:val=\"", at + 1))
        total += std::stoi(xml.substr(at + 19));
    EXPECT_EQ(total, 1202) << xml;
    // Padded figures are right-aligned in their cells and written without the padding.
    EXPECT_EQ(CountOf(xml, "<w:jc w:val=\"right\"/>"), 3u) << xml;
    EXPECT_EQ(CountOf(xml, ">12</w:t>"), 3u) << xml;
}

// Text that sits close on the rule below it (an underline drawn as the row's foot) rises in its
// row rather than make it grow: every row keeps its height, and the rows below their place.
TEST(TableDetectionTest, TextOnTheRuleBelowKeepsItsRow) {
    std::string content = "0.5 w ";
    for (double x : {72, 200, 328})
        content += line(x, 700, x, 658);
    for (double y : {700, 686, 672, 658})
        content += line(72, y, 328, y);
    const char *names[3] = {"Name", "Apples", "Pears"};
    for (int r = 0; r < 3; ++r)
        content += text(78, 687 - 14 * r, names[r]) + text(206, 687 - 14 * r, "kg");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "w:hRule=\"exact\""), 3u) << xml;
}

// A cell's lines keep their breaks: two short lines set to the cell's right edge, and a
// justified paragraph indented in its cell, keep their left edges (with the cell's whole width
// they would reflow into fewer lines).
TEST(TableDetectionTest, CellTextKeepsItsLines) {
    std::string content = "0.5 w ";
    for (double x : {72, 272, 472})
        content += line(x, 700, x, 620);
    for (double y : {700, 640, 620})
        content += line(72, y, 472, y);
    content += text(268 - 63.35, 686, "Two lines look") + text(268 - 60.03, 674, "align but right");
    content += text(78, 626, "Total") + text(278, 626, "12");
    for (int i = 0; i < 3; ++i)
        content += text(340, 686 - 12 * i, "0000 0000 0000 0000 0000");
    content += text(340, 650, "0000");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_TRUE(Contains(xml, "<w:ind w:left=\"2714\"")) << "207.97 - 72.25 pt, the second line's "
                                                         << "start; the first hangs 3.3 pt out\n"
                                                         << xml;
    EXPECT_TRUE(Contains(xml, "<w:ind w:left=\"1355\"")) << "340 - 272.25 pt\n" << xml;
    EXPECT_TRUE(Contains(xml, "<w:jc w:val=\"both\"/>")) << xml;
}

// Four rows of an order in three columns 150 pt apart, `step` points apart from 700 down.
std::string itemRows(double step) {
    std::string content;
    const char *rows[4][3] = {{"Item", "Qty", "Total"},
                              {"Bolts", "200", "14.00"},
                              {"Nuts", "150", "9.00"},
                              {"Washers", "500", "5.00"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            content += text(72 + 150 * c, 700 - step * r, rows[r][c]);
    return content;
}

TEST(TableDetectionTest, AlignedTextInThreeColumnsBecomesATableWithoutBorders) {
    std::string content = itemRows(16);
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 4u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:gridCol "), 3u) << xml;
    EXPECT_FALSE(Contains(xml, "w:val=\"single\"")) << xml;
    const std::string words = test::RunText(xml);
    EXPECT_LT(words.find("Total"), words.find("Bolts")) << words;

    // A head ruled off from rows that leave its last column empty: the rows that fill fewer
    // columns are rows of their own, not the head's text wrapped.
    std::string ruledHead = "0.5 w " + line(72, 696, 560, 696);
    const char *head[4] = {"First", "Last", "Status", "Notes"};
    for (int c = 0; c < 4; ++c)
        ruledHead += text(72 + 120 * c, 700, head[c]);
    for (int r = 1; r < 3; ++r)
        ruledHead += text(72, 700 - 12 * r, "LINDA") + text(192, 700 - 12 * r, "JONES") +
                     text(312, 700 - 12 * r, "Owner");
    const std::string headed = flow(ruledHead);
    EXPECT_EQ(CountOf(headed, "<w:tbl>"), 1u) << headed;
    EXPECT_EQ(CountOf(headed, "<w:tr>"), 3u) << headed;

    // A page's number and title close under the rows, the number left of every column: no row.
    const std::string footed =
        flow(itemRows(16) + text(30, 630, "212") + text(222, 630, "Parts Catalogue"));
    EXPECT_EQ(CountOf(footed, "<w:tbl>"), 1u) << footed;
    EXPECT_EQ(CountOf(footed, "<w:tr>"), 4u) << footed;
    EXPECT_TRUE(Contains(test::RunText(footed), "212")) << footed;
}

// A cell's text wrapped onto a line of its own goes on in its cell: where the rows stand further
// apart than the lines, or where a sentence goes on whose first word would not have fitted on
// the line above. A capitalised line between single-spaced rows is a row of its own.
TEST(TableDetectionTest, ACellsWrappedLineStaysInItsCell) {
    struct Case {
        const char *name;
        double rowStep;
        const char *wrapped; // the line under "Bolts, steel"
        int rows;
    };
    const Case cases[] = {
        {"rows set apart", 24, "Galvanised", 4},
        {"sentence going on", 12, "galvanised", 4},
        {"sentence going on in brackets", 12, "(galvanised)", 4},
        {"row of its own", 12, "Galvanised", 5},
    };
    const char *rows[4][3] = {{"Item", "Qty", "Total"},
                              {"Bolts, steel", "200", "14.00"},
                              {"Nuts", "150", "9.00"},
                              {"Washers, sorted", "500", "5.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        double y = 700;
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 3; ++col)
                content += text(72 + 150 * col, y, rows[r][col]);
            if (r == 1)
                content += text(72, y - 12, c.wrapped);
            y -= r == 1 ? 12 + c.rowStep : c.rowStep;
        }
        const std::string xml = flow(content);
        EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), static_cast<std::size_t>(c.rows)) << xml;
    }
}

// A paragraph and a list close under a table, the list's bullets set apart from their items,
// end the table: the paragraph's line across its columns does not undo them.
TEST(TableDetectionTest, AParagraphCloseUnderATableEndsIt) {
    std::string content = itemRows(14);
    content += text(72, 700 - 14 * 4 - 6, "The totals above include the tax that was due in May.");
    for (int k = 0; k < 4; ++k)
        content += text(80, 630 - 14 * k, "-") + text(100, 630 - 14 * k, "a note on the order");
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 4u) << xml;
    const std::string words = test::RunText(xml);
    EXPECT_LT(words.find("5.00"), words.find("The totals")) << words;
}

// A head set upward over a column, drawn right after the last word of the head row beside it (as
// spreadsheet exports do), joins that word's line; it stands on no row of the table and comes out
// as turned text at its place, not as a cell's line that stretches the rows.
TEST(TableDetectionTest, AHeadSetUpwardStaysOutOfTheRows) {
    // The turned head's pen stands level with the lower rows, which a row finder that took its
    // coordinates for upright ones would put it on.
    std::string content = "0.5 w " + line(70, 472, 480, 472) + line(70, 396, 480, 396);
    const char *rows[5][3] = {{"Name", "Count", "State"},
                              {"Bolts", "200", "x"},
                              {"Nuts", "150", "x"},
                              {"Pins", "90", "x"},
                              {"Rivets", "40", "x"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            content += text(72 + 128 * c, 460 - 14 * r, rows[r][c]);
            if (r == 0 && c == 2)
                content += "BT /F1 10 Tf 0 1 -1 0 380 458 Tm (Upward) Tj ET ";
        }
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 5u) << xml;
    const std::string table =
        xml.substr(xml.find("<w:tbl>"), xml.find("</w:tbl>") - xml.find("<w:tbl>"));
    EXPECT_FALSE(Contains(table, "Upward")) << xml;
    EXPECT_TRUE(Contains(xml, "Upward")) << xml;
    // Every row keeps the height of one line of text.
    for (std::size_t at = table.find("<w:trHeight w:val=\""); at != std::string::npos;
         at = table.find("<w:trHeight w:val=\"", at + 1))
        EXPECT_LT(std::stoi(table.substr(at + 19)), 400) << table;
}

TEST(TableDetectionTest, NamesBesideTheirValuesBecomeATwoColumnTable) {
    std::string content;
    const char *rows[5][2] = {{"Final exam", "20%"},
                              {"Tests", "45%"},
                              {"Homework", "15%"},
                              {"Lab work", "10%"},
                              {"Total", "100%"}};
    for (int r = 0; r < 5; ++r)
        content += text(72, 700 - 14 * r, rows[r][0]) + text(200, 700 - 14 * r, rows[r][1]);
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 5u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:gridCol "), 2u) << xml;

    // A value of several lines, each a paragraph of its own beside an empty name cell, and a
    // row after it: one cell holds the value's lines.
    const char *address[4] = {"Main Street", "Building", "Springfield", "Ohio"};
    for (int r = 0; r < 4; ++r)
        content += text(200, 630 - 14 * r, address[r]);
    content += text(72, 630, "Address") + text(72, 574, "Contact") + text(200, 574, "Jane");
    const std::string longer = flow(content);
    ASSERT_EQ(CountOf(longer, "<w:tbl>"), 1u) << longer;
    EXPECT_EQ(CountOf(longer, "<w:tr>"), 7u) << longer;
    const std::string table = longer.substr(0, longer.find("</w:tbl>"));
    EXPECT_TRUE(Contains(table, "Building Springfield")) << longer;
    EXPECT_TRUE(Contains(table, ">Jane</w:t>")) << longer;
}

// Tables ruled across only, no rules down: their columns come from the text between the rules.
TEST(TableDetectionTest, TablesRuledAcrossOnlyTakeTheirColumnsFromTheText) {
    struct Case {
        const char *name;
        std::string content;
        int rows;
        const char *expected; // markup the table must hold
    };
    const char *cells[4][3] = {{"Thickness", "Velocity", "Cases"},
                               {"10.125", "5, 6, 7", "3"},
                               {"20.25", "4, 5", "2"},
                               {"40.05", "6", "1"}};
    // Text rows 14 pt apart from 700 down; columns at 72, 200, 328.
    std::string rows;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            rows += text(72 + 128 * c, 700 - 14 * r - (r > 0 ? 4 : 0), cells[r][c]);
    // A double rule on top, a rule under the head and one at the foot.
    const std::string booktabs = "0.5 w " + line(70, 712, 420, 712) + line(70, 710, 420, 710) +
                                 line(70, 694, 420, 694) + line(70, 650, 420, 650) + rows;
    // A rule under each row, each drawn in two pieces that meet.
    std::string everyRow = "1 w ";
    for (double y : {712.0, 694.0, 680.0, 666.0, 650.0})
        everyRow += line(70, y, 190, y) + line(190, y, 420, y);
    // Heads set above the top rule, the first over the two last columns.
    const std::string headsAbove = booktabs + text(250, 716, "Measured") + text(72, 716, "Set");
    const Case cases[] = {
        {"top, head and foot rules", booktabs, 4, "<w:bottom w:val=\"single\" w:sz=\"4\""},
        {"a rule under each row in pieces", everyRow + rows, 4,
         "<w:top w:val=\"single\" w:sz=\"8\""},
        {"heads over the columns above the top rule", headsAbove, 5, "<w:gridSpan w:val=\"2\"/>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(c.content);
        ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), static_cast<std::size_t>(c.rows)) << xml;
        EXPECT_EQ(CountOf(xml, "<w:gridCol "), 3u) << xml;
        EXPECT_TRUE(Contains(xml, c.expected)) << xml;
        EXPECT_TRUE(Contains(xml, "<w:left w:val=\"nil\"/>")) << xml;
        const std::string words = test::RunText(xml);
        EXPECT_LT(words.find("Cases"), words.find("10.125")) << words;
        // The rules are the table's borders, not drawn again.
        EXPECT_FALSE(Contains(xml, "<w:pict>")) << xml;
    }
}

// White cell backgrounds painted edge to edge, two columns by three rows, and no rule drawn; the
// second cell of the first row also backs its paragraph with a smaller white box.
std::string whiteCells(bool textInBothColumns) {
    std::string content = "1 1 1 rg ";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            content +=
                std::to_string(72 + 200 * c) + " " + std::to_string(680 - 20 * r) + " 200 20 re f ";
        }
    content += "276 682 150 14 re f 0 0 0 rg ";
    const char *names[3][2] = {{"Salary", "Open period"}, {"Grade", "Schedule"}, {"", "Location"}};
    for (int r = 0; r < 3; ++r)
        for (int c = textInBothColumns ? 0 : 1; c < 2; ++c)
            if (*names[r][c])
                content += text(78 + 200 * c, 686 - 20 * r, names[r][c]);
    return content;
}

TEST(TableDetectionTest, WhiteCellBackgroundsShowATableWithoutRules) {
    const std::string xml = flow(whiteCells(true));
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 3u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:gridCol "), 2u) << xml;
    EXPECT_FALSE(Contains(xml, "w:val=\"single\"")) << xml;
    EXPECT_FALSE(Contains(xml, "<w:shd ")) << xml;
}

// A grid of white lines: over a coloured panel they part its cells; on the paper they show
// nothing.
std::string whiteLines(bool overColour) {
    std::string content = overColour ? "0.95 0.82 0.75 rg 72 620 400 80 re f " : "";
    content += "1 1 1 RG 0.5 w ";
    for (int x = 72; x <= 472; x += 200)
        content += line(x, 620, x, 700);
    for (int y = 620; y <= 700; y += 20)
        content += line(72, y, 472, y);
    content += "0 0 0 rg ";
    const char *names[4][2] = {
        {"State", "Date"}, {"Delhi", "1.12.2009"}, {"Gujarat", "20.12.2009"}, {"Total", "47"}};
    // Off colour, text down one column: two columns of text would be a table by themselves.
    for (int r = 0; r < 4; ++r)
        for (int c = overColour ? 0 : 1; c < 2; ++c)
            content += text(78 + 200 * c, 686 - 20 * r, names[r][c]);
    return content;
}

TEST(TableDetectionTest, WhiteLinesOverColouredCellsShowATable) {
    const std::string xml = flow(whiteLines(true));
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 4u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:gridCol "), 2u) << xml;
    EXPECT_TRUE(Contains(xml, "w:color=\"FFFFFF\"")) << "the lines stay white borders\n" << xml;
    EXPECT_TRUE(Contains(xml, "<w:shd ")) << "the panel shades the cells\n" << xml;
}

TEST(TableDetectionTest, RowsTheRulesLeaveOpenKeepTheirColumns) {
    struct Case {
        const char *name;
        std::string content;
        int cells;            // w:tc written
        const char *expected; // markup the table must hold
    };
    // Rules across every row, and down the inner column edges of the first and last rows only.
    std::string everyOther = "0.5 w " + line(72, 700, 72, 640) + line(456, 700, 456, 640);
    for (double y : {700, 680, 660, 640})
        everyOther += line(72, y, 456, y);
    for (double x : {200, 328})
        everyOther += line(x, 700, x, 680) + line(x, 660, x, 640);
    // A frame and a rule under the head; the head and the middle row shaded cell by cell, the
    // last row left white.
    std::string banded = "0.2 0.3 0.6 rg ";
    for (double x : {72, 200, 328})
        banded += std::to_string(x) + " 680 128 20 re f ";
    banded += "0.8 0.85 0.95 rg ";
    for (double x : {72, 200, 328})
        banded += std::to_string(x) + " 660 128 20 re f ";
    banded += "0 g 0.5 w " + line(72, 700, 456, 700) + line(72, 680, 456, 680) +
              line(72, 640, 456, 640) + line(72, 700, 72, 640) + line(456, 700, 456, 640);
    // A form's last line spans the row, room left blank in it where a column edge falls: its
    // text does not line up with the columns above.
    std::string form = "0.5 w " + line(72, 700, 72, 640) + line(456, 700, 456, 640);
    for (double y : {700, 680, 660, 640})
        form += line(72, y, 456, y);
    for (double x : {200, 328})
        form += line(x, 700, x, 660);
    std::string formText;
    const char *names[2][3] = {{"Name", "Count", "Price"}, {"Apples", "12", "3.50"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            formText += text(78 + 128 * c, 686 - 20 * r, names[r][c]);
    formText += text(78, 646, "Total:") + text(345, 646, "(signed)");
    const Case cases[] = {
        {"rows ruled every other", everyOther + gridText(), 9, "<w:gridCol w:w=\"2560\"/>"},
        {"rows in bands of colour", banded + gridText(), 9, "<w:shd "},
        {"form line with a blank", form + formText, 7, "<w:gridSpan w:val=\"3\"/>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(c.content);
        EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tr>"), 3u) << xml;
        EXPECT_EQ(CountOf(xml, "<w:tc>"), static_cast<std::size_t>(c.cells)) << xml;
        EXPECT_TRUE(Contains(xml, c.expected)) << xml;
    }
}

// Names set left of a ruled grid, one to each of its rows, are the table's first column; lines
// beside the grid that keep to no row (a column of prose) stay out of it.
TEST(TableDetectionTest, RowNamesLeftOfAGridAreItsFirstColumn) {
    const std::string full = gridRules({200, 328, 456}, {700, 680, 660, 640});
    std::string cells;
    const char *figures[3][2] = {{"Count", "Price"}, {"12", "3.50"}, {"7", "4.10"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            cells += text(206 + 128 * c, 686 - 20 * r, figures[r][c]);
    std::string names;
    const char *name[3] = {"Fruit", "Apples", "Pears"};
    for (int r = 0; r < 3; ++r)
        names += text(80, 686 - 20 * r, name[r]);
    const std::string xml = flow(full + cells + names);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:gridCol "), 3u) << xml;
    const std::string words = test::RunText(xml);
    EXPECT_LT(words.find("Apples"), words.find("12")) << words;
    EXPECT_LT(words.find("3.50"), words.find("Pears")) << words;

    std::string prose;
    for (int i = 0; i < 6; ++i)
        prose += text(80, 698 - 11 * i, "notes on it");
    const std::string beside = flow(full + cells + prose);
    EXPECT_EQ(CountOf(beside, "<w:gridCol "), 2u) << beside;
}

// Column heads set right above a grid whose rules start under them are its first row; a caption
// there, whose words run over a column's edge or on into the next column a space apart, stays
// out of it.
TEST(TableDetectionTest, HeadsAboveTheFirstRuleAreTheTablesFirstRow) {
    const std::string body = gridRules({72, 200, 328, 456}, {680, 660, 640});
    std::string cells;
    const char *figures[2][3] = {{"Apples", "12", "3.50"}, {"Pears", "7", "4.10"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cells += text(78 + 128 * c, 666 - 20 * r, figures[r][c]);
    const std::string heads =
        text(78, 684, "Fruit") + text(206, 684, "Count") + text(334, 684, "Price");
    const std::string xml = flow(body + cells + heads);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 3u) << xml;
    const std::string words = test::RunText(xml);
    EXPECT_LT(words.find("Price"), words.find("Apples")) << words;

    // Helvetica 10 pt: "Prices of" is 38.9 pt wide, so the words after it stand a space apart,
    // over the column's edge at 200.
    const std::string captions[] = {text(150, 684, "Table 2: prices of the fruit in the market"),
                                    text(160, 684, "Prices of") +
                                        text(201.7, 684, "the fruit in the market")};
    for (const std::string &caption : captions) {
        const std::string xml = flow(body + cells + caption);
        EXPECT_EQ(CountOf(xml, "<w:tr>"), 2u) << xml;
    }
}

// A shaded table whose white rules across only part its inner rows: its head and foot rows,
// which the shading alone bounds, are rows of the table too.
TEST(TableDetectionTest, AShadedTablesHeadAndFootBeyondItsRulesAreItsRows) {
    std::string content = "0.8 g 70 634 340 78 re f 1 G 0.5 w ";
    for (int y : {692, 672, 652})
        content += line(70, y, 410, y);
    const std::string xml = flow(content + "0 g " + itemRows(20));
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:tr>"), 4u) << xml;
}

TEST(TableDetectionTest, LayoutsThatAreNoTablesStayText) {
    struct Case {
        const char *name;
        std::string content;
    };
    // Two columns of running prose side by side.
    std::string prose;
    for (int i = 0; i < 6; ++i) {
        prose += text(72, 700 - 12 * i, "the quick brown fox jumps over the lazy dog");
        prose += text(330, 700 - 12 * i, "and runs across the wide green field again");
    }
    // A form: a label beside each box, one field to a box.
    std::string form = "0.5 w ";
    for (int i = 0; i < 3; ++i) {
        const double y = 680 - 30 * i;
        form += "200 " + std::to_string(y) + " 200 20 re S ";
        form += text(72, y + 6, "Field") + text(206, y + 6, "Value");
    }
    // Three aligned rows of only two columns.
    std::string twoColumns;
    for (int i = 0; i < 3; ++i)
        twoColumns += text(72, 700 - 14 * i, "Key") + text(300, 700 - 14 * i, "Value");
    // Rules that frame a page's parts: a box split by a rule that stops short, text in the open
    // area around it.
    std::string frame = "0.5 w " + line(72, 700, 456, 700) + line(72, 600, 456, 600) +
                        line(72, 700, 72, 600) + line(456, 700, 456, 600) +
                        line(72, 650, 300, 650) + line(300, 650, 300, 600);
    for (int i = 0; i < 4; ++i)
        frame += text(78, 686 - 12 * i, "Notes on the week ahead");
    frame += text(78, 630, "Left") + text(320, 630, "Right");
    // Bullets and numbers beside their items.
    std::string bullets, numbers;
    for (int i = 0; i < 5; ++i) {
        bullets += text(72, 700 - 14 * i, "-") + text(96, 700 - 14 * i, "Item");
        numbers +=
            text(72, 700 - 14 * i, std::to_string(i + 1) + ".") + text(96, 700 - 14 * i, "Item");
    }
    // A form's lines: each field's name and then a second field's name, nothing filled in.
    std::string fields;
    for (int i = 0; i < 5; ++i)
        fields += text(72, 700 - 14 * i, "Address:") + text(300, 700 - 14 * i, "Phone:");
    // Justified prose in two columns: wide word spaces set each line's words apart, at other
    // places on each line.
    std::string justified;
    for (int i = 0; i < 6; ++i)
        for (int w = 0; w < 4; ++w) {
            const double shift = 25.0 * (i % 2) + 50 * w;
            justified += text(72 + shift, 700 - 12 * i, "justified");
            justified += text(330 + shift, 700 - 12 * i, "justified");
        }
    // Contents lists: titles and their page numbers, bare or after dotted leaders.
    std::string contents, leaders;
    const char *titles[5] = {"Introduction", "Methods", "Results", "Discussion", "References"};
    for (int i = 0; i < 5; ++i) {
        contents +=
            text(72, 700 - 14 * i, titles[i]) + text(400, 700 - 14 * i, std::to_string(3 + 4 * i));
        leaders += text(72, 700 - 14 * i, "Table " + std::to_string(i + 1)) +
                   text(150, 700 - 14 * i,
                        std::string(titles[i]) + " ........ " + std::to_string(3 + 4 * i));
    }
    // Two columns of a page side by side, the first running on below the second's end.
    std::string sideBySide;
    for (int i = 0; i < 10; ++i)
        sideBySide += text(72, 700 - 12 * i, "^field name") +
                      (i < 5 ? text(300, 700 - 12 * i, "value=1") : std::string());
    // A list set in five newspaper columns, the last two at their own line positions, between
    // those of the first three.
    std::string newspaper;
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 5; ++c)
            newspaper += text(72 + 100 * c, 700 - 14 * i - (c >= 3 ? 6 : 0),
                              std::to_string(500 + 10 * i + c) + " Place");
    // Grey marks behind runs of text, edge to edge.
    std::string marks = "0.8 g ";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            marks +=
                std::to_string(72 + 200 * c) + " " + std::to_string(680 - 20 * r) + " 200 20 re f ";
    marks += "0 g ";
    for (int r = 0; r < 3; ++r)
        marks += text(78, 686 - 20 * r, "Marked") + text(278, 686 - 20 * r, "words");
    // A chart's grid of six columns, its legend's labels down one of them.
    std::string chart = "0.5 w ";
    for (int x = 72; x <= 372; x += 50)
        chart += line(x, 700, x, 620);
    for (int y = 700; y >= 620; y -= 20)
        chart += line(72, y, 372, y);
    for (int i = 0; i < 3; ++i)
        chart += text(228, 686 - 20 * i, "Series");
    // Rules across two columns of prose, and across a numbered list.
    std::string ruledProse = "0.5 w " + line(70, 712, 560, 712) + line(70, 640, 560, 640) +
                             line(70, 560, 560, 560) + prose;
    for (int i = 0; i < 5; ++i)
        ruledProse += text(72, 620 - 12 * i, "the quick brown fox jumps over the lazy dog") +
                      text(330, 620 - 12 * i, "and runs across the wide green field again");
    std::string ruledList = "0.5 w ";
    for (int i = 0; i < 5; ++i) {
        ruledList += line(70, 712 - 16 * i, 420, 712 - 16 * i);
        ruledList +=
            text(72, 700 - 16 * i, std::to_string(i + 1) + ".") + text(96, 700 - 16 * i, "Item");
    }
    // A chart's grid lines across, its axis labels beside them and a few values between.
    std::string gridLines = "0.5 w ";
    for (int i = 0; i < 5; ++i)
        gridLines += line(100, 700 - 30 * i, 400, 700 - 30 * i) +
                     text(72, 697 - 30 * i, std::to_string(100 - 25 * i));
    gridLines += text(150, 660, "42") + text(300, 630, "17");
    // Comments in a code listing, their text set apart from the slashes.
    std::string comments;
    const char *said[6] = {"a b MyEmitter {",   "_events: 1,",     "_eventsCount: 1,",
                           "_maxListeners: 0,", "kCapture: false", "} true"};
    for (int i = 0; i < 6; ++i)
        comments += text(72, 700 - 12 * i, "//") + text(110, 700 - 12 * i, said[i]);
    const Case cases[] = {{"two-column prose", prose},
                          {"comments in a listing", comments},
                          {"prose between rules across", ruledProse},
                          {"numbered list between rules across", ruledList},
                          {"chart grid lines across", gridLines},
                          {"box form", form},
                          {"chart grid with its legend", chart},
                          {"two columns", twoColumns},
                          {"frame with an open area", frame},
                          {"bulleted list", bullets},
                          {"numbered list", numbers},
                          {"form of field names", fields},
                          {"justified two-column prose", justified},
                          {"contents list", contents},
                          {"contents list with leaders", leaders},
                          {"page columns of unequal length", sideBySide},
                          {"white backgrounds with text down one column", whiteCells(false)},
                          {"grey marks behind text", marks},
                          {"white lines on the paper", whiteLines(false)},
                          {"list in newspaper columns", newspaper}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(c.content);
        EXPECT_FALSE(Contains(xml, "<w:tbl>")) << xml;
    }
}

} // namespace
} // namespace quillmark
