#pragma once

#include <QImage>
#include <QRgb>

#include <string>

class GfxImageColorMap;
class Stream;

namespace quillmark {

// Images larger than this many samples are not decoded: their pixels would not fit in memory.
inline constexpr long long kMaxImagePixels = 120'000'000;

// True when width × height is positive and within kMaxImagePixels.
bool DecodableSize(int width, int height);

// True when a DCT-encoded image can be stored as its embedded JPEG unchanged: not inline, grey or
// RGB samples in a colour space a JPEG reader renders alike, default decode ranges, no colour key.
bool CanCopyJpeg(Stream *str, GfxImageColorMap *colorMap, const int *maskColors, bool inlineImg);

// The embedded JPEG bytes of a DCT stream (the filter's input, after decryption and any earlier
// filters); empty when there are none.
std::string ReadJpegBytes(Stream *str);

// Reads every row of an image through its colour map. RGB888, or ARGB32 with the colour-key
// matches transparent when `maskColors` is given. Rows the stream cannot deliver stay black.
// The stream is always read to its end, so inline image data is consumed.
QImage DecodeImage(Stream *str, int width, int height, GfxImageColorMap *colorMap,
                   const int *maskColors);

// A 1-bit stencil: samples that paint (0, or 1 when inverted) take `fill`, the others are
// transparent. Mono (one bit a pixel, a two-colour table); rows the stream lacks are transparent.
QImage DecodeStencil(Stream *str, int width, int height, bool invert, QRgb fill);

// Coverage of a 1-bit stencil mask as grey levels: 255 where it paints, 0 elsewhere.
QImage DecodeStencilCoverage(Stream *str, int width, int height, bool invert);

// A soft mask's grey levels (Grayscale8) through its colour map.
QImage DecodeSoftMask(Stream *str, int width, int height, GfxImageColorMap *maskColorMap);

// Reads and discards an image's data, so that inline data is consumed.
void SkipImageData(Stream *str, int width, int height, int components, int bits);

// `image` with `alpha` (Grayscale8 levels, scaled to the image's size when they differ) as its
// transparency. When `matte` is given (RGB 0..255), colours pre-multiplied against it are
// restored. Pixels with alpha 0 become (0, 0, 0, 0). ARGB32.
QImage ApplyAlpha(const QImage &image, const QImage &alpha, const int *matte = nullptr);

// Multiplies an image's transparency by `opacity` (0..1). ARGB32, or the same indexed format
// with its colour table faded.
QImage ApplyOpacity(const QImage &image, double opacity);

} // namespace quillmark
