/*
 * Feeds small hand-written PDF pages through Poppler into an image-capturing device and compares
 * the path records and clip polygons it keeps with expected text. The fixture writes a one-page
 * PDF and interprets it into a fresh device; path records are then flattened into short strings
 * such as "s m0,0 l100,0", so a table row shows input and result side by side. Clip polygons are
 * private to the device, so a subclass copies the current ones whenever an image is drawn.
 * Poppler's runtime must be ready before the first page is interpreted, which the fixture arranges
 * once for its suite. The last test skips PDFs and calls the polygon store directly to check its
 * limits.
 */
#include "graphics/ImageOutputDev.h"
#include "graphics/PathClassification.h"

#include "engine/PopplerRuntime.h"
#include "support/CaptureGraphics.h"
#include "support/TestPdf.h"

#include <Gfx.h>
#include <GfxState.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillmark {
namespace {

// The device keeps its clip polygon stack private; the tests read it the way the device reads
// Poppler's private members (access checking does not apply in an explicit instantiation).
template <typename Tag, typename Tag::type Member> struct ClipStackPeek {
    // This friend comes into being when the template is instantiated, and hands out the member
    // pointer that was passed as the template argument.
    friend typename Tag::type get(Tag) { return Member; }
};
// Names the member to reach. `type` must match the declaration of clipStack_ exactly, so a change
// of that member's type has to be repeated here.
struct ClipStackTag {
    using type = std::vector<ClipPolygons> ImageOutputDev::*;
    // Declares the function so that argument-dependent lookup finds it from a ClipStackTag
    // argument; the body comes from ClipStackPeek.
    friend type get(ClipStackTag);
};
// Naming the private member is allowed only in this explicit instantiation. Without the line,
// get(ClipStackTag) would be declared but have no definition.
template struct ClipStackPeek<ClipStackTag, &ImageOutputDev::clipStack_>;

// Records the clip polygons each image would receive.
class ClipWatchingDevice : public ImageOutputDev {
public:
    using ImageOutputDev::ImageOutputDev;
    // One entry per drawn image, in drawing order. An empty entry means the image was drawn with
    // no clip polygons in force, which differs from having no entry at all.
    std::vector<ClipPolygons> clipsAtImages;

    // Takes the place of the device's own image capture, so images in these tests leave no
    // graphics record and only path records remain in graphics().
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                   GfxImageColorMap *colorMap, bool interpolate, const int *maskColors,
                   bool inlineImg) override {
        // The last stack entry belongs to the current graphics state. kImage draws inside its own
        // q, so polygons set before that q must have carried over to the inner state to show up
        // here.
        clipsAtImages.push_back((this->*get(ClipStackTag{})).back());
        // Calls Poppler's base class on purpose, passing over ImageOutputDev. For an inline image
        // the base version reads the sample bytes off the content stream, so that the interpreter
        // goes on with the operators after them instead of parsing pixel data.
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
    }
};

using test::kDeviceSpace;
// A one-pixel inline image: the moment an image takes the clip polygons.
const std::string kImage = "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q\n";

// A one-page PDF with the given page resources; `extra` are objects 5, 6, ...
std::string MakeResourcePdf(const std::string &content, const std::string &resources,
                            const std::vector<std::string> &extra = {}) {
    return test::MakeResourcePdf({content}, resources, extra);
}

// googletest builds a new fixture object for each test, so tests share no device and no folder;
// only the Poppler runtime is common to the suite.
class PathCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePopplerRuntime(); }

    // Interprets page 1 of `pdf` into a fresh device.
    std::unique_ptr<ClipWatchingDevice> capture(const std::string &pdf) {
        // A new device per call keeps records, clip polygons and z-order of one table row from
        // leaking into the next.
        auto device = std::make_unique<ClipWatchingDevice>(folder_ / "images");
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function returning
        // void. After a failure the device is still returned, with whatever it captured.
        EXPECT_TRUE(test::CaptureFirstPage(folder_.path(), pdf, *device));
        return device;
    }

    std::unique_ptr<ClipWatchingDevice> captureContent(const std::string &content) {
        // With the kDeviceSpace prefix, numbers in the content equal device coordinates, so
        // expected records can repeat them: "0 0 m 100 0 l S" gives "s m0,0 l100,0".
        return capture(test::MakePdf({kDeviceSpace + content}));
    }

    // Must outlive the devices made from it, since their image folder lies inside; test-local
    // devices are destroyed before the fixture.
    test::TempFolder folder_;
};

