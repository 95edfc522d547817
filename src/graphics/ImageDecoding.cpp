// Image streams of the PDF core to pixels (or to their embedded JPEG bytes).
#include "graphics/ImageDecoding.h"
#include "graphics/ScreenColour.h"

#include <GfxState.h>
#include <Stream.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmark {

// Both factors are widened before multiplying: 50000 × 50000 is 2,500,000,000, which overflows a
// 32-bit int but here compares correctly as too large.
bool DecodableSize(int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<long long>(width) * static_cast<long long>(height) <= kMaxImagePixels;
}

bool CanCopyJpeg(Stream *str, GfxImageColorMap *colorMap, const int *maskColors, bool inlineImg) {
    // The null tests come before the first call on `str`, and the colour map is tested here
    // because every later check reads it.
    if (inlineImg || maskColors || !str || !colorMap || str->getKind() != strDCT)
        return false;
    const int comps = colorMap->getNumPixelComps();
    // Four-component JPEGs are turned down here, so an ICC-based space that passes the switch
    // below has one or three components.
    if ((comps != 1 && comps != 3) || colorMap->getBits() != 8)
        return false;
    switch (colorMap->getColorSpace()->getMode()) {
    case csDeviceGray:
    case csCalGray:
    case csDeviceRGB:
    case csCalRGB:
    case csICCBased:
        break;
    default: // palettes, separations and the like mean something else than the JPEG's samples
        return false;
    }
    // The JPEG bytes carry no decode range, so an inverted image (low 1, high 0) copied as it
    // stands would come out as its negative. It fails this test on the first component.
    for (int i = 0; i < comps; ++i) {
        if (std::fabs(colorMap->getDecodeLow(i)) > 1e-6 ||
            std::fabs(colorMap->getDecodeHigh(i) - 1.0) > 1e-6)
            return false;
    }
    return true;
}

std::string ReadJpegBytes(Stream *str) {
    std::string bytes;
    // The DCT filter itself would hand out decoded samples; the stream beneath it still holds the
    // JPEG file.
    Stream *raw = str ? str->getNextStream() : nullptr;
    if (!raw)
        return bytes;
    raw->fillString(bytes);
    raw->close();
    // A JPEG starts with its SOI marker; anything else cannot be stored as a .jpg.
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        bytes.clear();
    return bytes;
}

void SkipImageData(Stream *str, int width, int height, int components, int bits) {
    if (!str || width <= 0 || height <= 0)
        return;
    // Rows are padded to whole bytes: 10 pixels of one 1-bit component are 10 bits, so (10 + 7) /
    // 8 gives 2 bytes.
    const long long rowBytes = (static_cast<long long>(width) * components * bits + 7) / 8;
    long long remaining = rowBytes * height;
    unsigned char buffer[4096];
    str->reset();
    while (remaining > 0) {
        const int chunk = static_cast<int>(std::min<long long>(remaining, sizeof buffer));
        const int read = str->doGetChars(chunk, buffer);
        // Data shorter than the stated size ends the loop here; without this `remaining` would
        // stop shrinking and the loop would never finish.
        if (read <= 0)
            break;
        remaining -= read;
    }
    str->close();
}

namespace {

// Samples that end in DeviceCMYK and can be read as CMYK rows.
bool endsInDeviceCmyk(GfxImageColorMap *colorMap) {
    // Both must hold: the colour space has to lead to DeviceCMYK, and the colour map has to be
    // able to deliver its rows as CMYK.
    return EndsInDeviceCmyk(colorMap->getColorSpace()) && colorMap->useCMYKLine();
}

// One row to RGB bytes, DeviceCMYK as ScreenRgb converts it.
void rowToRgb(GfxImageColorMap *colorMap, bool cmyk, unsigned char *line, unsigned char *rgb,
              int width, std::vector<unsigned char> &scratch) {
    if (!cmyk) {
        colorMap->getRGBLine(line, rgb, width);
        return;
    }
    // The caller passes the same `scratch` for each row, so only the first row of an image
    // allocates.
    scratch.resize(static_cast<std::size_t>(width) * 4);
    colorMap->getCMYKLine(line, scratch.data(), width);
    for (int x = 0; x < width; ++x) {
        const unsigned char *c = scratch.data() + static_cast<std::ptrdiff_t>(x) * 4;
        unsigned char *out = rgb + static_cast<std::ptrdiff_t>(x) * 3;
        // Black is added to each ink and the sum is capped before inverting: ink 50 with black 20
        // gives 185, while 200 with 100 gives 300, capped to 255, so 0.
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<unsigned char>(255 - std::min(255, c[i] + c[3]));
    }
}

} // namespace

