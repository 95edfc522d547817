// Raster images of a page: what the capture device records for each kind of image, and how a
// converted page stores and places them.
#include "graphics/ImageOutputDev.h"
#include "graphics/ImagePostProcessing.h"

#include "engine/ConverterSession.h"
#include "engine/PopplerRuntime.h"
#include "support/CaptureGraphics.h"
#include "support/TestJpeg.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace quillmark {
namespace {

using test::kDeviceSpace;

std::string ImageXObject(int width, int height, const std::string &entries,
                         const std::string &data) {
    return test::PdfStream(data, " /Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                                     " /Height " + std::to_string(height) + entries);
}

// A 2 × 2 RGB image, every pixel `r g b`.
std::string RgbSamples(unsigned char r, unsigned char g, unsigned char b, int pixels = 4) {
    std::string data;
    for (int i = 0; i < pixels; ++i)
        data += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    return data;
}

class ImageCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePopplerRuntime(); }

    // Interprets page 1 of `pdf` into a fresh device.
    std::unique_ptr<ImageOutputDev> capture(const std::string &pdf) {
        auto device = std::make_unique<ImageOutputDev>(folder_ / "images");
        EXPECT_TRUE(test::CaptureFirstPage(folder_.path(), pdf, *device));
        return device;
    }

    // One page drawing /Im0 (and /Im1 when given) from the given objects 5, 6, ...
    std::unique_ptr<ImageOutputDev> captureXObjects(const std::string &content,
                                                    const std::vector<std::string> &objects) {
        std::string resources = "/XObject <<";
        for (std::size_t i = 0; i < objects.size(); ++i)
            resources += " /Im" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R";
        return capture(test::MakeResourcePdf({kDeviceSpace + content}, resources + " >>", objects));
    }

    test::TempFolder folder_;
};

struct PixelCase {
    const char *name;
    std::string content;              // draws the image over (10, 10)-(110, 110) or inline
    std::vector<std::string> objects; // /Im0, /Im1, ...
    bool copiedJpeg;                  // stored as the embedded JPEG, unchanged
    QRgb expected;                    // the first pixel
};

TEST_F(ImageCaptureTest, EachKindOfImageGivesOneRecordWithTheRightPixels) {
    const unsigned char red[3] = {255, 0, 0};
    const unsigned char cyan[4] = {255, 0, 0, 0};
    const std::string place = "q 100 0 0 100 10 10 cm /Im0 Do Q";
    const std::string rgbJpeg = test::MakeJpeg(8, 8, 3, red);
    const PixelCase cases[] = {
        {"RGB samples",
         place,
         {ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                       RgbSamples(10, 200, 30))},
         false,
         qRgb(10, 200, 30)},
        {"RGB JPEG is copied as it is",
         place,
         {ImageXObject(8, 8, " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                       rgbJpeg)},
         true,
         qRgb(254, 0, 0)},
        // CMYK takes the PDF's own conversion, R = 1 - min(1, C + K), as other readers show it.
        {"CMYK JPEG goes through the colour map",
         place,
         {ImageXObject(8, 8, " /ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode",
                       test::MakeJpeg(8, 8, 4, cyan))},
         false,
         qRgb(0, 255, 255)},
        {"CMYK samples with black",
         place,
         {ImageXObject(1, 1, " /ColorSpace /DeviceCMYK /BitsPerComponent 8",
                       std::string("\x33\x80\x00\x4D", 4))},
         false,
         qRgb(127, 50, 178)},
        {"palette of CMYK colours",
         place,
         {ImageXObject(1, 1, " /ColorSpace [/Indexed /DeviceCMYK 0 <3380004D>] /BitsPerComponent 8",
                       std::string(1, '\0'))},
         false,
         qRgb(127, 50, 178)},
        {"inline JPEG is read and decoded",
         "q 100 0 0 100 10 10 cm BI /W 8 /H 8 /CS /RGB /BPC 8 /F /DCT ID\n" + rgbJpeg + "\nEI Q",
         {},
         false,
         qRgb(254, 0, 0)},
        // 1-bit grey: 1 is white, as every viewer shows it.
        {"1-bit grey, all ones",
         place,
         {ImageXObject(10, 2, " /ColorSpace /DeviceGray /BitsPerComponent 1",
                       std::string(4, '\xFF'))},
         false,
         qRgb(255, 255, 255)},
        {"1-bit grey, all zeros",
         place,
         {ImageXObject(10, 2, " /ColorSpace /DeviceGray /BitsPerComponent 1",
                       std::string(4, '\x00'))},
         false,
         qRgb(0, 0, 0)},
        // A stencil paints its zeros in the fill colour; its ones let the page show through.
        {"image mask, zeros painted",
         "0 0 1 rg " + place,
         {ImageXObject(10, 2, " /ImageMask true", std::string(4, '\x00'))},
         false,
         qRgb(0, 0, 255)},
        {"image mask, ones transparent",
         "0 0 1 rg " + place,
         {ImageXObject(10, 2, " /ImageMask true", std::string(4, '\xFF'))},
         false,
         qRgba(0, 0, 0, 0)},
    };
    for (const PixelCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = captureXObjects(c.content, c.objects);
        ASSERT_EQ(device->graphics().size(), 1u);
        const PageGraphic &image = *device->graphics().front();
        EXPECT_FALSE(image.isPath);
        EXPECT_FALSE(image.masked);
        EXPECT_EQ(!image.jpegData.empty(), c.copiedJpeg);
        EXPECT_EQ(image.fileName.substr(image.fileName.size() - 3), c.copiedJpeg ? "jpg" : "png");
        const QImage pixels = RecordPixels(image).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(pixels.isNull());
        const QRgb first = pixels.pixel(0, 0);
        EXPECT_NEAR(qRed(first), qRed(c.expected), 3);
        EXPECT_NEAR(qGreen(first), qGreen(c.expected), 3);
        EXPECT_NEAR(qBlue(first), qBlue(c.expected), 3);
        EXPECT_EQ(qAlpha(first), qAlpha(c.expected));
    }
}

TEST_F(ImageCaptureTest, RowsOfOneBitImagesEndOnWholeBytes) {
    // 10 pixels a row take two bytes; the second row starts black, not where the first ended.
    auto device =
        captureXObjects("q 100 0 0 100 10 10 cm /Im0 Do Q",
                        {ImageXObject(10, 2, " /ColorSpace /DeviceGray /BitsPerComponent 1",
                                      std::string("\xFF\xC0\x00\x00", 4))});
    ASSERT_EQ(device->graphics().size(), 1u);
    const QImage pixels = RecordPixels(*device->graphics().front());
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(qGray(pixels.pixel(x, 0)), 255) << x;
        EXPECT_EQ(qGray(pixels.pixel(x, 1)), 0) << x;
    }
}

