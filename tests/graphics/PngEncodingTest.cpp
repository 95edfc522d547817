/*
 * Encodes small images with EncodePng, decodes the bytes through Qt's own PNG reader and compares
 * the result with the source. The first test runs one picture through several pixel formats and
 * also expects empty output for a null image. The second checks that a one-bit picture with a
 * clear palette entry keeps its depth, palette and transparency.
 */
#include "graphics/PngEncoding.h"

#include <QImage>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// A small image with distinct pixels everywhere, some of them partly transparent.
QImage pattern(QImage::Format format) {
    // A width of 37 is no multiple of 8, so a Mono row ends inside its fifth byte, and an RGB888
    // row holds 111 bytes that QImage pads to 112. Mixing padding with pixels would shift the
    // rows.
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, (x + y) % 3 == 0 ? 90 : 255));
    return image.convertToFormat(format);
}

TEST(PngEncodingTest, EveryPixelReadsBackAsItWas) {
    const QImage::Format formats[] = {
        QImage::Format_ARGB32,     QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB32,      QImage::Format_RGB888,
        QImage::Format_Grayscale8, QImage::Format_Indexed8,
        QImage::Format_Mono,       QImage::Format_RGBA8888,
    };
    for (const QImage::Format format : formats) {
        SCOPED_TRACE(static_cast<int>(format));
        const QImage image = pattern(format);
        const std::string png = EncodePng(image);
        ASSERT_FALSE(png.empty());
        const QImage back = QImage::fromData(reinterpret_cast<const uchar *>(png.data()),
                                             static_cast<int>(png.size()), "PNG");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel());
        // The reader may pick another pixel format, so both sides are brought to ARGB32 before
        // comparing.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
                  image.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_TRUE(EncodePng(QImage()).empty());
}

TEST(PngEncodingTest, StencilKeepsOneBitAPixelAndItsTransparency) {
    // A stencil as the capture makes it: a fill colour where it paints, clear elsewhere.
    QImage stencil(37, 5, QImage::Format_Mono);
    stencil.setColorTable({qRgba(0, 0, 0, 0), qRgba(200, 30, 60, 255)});
    for (int y = 0; y < stencil.height(); ++y)
        for (int x = 0; x < stencil.width(); ++x)
            stencil.setPixel(x, y, (x + y) % 3 == 0 ? 1 : 0);
    const std::string png = EncodePng(stencil);
    // Colour type 3 (palette) at bit depth 1, straight from the header.
    ASSERT_GT(png.size(), 26u);
    // Signature 8 bytes, chunk length and type 8, width and height 8: the depth is at offset 24.
    EXPECT_EQ(png[24], 1);
    EXPECT_EQ(png[25], 3);
    const QImage back = QImage::fromData(reinterpret_cast<const uchar *>(png.data()),
                                         static_cast<int>(png.size()), "PNG");
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32),
              stencil.convertToFormat(QImage::Format_ARGB32));
}

} // namespace
} // namespace quillmark
