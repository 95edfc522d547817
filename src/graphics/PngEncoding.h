#pragma once

#include <QImage>

#include <string>

namespace quillmark {

// zlib level of the PNG files written (0 none … 9 smallest). Chosen by measurement: level 1 is
// three to five times faster than the default 6 and the files grow by about a tenth.
inline constexpr int kPngCompressionLevel = 1;

// The PNG file of an image (8-bit grey, RGB or RGBA, as its pixels need; a 1-bit image keeps its
// two-colour palette); empty when it cannot be encoded. Each row is filtered one way only: trying
// every filter on every row, as general writers do, took most of the time of converting an
// image-heavy page.
std::string EncodePng(const QImage &image, int level = kPngCompressionLevel);

} // namespace quillmark
