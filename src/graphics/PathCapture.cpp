// Paths and clips of the graphics capture device.
#include "graphics/ImageOutputDev.h"

namespace quillmark {

void ImageOutputDev::stroke(GfxState *) {}
void ImageOutputDev::fill(GfxState *) {}
void ImageOutputDev::eoFill(GfxState *) {}
void ImageOutputDev::clip(GfxState *) {}
void ImageOutputDev::eoClip(GfxState *) {}
void ImageOutputDev::clipToStrokePath(GfxState *) {}

} // namespace quillmark