TEST_F(ImageCaptureTest, StencilRowsEndOnWholeBytesAndRowsTheStreamLacksAreClear) {
    // Three rows of 10 pixels, two bytes each, but only two rows in the stream. With Decode
    // [1 0] the ones paint: row 0 paints its first 8 pixels, row 1 its last 2.
    auto device = captureXObjects("0 0 1 rg q 100 0 0 100 10 10 cm /Im0 Do Q",
                                  {ImageXObject(10, 3, " /ImageMask true /Decode [1 0]",
                                                std::string("\xFF\x00\x00\xC0", 4))});
    ASSERT_EQ(device->graphics().size(), 1u);
    const QImage pixels =
        RecordPixels(*device->graphics().front()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(pixels.size(), QSize(10, 3));
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(pixels.pixel(x, 0), x < 8 ? qRgb(0, 0, 255) : qRgba(0, 0, 0, 0)) << x;
        EXPECT_EQ(pixels.pixel(x, 1), x >= 8 ? qRgb(0, 0, 255) : qRgba(0, 0, 0, 0)) << x;
        EXPECT_EQ(pixels.pixel(x, 2), qRgba(0, 0, 0, 0)) << x;
    }
}

TEST_F(ImageCaptureTest, MasksBecomeTheTransparencyOfTheirOwnImageOnly) {
    const std::string image =
        ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8", RgbSamples(0, 128, 0));
    const std::string other =
        ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8", RgbSamples(200, 0, 0));
    const std::string draw = "q 100 0 0 100 10 10 cm /Im0 Do Q q 50 0 0 50 200 200 cm /Im1 Do Q";
    struct MaskCase {
        const char *name;
        std::string maskEntry; // refers to object 7, the mask
        std::string mask;
        int expectedAlpha; // of the first pixel of the masked image
    };
    const MaskCase cases[] = {
        {"soft mask", " /SMask 7 0 R",
         ImageXObject(2, 2, " /ColorSpace /DeviceGray /BitsPerComponent 8",
                      std::string("\x40\x40\x40\x40", 4)),
         0x40},
        // A mask smaller than its image is stretched over it, never read past its end.
        {"soft mask of one sample", " /SMask 7 0 R",
         ImageXObject(1, 1, " /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(1, '\x80')),
         0x80},
        {"stencil mask: ones hide", " /Mask 7 0 R",
         ImageXObject(2, 2, " /ImageMask true", std::string("\xFF\xFF", 2)), 0},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto withMask = image;
        withMask.insert(withMask.find(" >>"), c.maskEntry);
        auto device = captureXObjects(draw, {withMask, other, c.mask});
        // The masked image and the next image, each with its own pixels: the mask is consumed.
        ASSERT_EQ(device->graphics().size(), 2u);
        CompositeSoftMasks(device->graphics());
        const QImage masked = RecordPixels(*device->graphics()[0]);
        const QImage next = RecordPixels(*device->graphics()[1]);
        EXPECT_NEAR(qAlpha(masked.pixel(0, 0)), c.expectedAlpha, 1);
        if (c.expectedAlpha > 0) {
            EXPECT_EQ(qGreen(masked.pixel(0, 0)), 128);
        }
        EXPECT_EQ(qAlpha(next.pixel(0, 0)), 255);
        EXPECT_EQ(qRed(next.pixel(0, 0)), 200);
    }
}

TEST_F(ImageCaptureTest, ImagesOfATilingPatternFillThePatternBox) {
    // A 20 × 20 cell holding a 10 × 10 image, filling a 100 × 60 rectangle.
    const std::string cell = "q 10 0 0 10 0 0 cm /Im0 Do Q";
    const std::string pattern = test::PdfStream(
        cell, " /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] "
              "/XStep 20 /YStep 20 /Resources << /XObject << /Im0 6 0 R >> >>");
    const std::string image =
        ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8", RgbSamples(0, 0, 255));
    auto device =
        capture(test::MakeResourcePdf({kDeviceSpace + "/Pattern cs /P0 scn 50 40 100 60 re f"},
                                      "/Pattern << /P0 5 0 R >>", {pattern, image}));
    ASSERT_EQ(device->graphics().size(), 1u);
    PageGraphic &tile = *device->graphics().front();
    EXPECT_TRUE(tile.patternImage);
    EXPECT_FALSE(tile.masked);
    EXPECT_DOUBLE_EQ(tile.rotation, 0);
    EXPECT_FALSE(tile.flip);
    EXPECT_NEAR(tile.frameX, 50, 0.5);
    EXPECT_NEAR(tile.frameY, 40, 0.5);
    EXPECT_NEAR(tile.frameWidth, 100, 0.5);
    EXPECT_NEAR(tile.frameHeight, 60, 0.5);

    TilePatternImages(device->graphics());
    const QImage tiled = RecordPixels(tile);
    ASSERT_FALSE(tiled.isNull());
    // Pattern space is the page's default space (y up): images cover x 60..70, 80..90, ...
    // and y 740..750 (device 42..52), 720..730 (device 62..72), ...; gaps lie between.
    const auto at = [&](double x, double y) {
        return tiled.pixel(static_cast<int>((x - tile.frameX) * tiled.width() / tile.frameWidth),
                           static_cast<int>((y - tile.frameY) * tiled.height() / tile.frameHeight));
    };
    EXPECT_EQ(qBlue(at(65, 47)), 255);
    EXPECT_EQ(qBlue(at(85, 67)), 255);
    EXPECT_EQ(qAlpha(at(55, 47)), 0);
    EXPECT_EQ(qAlpha(at(65, 57)), 0);
}

TEST_F(ImageCaptureTest, ARotatedImageIsCroppedToItsClip) {
    // A 100 × 100 image turned by 90 degrees, clipped to its left half on the page.
    const std::string image =
        ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8", RgbSamples(0, 200, 0));
    auto device =
        captureXObjects("q 100 100 50 100 re W n 0 100 -100 0 200 100 cm /Im0 Do Q", {image});
    ASSERT_EQ(device->graphics().size(), 1u);
    const PageGraphic &cropped = *device->graphics().front();
    EXPECT_NEAR(cropped.frameX, 100, 1);
    EXPECT_NEAR(cropped.frameY, 100, 1);
    EXPECT_NEAR(cropped.frameWidth, 50, 1);
    EXPECT_NEAR(cropped.frameHeight, 100, 1);
    EXPECT_DOUBLE_EQ(cropped.rotation, 0); // the pixels are drawn upright once cropped
    EXPECT_EQ(qGreen(RecordPixels(cropped).pixel(0, 0)), 200);
}

TEST_F(ImageCaptureTest, AnUprightImageIsCroppedOnItsOwnPixelGrid) {
    // Pixel (x, y) is (10x, 10y, 0). Clips that do not fall on pixel edges: a fine image keeps
    // every pixel it touches unresampled, a coarse one (pixels above a point) is cut at the clip.
    std::string samples;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            samples += {static_cast<char>(10 * x), static_cast<char>(10 * y), '\0'};
    const std::string image =
        ImageXObject(20, 20, " /ColorSpace /DeviceRGB /BitsPerComponent 8", samples);
    struct CropCase {
        const char *name;
        std::string content; // page space, y up: the image's top-left corner at device (100, 100)
        QRectF frame;
        QPoint firstPixel; // source pixel shown at the crop's top-left, when copied unresampled
    };
    const CropCase cases[] = {
        // Half a point per pixel; the clip covers device x 100.3..106.3, y 103.8..108.8.
        {"fine", "q 100.3 683.2 6 5 re W n 10 0 0 10 100 682 cm /Im0 Do Q",
         QRectF(100, 103.5, 6.5, 5.5), QPoint(0, 7)},
        {"coarse", "q 100.3 592 50 100 re W n 200 0 0 200 100 492 cm /Im0 Do Q",
         QRectF(100.3, 100, 50, 100), QPoint(-1, -1)},
    };
    for (const CropCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto device =
            capture(test::MakeResourcePdf({c.content}, "/XObject << /Im0 5 0 R >>", {image}));
        ASSERT_EQ(device->graphics().size(), 1u);
        const PageGraphic &cropped = *device->graphics().front();
        EXPECT_NEAR(cropped.frameX, c.frame.x(), 1e-3);
        EXPECT_NEAR(cropped.frameY, c.frame.y(), 1e-3);
        EXPECT_NEAR(cropped.frameWidth, c.frame.width(), 1e-3);
        EXPECT_NEAR(cropped.frameHeight, c.frame.height(), 1e-3);
        if (c.firstPixel.x() < 0)
            continue;
        const QImage pixels = RecordPixels(cropped);
        ASSERT_EQ(pixels.size(), QSize(13, 11));
        // Pixels inside the clip are the source's own; the edge ones are partly covered.
        for (int y = 1; y < pixels.height() - 1; ++y) {
            for (int x = 1; x < pixels.width() - 1; ++x) {
                const QRgb p = pixels.pixel(x, y);
                ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
                ASSERT_EQ(qRed(p), 10 * (c.firstPixel.x() + x)) << x << "," << y;
                ASSERT_EQ(qGreen(p), 10 * (c.firstPixel.y() + y)) << x << "," << y;
            }
        }
    }
}

TEST_F(ImageCaptureTest, ATriangleMeshBecomesOnePictureBlendingItsCorners) {
    // Type 4 shading: one triangle, red at (10, 10), green at (110, 10), blue at (10, 110).
    std::string vertices;
    for (const auto &v :
         {std::array<int, 5>{10, 10, 255, 0, 0}, std::array<int, 5>{110, 10, 0, 255, 0},
          std::array<int, 5>{10, 110, 0, 0, 255}}) {
        vertices += '\0';
        for (int value : v)
            vertices += static_cast<char>(value);
    }
    const std::string mesh = test::PdfStream(
        vertices, " /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                  "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1]");
    auto device = capture(
        test::MakeResourcePdf({kDeviceSpace + "/Sh0 sh"}, "/Shading << /Sh0 5 0 R >>", {mesh}));
    ASSERT_EQ(device->graphics().size(), 1u);
    const PageGraphic &picture = *device->graphics().front();
    EXPECT_TRUE(picture.shading);
    EXPECT_NEAR(picture.frameX, 10, 1);
    EXPECT_NEAR(picture.frameY, 10, 1);
    EXPECT_NEAR(picture.frameWidth, 100, 1);
    EXPECT_NEAR(picture.frameHeight, 100, 1);
    const QImage pixels = RecordPixels(picture);
    const auto at = [&](double x, double y) {
        return pixels.pixel(static_cast<int>((x - 10) * pixels.width() / 100),
                            static_cast<int>((y - 10) * pixels.height() / 100));
    };
    EXPECT_GT(qRed(at(12, 12)), 220);
    EXPECT_GT(qGreen(at(107, 12)), 200);
    EXPECT_GT(qBlue(at(12, 107)), 200);
    EXPECT_EQ(qAlpha(at(100, 100)), 0); // outside the triangle
}

// Whole pages through the session: files, relationships and picture markup.
TEST(ImagePackageTest, EveryImageIsOneMediaPartWithItsOwnRelationship) {
    EnsurePopplerRuntime();
    test::TempFolder dir;
    // Seven upright images on page 1, two on page 2: page 2 goes on counting.
    std::string page1, page2;
    for (int i = 0; i < 7; ++i)
        page1 += "q 40 0 0 40 " + std::to_string(10 + 50 * i) + " 742 cm /Im0 Do Q\n";
    for (int i = 0; i < 2; ++i)
        page2 += "q 40 0 0 40 " + std::to_string(10 + 50 * i) + " 742 cm /Im0 Do Q\n";
    const std::string image =
        ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8", RgbSamples(90, 90, 200));
    test::WriteFile(dir / "in.pdf",
                    test::MakeResourcePdf({page1, page2}, "/XObject << /Im0 7 0 R >>", {image}));
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", dir.path().string(), ""), 2) << session.LastError();
    session.SetFirstPage(1);
    session.SetLastPage(2);
    ASSERT_EQ(session.ConvertPage(1), kPageOk);
    ASSERT_EQ(session.ConvertPage(2), kPageOk);
    const auto docx = session.Finish();
    ASSERT_FALSE(docx.empty()) << session.LastError();

    std::set<std::string> media;
    for (const std::string &entry : test::ZipEntries(docx))
        if (entry.rfind("word/media/", 0) == 0)
            media.insert(entry);
    EXPECT_EQ(media.size(), 9u);
    EXPECT_TRUE(media.count("word/media/page1-Image-000.png"));
    EXPECT_TRUE(media.count("word/media/page2-Image-007.png"));
    EXPECT_TRUE(media.count("word/media/page2-Image-008.png"));

    const std::string rels = test::ZipEntry(docx, "word/_rels/document.xml.rels");
    const std::string document = test::ZipEntry(docx, "word/document.xml");
    std::set<std::string> ids;
    for (std::size_t at = rels.find(" Id=\""); at != std::string::npos;
         at = rels.find(" Id=\"", at + 1))
        EXPECT_TRUE(ids.insert(rels.substr(at + 5, rels.find('"', at + 5) - at - 5)).second);
    for (const std::string id : {"rID10000", "rID10006", "rID20000", "rID20001"}) {
        EXPECT_TRUE(ids.count(id)) << id;
        EXPECT_NE(document.find("r:id=\"" + id + "\""), std::string::npos) << id;
    }
    // Pictures are placed like shapes (so LibreOffice stacks both by z-index), behind the text,
    // without a frame.
    const std::string group = "<v:group coordsize=\"800,800\" coordorigin=\"0,0\" "
                              "style=\"position:absolute;margin-left:10.00pt;margin-top:10.00pt;"
                              "width:40.00pt;height:40.00pt;z-index:-251661312;";
    EXPECT_NE(document.find(group), std::string::npos)
        << document.substr(document.find("<v:"), 300);
    EXPECT_NE(document.find("stroked=\"f\""), std::string::npos);
    EXPECT_EQ(document.find("rotation:"), std::string::npos);
}

// The relationships are written once, when the package is made: a failure then must not give a
// package whose pictures point nowhere.
TEST(ImagePackageTest, RelationshipsThatCannotBeWrittenFailThePackage) {
    EnsurePopplerRuntime();
    test::TempFolder dir;
    const std::string image =
        ImageXObject(2, 2, " /ColorSpace /DeviceRGB /BitsPerComponent 8", RgbSamples(90, 90, 200));
    test::WriteFile(dir / "in.pdf", test::MakeResourcePdf({"q 40 0 0 40 10 742 cm /Im0 Do Q"},
                                                          "/XObject << /Im0 5 0 R >>", {image}));
    test::WriteFile(dir / "out/in/PdfTransResult/in.docx", "earlier");
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 1) << session.LastError();
    ASSERT_EQ(session.ConvertPage(1), kPageOk) << session.LastError();
    // A folder in the part's place: the write fails even for root.
    const auto rels = session.PackageFolder() / "word" / "_rels" / "document.xml.rels";
    std::filesystem::remove(rels);
    std::filesystem::create_directory(rels);
    EXPECT_TRUE(session.Finish().empty());
    EXPECT_NE(session.LastError().find("cannot write " + rels.string()), std::string::npos)
        << session.LastError();
    EXPECT_EQ(test::ReadFile(dir / "out/in/PdfTransResult/in.docx"), "earlier");
}

} // namespace
} // namespace quillmark
