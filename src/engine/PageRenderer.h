#pragma once

#include <functional>

class Gfx;
class OutputDev;
class PDFDoc;

namespace quillmark {

// Interprets one page (1-based) into a device at 72 dpi (less for a page too large for Word, so
// that it fits), top-left origin, crop box as page box, annotation appearances included. The
// interpreter is created here, not inside Poppler, so a device can read its current resources:
// `onGfx` is told of it before drawing starts and of nullptr after. Returns false when the page
// does not exist.
bool RenderPage(PDFDoc &doc, int pageNumber, OutputDev &device,
                const std::function<void(Gfx *)> &onGfx = {});

} // namespace quillmark