std::string Number(float value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 10.0 prints as "10" and the
    // float nearest 99.99 as "99.99". This hides float rounding that an exact comparison would
    // trip over.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// "f m0,0 l10,0 c1,2,3,4,5,6x": fill or stroke, then the segments; "!" marks ignored ones.
std::string Describe(const PageGraphic &record) {
    std::string text = record.fill ? "f" : "s";
    for (const PathSegment &s : record.segments) {
        text += ' ';
        if (s.ignored)
            text += '!';
        text += s.kind == PathSegment::Move ? 'm' : s.kind == PathSegment::Line ? 'l' : 'c';
        // pointCount decides how many coordinates are printed: one pair for a move or line, three
        // for a curve (two control points, then the end point).
        for (int k = 0; k < s.pointCount; ++k) {
            const PointF &p = s.points[static_cast<std::size_t>(k)];
            text += (k ? "," : "") + Number(p.x) + "," + Number(p.y);
        }
        // Closing is a flag on the subpath's last segment and not a line back to the start, so a
        // closed triangle prints three points and then "x".
        if (s.closed)
            text += 'x';
    }
    return text;
}

// Keeps the order in which the device stored the graphics, so comparing the result checks painting
// order as well as content.
std::vector<std::string> DescribeAll(const ImageOutputDev &device) {
    std::vector<std::string> records;
    for (const auto &graphic : device.graphics()) {
        // A record that is not a path is reported as a failure but still described, so the full
        // list appears in the failure message.
        EXPECT_TRUE(graphic->isPath);
        records.push_back(Describe(*graphic));
    }
    return records;
}

struct RecordCase {
    const char *name;
    std::string content;
    // In painting order; an empty list means the page must leave no record at all.
    std::vector<std::string> records;
};

TEST_F(PathCaptureTest, PaintedPathsBecomeRecordsOfTheirOwnSegments) {
    // Expected strings follow from the operators. "10 20 30 40 re" is x, y, width, height, so its
    // corners are (10,20), (40,20), (40,60) and (10,60), with the closed flag on the last line.
    // Only a closing operator sets that flag: a path that merely returns to its first point has no
    // "x". Ignored shapes keep their record, each segment marked "!", while paths that are not
    // painted leave none. Rows without a colour operator paint in PDF's initial black.
    const RecordCase cases[] = {
        {"stroked line", "0 0 m 100 0 l S", {"s m0,0 l100,0"}},
        {"rectangle: move, three lines, last closed",
         "10 20 30 40 re f",
         {"f m10,20 l40,20 l40,60 l10,60x"}},
        {"closepath's added point is dropped",
         "10 10 m 50 10 l 50 50 l h S",
         {"s m10,10 l50,10 l50,50x"}},
        {"an open path back at its start stays open",
         "10 10 m 50 10 l 10 10 l S",
         {"s m10,10 l50,10 l10,10"}},
        {"c", "0 0 m 10 20 30 40 50 60 c S", {"s m0,0 c10,20,30,40,50,60"}},
        {"v: first control point is the current point",
         "0 0 m 30 40 50 60 v S",
         {"s m0,0 c0,0,30,40,50,60"}},
        {"y: second control point is the end point",
         "0 0 m 10 20 50 60 y S",
         {"s m0,0 c10,20,50,60,50,60"}},
        {"B: fill then stroke of the same path",
         "10 10 m 50 10 l 50 50 l B",
         {"f m10,10 l50,10 l50,50", "s m10,10 l50,10 l50,50"}},
        {"b: closed, then fill and stroke",
         "10 10 m 50 10 l 50 50 l b",
         {"f m10,10 l50,10 l50,50x", "s m10,10 l50,10 l50,50x"}},
        {"B* and the next path",
         "10 10 m 50 10 l 50 50 l B* 0 0 m 5 5 l S",
         {"f m10,10 l50,10 l50,50", "s m10,10 l50,10 l50,50", "s m0,0 l5,5"}},
        {"s closes and strokes", "10 10 m 50 10 l 50 50 l s", {"s m10,10 l50,10 l50,50x"}},
        {"f* with two subpaths",
         "10 10 20 20 re 50 50 m 60 60 l f*",
         {"f m10,10 l30,10 l30,30 l10,30x m50,50 l60,60"}},
        {"a lone move is dropped", "10 10 m 20 20 m 30 30 l S", {"s m20,20 l30,30"}},
        {"a clipping path is not drawn and does not reach the next path",
         "10 10 100 100 re W n 20 20 m 40 20 l 40 40 l f",
         {"f m20,20 l40,20 l40,40"}},
        {"a path ended by n draws nothing", "10 10 m 50 50 l n", {}},
        {"a path that fills and clips is drawn",
         "10 10 30 30 re W f",
         {"f m10,10 l40,10 l40,40 l10,40x"}},
        {"page-sized black fill is ignored",
         "0 0 612 792 re f",
         {"f !m0,0 !l612,0 !l612,792 !l0,792x"}},
        {"10 pt narrower black fill is kept",
         "0 0 602 792 re f",
         {"f m0,0 l602,0 l602,792 l0,792x"}},
        {"a page-sized black frame is drawn",
         "0 0 612 792 re S",
         {"s m0,0 l612,0 l612,792 l0,792x"}},
        {"white box made with m l l l h is ignored",
         "1 g 10 10 m 50 10 l 50 50 l 10 50 l h f",
         {"f !m10,10 !l50,10 !l50,50 !l10,50x"}},
        {"white box made with re is ignored",
         "1 g 10 10 40 40 re f",
         {"f !m10,10 !l50,10 !l50,50 !l10,50x"}},
        {"a box stroked while the fill colour is white is drawn",
         "1 g 10 10 40 40 re S",
         {"s m10,10 l50,10 l50,50 l10,50x"}},
        {"transformed to device space", "2 0 0 2 100 0 cm 0 0 m 10 5 l S", {"s m100,0 l120,10"}},
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeAll(*captureContent(c.content)), c.records);
    }
}

