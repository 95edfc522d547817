/*
 * Checks how a classified path becomes a VML shape run in a Word paragraph. MakePath builds and
 * classifies a record from the small segment helpers, ParagraphBuilder supplies an open paragraph,
 * and WriteShapeRun adds the run, whose XML is compared whole or attribute by attribute. The path
 * text and the dash style names are also checked directly through VmlPathText and VmlDashStyle.
 */
#include "graphics/ShapeWriter.h"

#include "graphics/PageGraphic.h"
#include "graphics/PathClassification.h"
#include "writer/CMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark {
namespace {

PathSegment Move(float x, float y) {
    PathSegment s;
    s.kind = PathSegment::Move;
    s.points[0] = {x, y};
    return s;
}

PathSegment Line(float x, float y, bool closed = false) {
    PathSegment s;
    s.kind = PathSegment::Line;
    s.points[0] = {x, y};
    s.closed = closed;
    return s;
}

// The end point comes last, after the two control points, and pointCount must be 3 for the three
// entries to count.
PathSegment Curve(PointF c1, PointF c2, PointF end) {
    PathSegment s;
    s.kind = PathSegment::Curve;
    s.pointCount = 3;
    s.points = {c1, c2, end};
    return s;
}

// A classified path record on a US Letter page.
PageGraphic MakePath(bool fill, std::vector<PathSegment> segments) {
    PageGraphic path;
    path.isPath = true;
    path.fill = fill;
    path.pageWidth = 612;
    path.pageHeight = 792;
    path.lineWidth = 1;
    path.segments = std::move(segments);
    // Classification reads the finished record, so it comes after the other fields. A test that
    // later changes something it depends on has to classify again, as the white box test does
    // after setting its fill colour.
    ClassifyPath(path);
    return path;
}

// The paragraph the graphics runs go into, with the builder inside it.
CMarkup ParagraphBuilder() {
    CMarkup xml;
    xml.SetDocument("<w:p>\r\n</w:p>\r\n");
    xml.FindElement("w:p");
    xml.EnterElement();
    return xml;
}

// Reads an attribute of the first such element. The space after the element name keeps "v:shape"
// from matching a longer name, and a missing element or attribute gives a readable marker, so a
// failed comparison says what was absent.
std::string Attribute(const std::string &xml, const std::string &element, const std::string &name) {
    const std::size_t at = xml.find("<" + element + " ");
    if (at == std::string::npos)
        return "(no " + element + ")";
    const std::size_t end = xml.find('>', at);
    const std::size_t value = xml.find(" " + name + "=\"", at);
    // A hit beyond the closing bracket belongs to a later element and counts as missing.
    if (value == std::string::npos || value > end)
        return "(no " + name + ")";
    // The 3 skips the leading space, the equals sign and the opening quote.
    const std::size_t start = value + name.size() + 3;
    return xml.substr(start, xml.find('"', start) - start);
}

TEST(ShapeWriterTest, WritesAGroupRunHoldingOneShape) {
    // Path coordinates are twentieths of a point: x 10 to 110 becomes 200 to 2200, 2000 wide,
    // while the group's own position and size stay in points. The line is flat, so its height is
    // 0.
    PageGraphic path = MakePath(false, {Move(10, 20), Line(110, 20)});
    path.zIndex = kGraphicsZIndexBase + 3;
    path.strokeRgb = {0x12, 0xAB, 0x00};
    path.lineWidth = 0.5;
    CMarkup xml = ParagraphBuilder();
    WriteShapeRun(xml, path);
    // The builder is left on the run: the next run follows it in the same paragraph.
    xml.AddElement("w:r");
    EXPECT_EQ(xml.GetDoc(),
              "<w:p>\r\n"
              "<w:r>\r\n<w:pict>\r\n"
              "<v:group coordsize=\"2000,0\" coordorigin=\"200,400\" "
              "style=\"position:absolute;margin-left:10.00pt;margin-top:20.00pt;width:100.00pt;"
              "height:0.00pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:"
              "page;z-index:-251661309\">\r\n"
              "<v:shape path=\"m200,400l2200,400e\" "
              "style=\"position:absolute;left:200.00pt;top:400.00pt;width:2000.00pt;"
              "height:0.00pt\" coordorigin=\"200,400\" coordsize=\"2000,0\" filled=\"f\" "
              "stroked=\"t\" strokeweight=\"0.50pt\" strokecolor=\"#12AB00\">\r\n"
              "<v:path arrowok=\"t\"/>\r\n"
              "</v:shape>\r\n"
              "<w10:wrap type=\"none\"/>\r\n"
              "</v:group>\r\n"
              "</w:pict>\r\n</w:r>\r\n"
              "<w:r/>\r\n"
              "</w:p>\r\n");
}

TEST(ShapeWriterTest, FillsAndStrokes) {
    // A path that is only filled must carry no stroke weight and no stroke element.
    PageGraphic fill = MakePath(true, {Move(0, 0), Line(10, 0), Line(10, 10)});
    fill.fillRgb = {255, 0, 0};
    CMarkup xml = ParagraphBuilder();
    WriteShapeRun(xml, fill);
    const std::string &doc = xml.GetDoc();
    EXPECT_EQ(Attribute(doc, "v:shape", "filled"), "t");
    EXPECT_EQ(Attribute(doc, "v:shape", "stroked"), "f");
    EXPECT_EQ(Attribute(doc, "v:shape", "fillcolor"), "#FF0000");
    EXPECT_EQ(doc.find("strokeweight"), std::string::npos);
    EXPECT_EQ(doc.find("v:stroke"), std::string::npos);
}

// Opacity goes on the element of the paint in use: v:fill for a filled path, v:stroke for a
// stroked one. A dashed stroke shares that one v:stroke between its opacity and its dash style.
TEST(ShapeWriterTest, TranslucentPaintStaysTranslucent) {
    PageGraphic band = MakePath(true, {Move(0, 0), Line(10, 0), Line(10, 10)});
    band.opacity = 0.2;
    CMarkup fill = ParagraphBuilder();
    WriteShapeRun(fill, band);
    EXPECT_EQ(Attribute(fill.GetDoc(), "v:fill", "opacity"), "0.20");

    PageGraphic line = MakePath(false, {Move(0, 0), Line(10, 0)});
    line.opacity = 0.5;
    line.dashArray = {3, 2};
    CMarkup stroke = ParagraphBuilder();
    WriteShapeRun(stroke, line);
    EXPECT_EQ(Attribute(stroke.GetDoc(), "v:stroke", "opacity"), "0.50");
    EXPECT_EQ(Attribute(stroke.GetDoc(), "v:stroke", "dashstyle"), "shortdash");
    EXPECT_EQ(stroke.GetDoc().find("v:fill"), std::string::npos);
}

TEST(ShapeWriterTest, NothingForAPathWithNothingToDraw) {
    PageGraphic whiteBox =
        MakePath(true, {Move(10, 10), Line(50, 10), Line(50, 50), Line(10, 50, true)});
    whiteBox.fillRgb = {255, 255, 255};
    // The colour was set after MakePath had classified the box, so it is classified again. White
    // then leaves no shape: the paragraph stays untouched and the path text is only its end mark.
    ClassifyPath(whiteBox);
    ASSERT_FALSE(HasShape(whiteBox));
    CMarkup xml = ParagraphBuilder();
    WriteShapeRun(xml, whiteBox);
    EXPECT_EQ(xml.GetDoc(), "<w:p>\r\n</w:p>\r\n");
    EXPECT_EQ(VmlPathText(whiteBox), "e");
}

TEST(ShapeWriterTest, PathText) {
    // In the rounding case -0.01 and 0.024 give -0.2 and 0.48 twentieths, both written as 0, and
    // 0.026 gives 0.52, written as 1. The fill case sets no closed flag yet gets an x after both
    // subpaths; in the last case only the flagged one does.
    struct Case {
        const char *name;
        bool fill;
        std::vector<PathSegment> segments;
        std::string text;
    } cases[] = {
        {"closed rectangle: one x after its fourth segment",
         false,
         {Move(1, 2), Line(3, 2), Line(3, 4), Line(1, 4, true)},
         "m20,40l60,40l60,80l20,80xe"},
        {"rounded to whole twentieths, no minus zero",
         false,
         {Move(-0.01f, 0.024f), Line(-5.5f, 0.026f)},
         "m0,0l-110,1e"},
        {"a fill closes every subpath",
         true,
         {Move(0, 0), Line(5, 0), Line(5, 5), Move(1, 1), Line(2, 1), Line(2, 2)},
         "m0,0l100,0l100,100xm20,20l40,20l40,40xe"},
        {"a stroke keeps open subpaths open",
         false,
         {Move(0, 0), Line(5, 0), Move(1, 1), Line(2, 1, true)},
         "m0,0l100,0m20,20l40,20xe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VmlPathText(MakePath(c.fill, c.segments)), c.text);
    }
}

TEST(ShapeWriterTest, CurvesBecomeSixtyFourLinePoints) {
    // The height along this curve is 30t(1 - t). The 64 samples run from t = 0 to t = 1 in steps
    // of 1/63, so the first repeats the start point and the last is the end point. At 31/63 the
    // height is about 7.498, within the tolerance below.
    const PageGraphic path = MakePath(false, {Move(0, 0), Curve({0, 10}, {10, 10}, {10, 0})});
    const std::string text = VmlPathText(path);
    std::size_t lines = 0;
    for (char ch : text)
        lines += ch == 'l';
    EXPECT_EQ(lines, 64u);
    EXPECT_EQ(text.rfind("m0,0l0,0l", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 7), "l200,0e");
    // The curve's top, 7.5 pt at t = 1/2, lies between samples 31 and 32.
    EXPECT_NEAR(path.boundingBox[3], 7.5, 0.01);
    EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST(ShapeWriterTest, DashesBecomeNamedStyles) {
    // Lengths count relative to the line width: 8 and 6 at width 2 match 4 and 3 at width 1. A
    // lone 2 at width 2 serves as dash and gap alike, a zero-length dash is a dot, and a pair
    // given twice equals the pair once.
    struct Case {
        std::vector<double> dashes;
        double width;
        std::string style;
    } cases[] = {
        {{}, 1, ""},
        {{3, 2}, 1, "shortdash"},
        {{4, 3}, 1, "dash"},
        {{8, 6}, 2, "dash"},
        {{1, 3}, 1, "dot"},
        {{0, 2}, 1, "dot"},
        {{2}, 2, "shortdot"},
        {{12, 4}, 1, "longdash"},
        {{4, 3, 1, 3}, 1, "dashdot"},
        {{8, 3, 1, 3}, 1, "longdashdot"},
        {{3, 1, 1, 1, 1, 1}, 1, "shortdashdotdot"},
        {{5, 3, 5, 3}, 1, "dash"},
        {{0, 0}, 1, "solid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(VmlDashStyle(c.dashes, c.width), c.style);
    }

    PageGraphic dashed = MakePath(false, {Move(0, 0), Line(10, 0)});
    dashed.dashArray = {3, 2};
    CMarkup xml = ParagraphBuilder();
    WriteShapeRun(xml, dashed);
    // The stroke element must follow v:path directly and be the last child of the shape.
    EXPECT_NE(xml.GetDoc().find("<v:path arrowok=\"t\"/>\r\n<v:stroke dashstyle=\"shortdash\"/>\r\n"
                                "</v:shape>"),
              std::string::npos);
}

} // namespace
} // namespace quillmark