QImage DecodeImage(Stream *str, int width, int height, GfxImageColorMap *colorMap,
                   const int *maskColors) {
    const int comps = colorMap->getNumPixelComps();
    const int bits = colorMap->getBits();
    QImage image;
    if (DecodableSize(width, height))
        image = QImage(width, height, maskColors ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    // The image is null when the size was refused or when Qt could not allocate the pixels. Either
    // way the data is still read past, as inline data has to be consumed.
    if (image.isNull()) {
        SkipImageData(str, width, height, comps, bits);
        return image;
    }
    // A new QImage holds uninitialised memory, so this fill is what makes undelivered rows black.
    // In ARGB32 they are opaque black.
    image.fill(Qt::black);
    ImageStream stream(str, width, comps, bits);
    stream.reset();
    const bool cmyk = endsInDeviceCmyk(colorMap);
    std::vector<unsigned char> scratch;
    std::vector<unsigned char> keyed;
    std::vector<unsigned char> rgb;
    // With a colour key the row is converted into `rgb` first, since the colour map writes three
    // bytes a pixel and an ARGB32 row needs four.
    if (maskColors) {
        keyed.resize(static_cast<std::size_t>(width));
        rgb.resize(static_cast<std::size_t>(width) * 3);
    }
    for (int y = 0; y < height; ++y) {
        unsigned char *line = stream.getLine();
        if (!line)
            break;
        if (!maskColors) {
            rowToRgb(colorMap, cmyk, line, image.scanLine(y), width, scratch);
            continue;
        }
        // The colour key compares raw samples, before the colour map rewrites the line.
        for (int x = 0; x < width; ++x) {
            const unsigned char *sample = line + static_cast<std::ptrdiff_t>(x) * comps;
            bool match = true;
            // `maskColors` holds a low and a high bound for each component, both inclusive, and a
            // pixel is keyed out only when all components are in range. With 250 to 255 for three
            // components, (252, 255, 249) stays visible.
            for (int c = 0; c < comps && match; ++c)
                match = sample[c] >= maskColors[2 * c] && sample[c] <= maskColors[2 * c + 1];
            keyed[static_cast<std::size_t>(x)] = match;
        }
        rowToRgb(colorMap, cmyk, line, rgb.data(), width, scratch);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = rgb.data() + static_cast<std::ptrdiff_t>(x) * 3;
            out[x] =
                keyed[static_cast<std::size_t>(x)] ? qRgba(0, 0, 0, 0) : qRgb(p[0], p[1], p[2]);
        }
    }
    stream.close();
    return image;
}

namespace {

// Reads a 1-bit stencil row by row; `paint(x, y)` is called for every painting sample.
template <typename Paint>
bool readStencil(Stream *str, int width, int height, bool invert, Paint paint) {
    // The size is checked before the row reader is set up; a refused stencil is still read past,
    // and `paint` is never called.
    if (!DecodableSize(width, height)) {
        SkipImageData(str, width, height, 1, 1);
        return false;
    }
    const unsigned char paints = invert ? 1 : 0;
    ImageStream stream(str, width, 1, 1);
    stream.reset();
    for (int y = 0; y < height; ++y) {
        const unsigned char *line = stream.getLine();
        // Missing rows are not painted and the result is still true, so the caller's initial fill
        // decides how they look.
        if (!line)
            break;
        for (int x = 0; x < width; ++x) {
            if (line[x] == paints)
                paint(x, y);
        }
    }
    stream.close();
    return true;
}

} // namespace

QImage DecodeStencil(Stream *str, int width, int height, bool invert, QRgb fill) {
    // One bit a pixel, as the stencil lies in the stream: a scanned page's stencil would take
    // 32 times the memory as ARGB32, and as much time again to fill and to encode.
    QImage image;
    if (DecodableSize(width, height))
        image = QImage(width, height, QImage::Format_Mono);
    if (image.isNull()) {
        SkipImageData(str, width, height, 1, 1);
        return image;
    }
    // The sample value doubles as the colour table index, so inversion only changes which of the
    // two entries gets `fill`; the bits stay as read.
    const int paints = invert ? 1 : 0;
    QList<QRgb> colors(2, qRgba(0, 0, 0, 0));
    colors[paints] = fill;
    image.setColorTable(colors);
    // Rows the stream cannot deliver let the page show through.
    const unsigned char clear = paints == 0 ? 0xff : 0x00;
    // This is the packed row length in the stream. Qt pads its scan lines to four bytes, so the
    // image's own line length would read into the next row: width 10 takes 2 bytes here but 4 in
    // the image.
    const int rowBytes = (width + 7) / 8;
    str->reset();
    int y = 0;
    for (; y < height; ++y) {
        unsigned char *row = image.scanLine(y);
        const int got = str->doGetChars(rowBytes, row);
        // A short row keeps the bytes it got and has its tail cleared; the `max` covers a negative
        // count. The break skips the loop's own increment, so `y` is advanced by hand to let the
        // next loop start on the first untouched row.
        if (got < rowBytes) {
            std::fill(row + std::max(got, 0), row + rowBytes, clear);
            ++y;
            break;
        }
    }
    for (; y < height; ++y)
        std::fill_n(image.scanLine(y), rowBytes, clear);
    str->close();
    return image;
}

