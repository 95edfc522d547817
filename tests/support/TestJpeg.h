#pragma once

#include <string>

namespace quillmark::test {

// A baseline JPEG of `width` × `height` pixels, every pixel the same colour: `components` is 1
// (grey), 3 (RGB) or 4 (CMYK, written with libjpeg's Adobe marker as PDF producers do).
std::string MakeJpeg(int width, int height, int components, const unsigned char *colour);

} // namespace quillmark::test
