#include "graphics/PngEncoding.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace quillmark {

namespace {

// Where libpng's output goes. Growing the string may fail; libpng cannot carry a C++ exception,
// so the failure is recorded and libpng is stopped through its own error path.
struct PngSink {
    std::string *out = nullptr;
    bool failed = false;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    try {
        sink->out->append(reinterpret_cast<const char *>(data), length);
    } catch (...) {
        sink->failed = true;
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// Runs libpng over prepared rows. Kept free of C++ objects with destructors, since libpng leaves
// through longjmp on error.
bool writeRows(PngSink &sink, const QImage &rows, int colorType, bool bgrx, int level, int filter,
               const png_color *palette, const png_byte *paletteAlpha, int paletteSize) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, writeBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width()),
                 static_cast<png_uint_32>(rows.height()), rows.depth() == 1 ? 1 : 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, paletteSize);
        if (paletteAlpha)
            png_set_tRNS(png, info, paletteAlpha, paletteSize, nullptr);
    }
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_write_info(png, info);
    if (bgrx) {
        // Qt's 32-bit pixels lie in memory as blue, green, red, alpha (or padding).
        png_set_bgr(png);
        if (colorType == PNG_COLOR_TYPE_RGB)
            png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rows.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !sink.failed;
}

} // namespace

std::string EncodePng(const QImage &image, int level) {
    if (image.isNull())
        return {};
    // The rows are handed to libpng as they lie in the image where that is possible: a copy of
    // a page-sized image in another format cost as much as the encoding itself.
    const bool littleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    QImage rows = image;
    int colorType = PNG_COLOR_TYPE_RGB;
    bool bgrx = false;
    // Filled only for a 1-bit image (most significant bit first, as PNG packs its pixels).
    png_color palette[2] = {};
    png_byte paletteAlpha[2] = {};
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        for (int i = 0; i < 2; ++i) {
            const QRgb color = image.color(i);
            palette[i] = {static_cast<png_byte>(qRed(color)), static_cast<png_byte>(qGreen(color)),
                          static_cast<png_byte>(qBlue(color))};
            paletteAlpha[i] = static_cast<png_byte>(qAlpha(color));
        }
    } else if (image.format() == QImage::Format_Grayscale8) {
        colorType = PNG_COLOR_TYPE_GRAY;
    } else if (image.hasAlphaChannel()) {
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        bgrx = littleEndian;
        if (!bgrx)
            rows = image.convertToFormat(QImage::Format_RGBA8888);
        else if (image.format() != QImage::Format_ARGB32)
            rows = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        bgrx = littleEndian;
        if (!bgrx)
            rows = image.convertToFormat(QImage::Format_RGB888);
        else if (image.format() != QImage::Format_RGB32)
            rows = image.convertToFormat(QImage::Format_RGB32);
    }
    if (rows.isNull())
        return {};
    std::string out;
    PngSink sink{&out};
    // Up (each row against the one above) suits both scanned photographs and flat drawings.
    if (!writeRows(sink, rows, colorType, bgrx, std::clamp(level, 0, 9), PNG_FILTER_UP, palette,
                   image.hasAlphaChannel() ? paletteAlpha : nullptr, 2))
        return {};
    return out;
}

} // namespace quillmark
