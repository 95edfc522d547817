#include "preview/PagePreview.h"
#include "preview/PagePreviewMupdf.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

bool HasDarkPixel(const QImage &image, const QRect &rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

bool AllWhite(const QImage &image, const QRect &rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

struct RenderCase {
    const char *name;
    double width, height;
    int rotate;
    const char *content;
    QSize area;
    QSize expected;
    QRect dark;  // in image pixels: holds a dark pixel
    QRect white; // in image pixels: entirely white
};

const RenderCase kRenderCases[] = {
    // Half of US Letter: one image pixel per two points, y flipped.
    {"BoxAtHalfScale",
     612,
     792,
     0,
     "0 0 0 rg 100 100 200 300 re f",
     {306, 396},
     {306, 396},
     {60, 206, 80, 130},
     {200, 20, 90, 150}},
    {"TextIsDrawn",
     612,
     792,
     0,
     "BT /F1 72 Tf 72 600 Td (HHHH) Tj ET",
     {306, 396},
     {306, 396},
     {36, 60, 150, 36},
     {36, 250, 200, 100}},
    // Tall page in a square area: the height limits, the width is truncated (154.5).
    {"TallPageFittedByHeight",
     612,
     792,
     0,
     "0 0 0 rg 0 0 306 792 re f",
     {200, 200},
     {154, 200},
     {5, 5, 60, 190},
     {90, 5, 60, 190}},
    // Wide page in a tall area: the width limits.
    {"WidePageFittedByWidth",
     800,
     200,
     0,
     "0 0 0 rg 0 0 400 200 re f",
     {100, 300},
     {100, 25},
     {2, 2, 45, 21},
     {55, 2, 43, 21}},
    // /Rotate 90 turns the page clockwise: its bottom-left corner lands top-left.
    {"RotatedPage",
     612,
     792,
     90,
     "0 0 0 rg 0 0 200 100 re f",
     {396, 306},
     {396, 306},
     {2, 2, 45, 95},
     {2, 200, 45, 100}},
    // 200000 x 100000 pt would be 60 GB at one pixel per point: drawn at the area's size.
    {"HugePageDrawnAtAreaSize",
     200000,
     100000,
     0,
     "0 0 0 rg 0 0 100000 100000 re f",
     {300, 300},
     {300, 150},
     {10, 10, 130, 130},
     {160, 10, 130, 130}},
    // Small page in a big area is enlarged; an area beyond the cap is treated as the cap.
    {"SmallPageEnlargedWithinCap",
     100,
     50,
     0,
     "0 0 0 rg 0 0 50 50 re f",
     {100000, 100000},
     {kPreviewMaxSide, kPreviewMaxSide / 2},
     {10, 10, 100, 100},
     {2100, 10, 100, 100}},
};

class RenderFirstPageTest : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderFirstPageTest, FitsTheAreaAndDrawsThePage) {
    const RenderCase &c = GetParam();
    test::TempFolder dir;
    test::WriteFile(dir / "page.pdf", test::MakePdf({c.content}, c.width, c.height, c.rotate));
    const QImage image = RenderFirstPage((dir / "page.pdf").string(), "", c.area);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), c.expected);
    EXPECT_TRUE(HasDarkPixel(image, c.dark));
    EXPECT_TRUE(AllWhite(image, c.white));
}