TEST_F(PathCaptureTest, BoundingBoxCoversWhatIsDrawn) {
    struct Case {
        const char *name;
        std::string content;
        // Left, top, width, height, not two corners: a line from (200,300) to (210,320) is {200,
        // 300, 10, 20}. The curve row needs the true extremum: with end points at y 0 and both
        // control points at y 40, the middle of the curve lies at 0.75 * 40 = 30. When every
        // segment is ignored, the position holds kEmptyPathBox and the size is zero.
        std::array<double, 4> box;
    } cases[] = {
        {"line under the identity matrix", "0 0 m 100 0 l S", {0, 0, 100, 0}},
        {"line drawn right to left", "100 50 m 0 50 l S", {0, 50, 100, 0}},
        {"curve bulges past its end points", "0 0 m 0 40 100 40 100 0 c S", {0, 0, 100, 30}},
        {"everything ignored", "1 g 10 10 40 40 re f", {kEmptyPathBox, kEmptyPathBox, 0, 0}},
        {"ignored box beside a drawn one",
         "1 g 10 10 40 40 re 200 300 m 210 320 l f",
         {200, 300, 10, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = captureContent(c.content);
        // An ignored path still counts as one record here. ASSERT ends the test before
        // graphics()[0] could be read from an empty list.
        ASSERT_EQ(device->graphics().size(), 1u);
        const auto &box = device->graphics()[0]->boundingBox;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(box[static_cast<std::size_t>(i)], c.box[static_cast<std::size_t>(i)], 0.01);
    }
}

TEST_F(PathCaptureTest, WhatTheClipBoxHidesIsCutOff) {
    struct Case {
        const char *name;
        std::string content;
        // Cuts fall slightly outside the clip box. For a clip from 100 to 300, a fill is cut at
        // 99.99, a margin of 0.01; a stroke of the default width 1 is cut at 100 - 0.5 - 0.01 =
        // 99.49 and at 300.51. An outline exactly on the clip's edge lies within that margin, so
        // it keeps its four segments and closed flag. A stroke that re-enters starts a new "m",
        // and one that is wholly hidden leaves no record. The page bounds cut too, without any
        // clip operator.
        std::vector<std::string> records;
    } cases[] = {
        {"fill cut to the clip",
         "q 100 100 200 200 re W n 50 50 100 100 re f Q",
         {"f m150,99.99 l150,150 l99.99,150 l99.99,99.99x"}},
        // The stroke keeps its half width (0.5) beyond the clip's edge.
        {"stroke cut to the clip",
         "q 100 100 200 200 re W n 50 150 m 350 150 l S Q",
         {"s m99.49,150 l300.51,150"}},
        {"stroke leaving and entering the clip",
         "q 0 0 100 100 re W n 50 50 m 150 50 l 150 60 l 50 60 l S Q",
         {"s m50,50 l100.51,50 m100.51,60 l50,60"}},
        // A closed outline starting inside runs on through its start as one piece.
        {"closed stroke leaving and entering the clip",
         "q 0 0 100 100 re W n 50 50 m 150 50 l 150 60 l 50 60 l h S Q",
         {"s m100.51,60 l50,60 l50,50 l100.51,50"}},
        {"entirely outside the clip", "q 100 100 50 50 re W n 300 300 m 310 310 l S Q", {}},
        {"a path along the clip's edge stays whole",
         "q 10 10 50 50 re W n 10 10 50 50 re S Q",
         {"s m10,10 l60,10 l60,60 l10,60x"}},
        {"off the page", "-50 -20 m -10 -5 l S", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeAll(*captureContent(c.content)), c.records);
    }
}

TEST_F(PathCaptureTest, RecordCarriesColoursWidthAndDashes) {
    {
        // Sets different fill and stroke colours but only strokes, to show that a record carries
        // both colours whichever paint made it.
        auto device = captureContent("1 0 0 rg 0 0 1 RG 3 w [3 2] 0 d 10 10 m 20 20 l S");
        ASSERT_EQ(device->graphics().size(), 1u);
        const PageGraphic &g = *device->graphics()[0];
        EXPECT_TRUE(g.isPath);
        EXPECT_FALSE(g.fill);
        EXPECT_EQ(g.pageNumber, 1);
        EXPECT_EQ(g.pageWidth, 612);
        EXPECT_EQ(g.pageHeight, 792);
        EXPECT_EQ(g.strokeRgb, (std::array<unsigned char, 3>{0, 0, 255}));
        EXPECT_EQ(g.fillRgb, (std::array<unsigned char, 3>{255, 0, 0}));
        EXPECT_DOUBLE_EQ(g.lineWidth, 3);
        EXPECT_EQ(g.dashArray, (std::vector<double>{3, 2}));
        // The page's first graphic gets the base z-index itself.
        EXPECT_EQ(g.zIndex, kGraphicsZIndexBase);
    }
    struct Case {
        const char *name;
        std::string content;
        std::array<unsigned char, 3> fill;
        // In device units after the matrix is applied; rows that set no width expect PDF's default
        // of 1, fills included. The quarter-turn matrix has zeros on its diagonal, so a width
        // scaled by those entries alone would come out as 0 instead of 2.
        double width;
        std::vector<double> dashes;
    } cases[] = {
        {"gray", "0.5 g 0 0 m 5 5 l f", {128, 128, 128}, 1, {}},
        {"RGB", "0.2 0.4 0.6 rg 0 0 m 5 5 l f", {51, 102, 153}, 1, {}},
        // R = 1 - min(1, C + K), as screen readers show it, not a press's duller green.
        {"CMYK", "0.58 0.35 0.71 0.14 k 0 0 m 5 5 l f", {71, 130, 38}, 1, {}},
        {"zero width draws the thinnest line", "0 w 0 0 m 5 5 l S", {0, 0, 0}, 0.25, {}},
        {"width and dashes scale with the matrix",
         "2 0 0 2 0 0 cm 3 w [3 2] 0 d 0 0 m 5 5 l S",
         {0, 0, 0},
         6,
         {6, 4}},
        {"width survives a quarter turn",
         "0 1 -1 0 300 300 cm 2 w 0 0 m 5 5 l S",
         {0, 0, 0},
         2,
         {}},
    };
    // Colours are rounded to bytes: 0.5 grey is 127.5, so 128. For the CMYK row, red is 1 - (0.58
    // + 0.14) = 0.28, times 255 is 71.4, so 71; green is 0.51 * 255, so 130; blue is 0.15 * 255,
    // so 38.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = captureContent(c.content);
        ASSERT_EQ(device->graphics().size(), 1u);
        const PageGraphic &g = *device->graphics()[0];
        EXPECT_EQ(g.fillRgb, c.fill);
        EXPECT_NEAR(g.lineWidth, c.width, 1e-9);
        // The lengths must agree before the loop, which indexes both lists by the expected length.
        ASSERT_EQ(g.dashArray.size(), c.dashes.size());
        for (std::size_t i = 0; i < c.dashes.size(); ++i)
            EXPECT_NEAR(g.dashArray[i], c.dashes[i], 1e-9);
    }
}

TEST_F(PathCaptureTest, InvisiblePaintMakesNoRecord) {
    // Only /ca, the fill's alpha, is zero. The stroke's alpha keeps its default of 1, so the same
    // graphics state must drop the fill and keep the stroke.
    auto device = capture(MakeResourcePdf(kDeviceSpace + "/Clear gs 0 0 m 50 50 l 0 50 l f "
                                                         "0 0 m 50 50 l S",
                                          "/ExtGState << /Clear << /ca 0 >> >>"));
    EXPECT_EQ(DescribeAll(*device), (std::vector<std::string>{"s m0,0 l50,50"}));
}

TEST_F(PathCaptureTest, RecordCarriesThePaintsOpacity) {
    // The two alphas differ so that a record taking the wrong one is caught.
    auto device = capture(MakeResourcePdf(kDeviceSpace + "/Band gs 0 0 m 50 50 l 0 50 l f "
                                                         "0 0 m 50 50 l S",
                                          "/ExtGState << /Band << /ca 0.25 /CA 0.5 >> >>"));
    ASSERT_EQ(device->graphics().size(), 2u);
    EXPECT_DOUBLE_EQ(device->graphics()[0]->opacity, 0.25); // the fill's
    EXPECT_DOUBLE_EQ(device->graphics()[1]->opacity, 0.5);  // the stroke's
}

TEST_F(PathCaptureTest, ClipOperatorsKeepPolygonsForTheNextImage) {
    struct Case {
        const char *name;
        std::string content;
        // Outer list: one entry per image; inner list: that image's polygons, each as "x,y" points
        // separated by spaces. {{}} therefore means one image with no polygons, not a page without
        // images. Unlike path records, a closed polygon repeats its first point at the end, so a
        // rectangle has five points; a subpath left open, like the second one under W*, does not.
        std::vector<std::vector<std::string>> polygonsPerImage;
    } cases[] = {
        {"re W n: one closed five-point polygon",
         "q 10 20 30 40 re W n " + kImage + "Q",
         {{"10,20 40,20 40,60 10,60 10,20"}}},
        {"two subpaths fill slots 0 and 1",
         "q 10 10 m 50 10 l 30 40 l h 60 60 m 70 60 l 65 70 l W* n " + kImage + "Q",
         {{"10,10 50,10 30,40 10,10", "60,60 70,60 65,70"}}},
        {"control points are plain vertices",
         "q 0 0 m 10 20 30 40 50 60 c h W n " + kImage + "Q",
         {{"0,0 10,20 30,40 50,60 0,0"}}},
        {"clips add up",
         "q 0 0 9 9 re W n 1 1 5 5 re W n " + kImage + "Q",
         {{"0,0 9,0 9,9 0,9 0,0", "1,1 6,1 6,6 1,6 1,1"}}},
        {"W f clips as well", "q 0 0 9 9 re W f " + kImage + "Q", {{"0,0 9,0 9,9 0,9 0,0"}}},
        {"Q forgets the clip", "q 0 0 9 9 re W n Q " + kImage, {{}}},
        {"a path ended by n alone is no clip", "q 0 0 9 9 re n " + kImage + "Q", {{}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = captureContent(c.content);
        ASSERT_EQ(device->clipsAtImages.size(), c.polygonsPerImage.size());
        for (std::size_t i = 0; i < c.polygonsPerImage.size(); ++i) {
            std::vector<std::string> polygons;
            for (const ClipPolygon &polygon : device->clipsAtImages[i]) {
                // Rebuilds the polygon in the table's notation, so a mismatch prints readable
                // coordinates.
                std::string text;
                for (const PointF &p : polygon)
                    text += (text.empty() ? "" : " ") + Number(p.x) + "," + Number(p.y);
                polygons.push_back(text);
            }
            EXPECT_EQ(polygons, c.polygonsPerImage[i]);
        }
    }
}

TEST_F(PathCaptureTest, InterpreterClipsOfFormBoxesAreNoClipPolygons) {
    // An image inside a form: the interpreter clips to the form's box before drawing it.
    const std::string form =
        test::PdfStream(kImage, " /Type /XObject /Subtype /Form /BBox [0 0 50 50]");
    const std::string resources = "/XObject << /Fm0 5 0 R >>";
    {
        auto device = capture(MakeResourcePdf(kDeviceSpace + "/Fm0 Do", resources, {form}));
        ASSERT_EQ(device->clipsAtImages.size(), 1u);
        // The form's /BBox does clip the drawing, but only the content's own clip operators may
        // add polygons.
        EXPECT_TRUE(device->clipsAtImages[0].empty());
    }
    {
        auto device = capture(
            MakeResourcePdf(kDeviceSpace + "q 5 5 20 20 re W n /Fm0 Do Q", resources, {form}));
        ASSERT_EQ(device->clipsAtImages.size(), 1u);
        // Exactly one: the rectangle clipped outside the form reaches the image within it, and the
        // form's box adds no second polygon.
        EXPECT_EQ(device->clipsAtImages[0].size(), 1u);
    }
}

TEST_F(PathCaptureTest, SoftMaskGroupsDrawNothingAndClipWhatTheyMask) {
    // A luminosity mask whose group covers 0..50 on each axis.
    const std::string group =
        test::PdfStream("0 0 50 50 re f", " /Type /XObject /Subtype /Form /BBox [0 0 50 50]"
                                          " /Group << /S /Transparency /CS /DeviceGray >>");
    // The group is object 5, the first extra object. It is referred to from a graphics state, so
    // its content is run when /GS0 gs is executed or the mask is needed, not by a Do operator.
    const std::string resources =
        "/ExtGState << /GS0 << /SMask << /S /Luminosity /G 5 0 R >> >> >>";
    struct Case {
        const char *name;
        std::string content;
        std::vector<std::string> records;
    } cases[] = {
        {"masked fill cut to the group's box",
         "q /GS0 gs 0 0 200 200 re f Q",
         {"f m0,0 l50.01,0 l50.01,50.01 l0,50.01x"}},
        {"masked stroke outside the group's box", "q /GS0 gs 100 100 m 150 150 l S Q", {}},
        {"the mask ends with its graphics state",
         "q /GS0 gs Q 0 0 200 200 re f",
         {"f m0,0 l200,0 l200,200 l0,200x"}},
    };
    // The group's own 50 by 50 fill must never appear among the records. What is painted under the
    // mask is cut to the group's box with the 0.01 fill margin, so a 200-wide fill ends at 50.01.
    // After Q the mask is gone and the same fill keeps its full 200.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            DescribeAll(*capture(MakeResourcePdf(kDeviceSpace + c.content, resources, {group}))),
            c.records);
    }
}

// Works on hand-built paths, so it needs neither a document nor a device.
TEST(ClipPolygonStoreTest, DropsWhatExceedsTheStore) {
    // With the identity matrix, stored coordinates equal the path's own, so an x value tells which
    // subpath or point was kept.
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    {
        GfxPath path;
        // One subpath more than the store holds, each starting at x = its own index.
        for (int i = 0; i < kMaxClipPolygons + 1; ++i) {
            path.moveTo(i, 0);
            path.lineTo(i, 1);
            path.lineTo(i + 1, 1);
        }
        ClipPolygons store;
        AddClipPolygons(store, path, identity);
        ASSERT_EQ(store.size(), static_cast<std::size_t>(kMaxClipPolygons));
        // The last kept polygon starts at kMaxClipPolygons - 1, so the first ones stay and the
        // surplus one is dropped, without replacing an earlier entry.
        EXPECT_EQ(store.back()[0].x, kMaxClipPolygons - 1);
        // A full store takes nothing more.
        AddClipPolygons(store, path, identity);
        EXPECT_EQ(store.size(), static_cast<std::size_t>(kMaxClipPolygons));
    }
    {
        GfxPath path;
        path.moveTo(0, 0);
        // Together with the starting move this makes 2 * kMaxClipPolygonPoints points in a single
        // subpath, twice what one polygon may hold.
        for (int i = 1; i < 2 * kMaxClipPolygonPoints; ++i)
            path.lineTo(i, i % 2);
        // Filled with empty polygons up to one free slot, so an overlong subpath has just that
        // slot to go into.
        ClipPolygons store(kMaxClipPolygons - 1);
        AddClipPolygons(store, path, identity);
        ASSERT_EQ(store.size(), static_cast<std::size_t>(kMaxClipPolygons));
        ASSERT_EQ(store.back().size(), static_cast<std::size_t>(kMaxClipPolygonPoints));
        // Points 0 to kMaxClipPolygonPoints - 1 are kept and the tail is cut off; the polygon is
        // shortened, not rejected.
        EXPECT_EQ(store.back().back().x, kMaxClipPolygonPoints - 1);
    }
}

} // namespace
} // namespace quillmark