QImage DecodeStencilCoverage(Stream *str, int width, int height, bool invert) {
    QImage coverage;
    if (DecodableSize(width, height))
        coverage = QImage(width, height, QImage::Format_Grayscale8);
    if (coverage.isNull()) {
        SkipImageData(str, width, height, 1, 1);
        return coverage;
    }
    // Zero means not painted, so rows that never arrive cover nothing.
    coverage.fill(0);
    readStencil(str, width, height, invert, [&](int x, int y) { coverage.scanLine(y)[x] = 255; });
    return coverage;
}

QImage DecodeSoftMask(Stream *str, int width, int height, GfxImageColorMap *maskColorMap) {
    const int comps = maskColorMap->getNumPixelComps();
    const int bits = maskColorMap->getBits();
    QImage mask;
    if (DecodableSize(width, height))
        mask = QImage(width, height, QImage::Format_Grayscale8);
    if (mask.isNull()) {
        SkipImageData(str, width, height, comps, bits);
        return mask;
    }
    // Starting from 255 keeps the image opaque where the mask's rows are missing, the reverse of
    // the stencil coverage above.
    mask.fill(255);
    ImageStream stream(str, width, comps, bits);
    stream.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char *line = stream.getLine();
        if (!line)
            break;
        maskColorMap->getGrayLine(line, mask.scanLine(y), width);
    }
    stream.close();
    return mask;
}

QImage ApplyAlpha(const QImage &image, const QImage &alpha, const int *matte) {
    if (image.isNull())
        return image;
    // Without a mask the format still changes, so callers get ARGB32 for any image that is not
    // null.
    if (alpha.isNull())
        return image.convertToFormat(QImage::Format_ARGB32);
    // A detailed mask over a small image (a flat colour cut to a shape) keeps its detail.
    int width = std::max(image.width(), alpha.width());
    int height = std::max(image.height(), alpha.height());
    // Taking the larger of each side can pass the limit even when both inputs are within it: 20000
    // × 1000 with 1000 × 20000 would give 400 million pixels. The image's own size is used then
    // and the mask is scaled to it.
    if (!DecodableSize(width, height)) {
        width = image.width();
        height = image.height();
    }
    QImage out = image.size() == QSize(width, height)
                     ? image.convertToFormat(QImage::Format_ARGB32)
                     : image.convertToFormat(QImage::Format_ARGB32)
                           .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage levels = alpha.convertToFormat(QImage::Format_Grayscale8);
    if (levels.size() != out.size())
        levels = levels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // If scaling ran out of memory, the image is returned at its own size without the mask.
    if (out.isNull() || levels.isNull())
        return image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        const uchar *a = levels.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int level = a[x];
            // This has to come before the matte step, which divides by `level`.
            if (level == 0) {
                row[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            if (matte) {
                // Undoes the blend of colour c towards matte m. With c 215, m 255 and level 51,
                // 255 + (-40 × 255 / 51) gives 55. Rounding or lossy samples can push the result
                // out of range, hence the clamp.
                const auto unmatte = [level](int c, int m) {
                    return std::clamp(m + (c - m) * 255 / level, 0, 255);
                };
                r = unmatte(r, matte[0]);
                g = unmatte(g, matte[1]);
                b = unmatte(b, matte[2]);
            }
            // The mask level replaces whatever alpha the pixel had; the two are not multiplied.
            row[x] = qRgba(r, g, b, level);
        }
    }
    return out;
}

QImage ApplyOpacity(const QImage &image, double opacity) {
    // Opacity becomes a factor of 0 to 255, with values outside 0..1 clamped: 0.5 gives 128, which
    // turns alpha 100 into 50.
    const int factor = std::clamp(static_cast<int>(std::lround(opacity * 255.0)), 0, 255);
    const auto fade = [factor](QRgb pixel) {
        const int a = qAlpha(pixel) * factor / 255;
        // Pixels that fade out entirely lose their colour too, matching the (0, 0, 0, 0) that
        // ApplyAlpha writes.
        return a == 0 ? qRgba(0, 0, 0, 0) : qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), a);
    };
    if (image.colorCount() > 0) {
        // Indexed pixels (a stencil) fade through their colour table.
        QImage out = image.copy();
        QList<QRgb> colors = out.colorTable();
        for (QRgb &color : colors)
            color = fade(color);
        out.setColorTable(colors);
        return out;
    }
    // For an image already in ARGB32 this shares its pixels; the non-const scanLine below detaches
    // the copy, so the caller's image is unchanged.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = fade(row[x]);
    }
    return out;
}

} // namespace quillmark