INSTANTIATE_TEST_SUITE_P(Pages, RenderFirstPageTest, testing::ValuesIn(kRenderCases),
                         [](const testing::TestParamInfo<RenderCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(RenderFirstPage, EncryptedFileNeedsItsPassword) {
    const std::string path = test::CorpusFile("extra/libreoffice-writer-password.pdf").string();
    const QImage image = RenderFirstPage(path, "openpassword", {200, 300});
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.width() == 200 || image.height() == 300);
    EXPECT_TRUE(RenderFirstPage(path, "", {200, 300}).isNull());
    EXPECT_TRUE(RenderFirstPage(path, "wrong", {200, 300}).isNull());
    // Everything after an embedded NUL would otherwise be dropped from the password.
    EXPECT_TRUE(RenderFirstPage(path, std::string("openpassword\0x", 14), {200, 300}).isNull());
}

TEST(RenderFirstPage, FailuresGiveANullImage) {
    test::TempFolder dir;
    test::WriteFile(dir / "text.pdf", "This is a plain text file, not a PDF.\n");
    test::WriteFile(dir / "empty.pdf", "");
    test::WriteFile(dir / "damaged.pdf", "%PDF-1.4\n\x01\x02 not an object at all\n%%EOF\n");
    test::WriteFile(dir / "good.pdf", test::MakePdf({"0 0 0 rg 0 0 10 10 re f"}));
    const struct {
        std::string path;
        QSize area;
    } cases[] = {
        {(dir / "missing.pdf").string(), {200, 200}},
        {(dir / "text.pdf").string(), {200, 200}},
        {(dir / "empty.pdf").string(), {200, 200}},
        {(dir / "damaged.pdf").string(), {200, 200}},
        {dir.path().string(), {200, 200}},
        {"", {200, 200}},
        {(dir / "good.pdf").string(), {0, 200}},
        {(dir / "good.pdf").string(), {200, -1}},
        {(dir / "good.pdf").string() + std::string(1, '\0') + "x", {200, 200}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(RenderFirstPage(c.path, "", c.area).isNull()) << c.path;
    EXPECT_FALSE(RenderFirstPage((dir / "good.pdf").string(), "", {200, 200}).isNull());
}

TEST(RenderFirstPage, LongUnicodePathRenders) {
    test::TempFolder dir;
    std::string folder;
    for (int i = 0; i < 30; ++i)
        folder += "预览ü"; // 9 bytes each: 270 bytes
    const auto path = dir / folder / "第一页.pdf";
    test::WriteFile(path, test::MakePdf({"0 0 0 rg 0 0 612 792 re f"}));
    const QImage image = RenderFirstPage(path.string(), "", {100, 100});
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(HasDarkPixel(image, {40, 40, 10, 10}));
}

TEST(FitPreviewSize, KeepsTheAspectRatio) {
    const struct {
        int w, h, areaW, areaH, fitW, fitH;
    } cases[] = {
        {596, 842, 300, 300, 212, 300}, // A4 at one pixel per point
        {842, 596, 300, 300, 300, 212}, // landscape
        {612, 792, 306, 396, 306, 396}, // exact fit keeps the full size
        {97, 97, 200, 200, 200, 200},   // 97 * (200 / 97.0) is one ulp short of 200
        {1, 10000, 100, 100, 1, 100},   // never below one pixel
        {10000, 1, 100, 100, 100, 1},   {2000000000, 1, 4096, 4096, 4096, 1}, // no overflow
    };
    for (const auto &c : cases) {
        int fitW = 0, fitH = 0;
        ASSERT_TRUE(FitPreviewSize(c.w, c.h, c.areaW, c.areaH, &fitW, &fitH));
        EXPECT_EQ(fitW, c.fitW) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(fitH, c.fitH) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
    }
    int fitW = 0, fitH = 0;
    EXPECT_FALSE(FitPreviewSize(0, 100, 100, 100, &fitW, &fitH));
    EXPECT_FALSE(FitPreviewSize(100, 100, 100, 0, &fitW, &fitH));
}

TEST(PreviewPlacement, CentresInTheArea) {
    // A wide page in a tall area sits in the vertical middle; odd remainders round down.
    EXPECT_EQ(PreviewPlacement({200, 50}, QRect(3, 2, 200, 300)), QRect(3, 127, 200, 50));
    EXPECT_EQ(PreviewPlacement({154, 200}, QRect(0, 0, 201, 200)), QRect(23, 0, 154, 200));
}

} // namespace
} // namespace quillmark
