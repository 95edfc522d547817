/*
 * Compresses a single-colour image in memory with libjpeg. The calls follow the library's fixed
 * order: error handler, create, destination, image description, defaults, start, rows, finish.
 */
#include "support/TestJpeg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace quillmark::test {

std::string MakeJpeg(int width, int height, int components, const unsigned char *colour) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space, so that must be set first, and they would
    // overwrite a quality set earlier.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row serves for the whole image. In RGB, byte 7 takes colour[1], since 7 % 3 is 1.
    std::vector<unsigned char> row(static_cast<std::size_t>(width * components));
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = colour[i % static_cast<std::size_t>(components)];
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The library allocated this buffer and destroying the compressor does not release it, so the
    // bytes are copied out before the free.
    std::string bytes(reinterpret_cast<const char *>(buffer), size);
    std::free(buffer);
    return bytes;
}

} // namespace quillmark::test
