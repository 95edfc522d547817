/*
 * Writes PDF bytes to page.pdf, opens that file with Poppler and runs page 1 through CapturePage,
 * filling the caller's graphics device; the text device is discarded on return.
 */
#include "support/CaptureGraphics.h"

#include "engine/PageCaptureDevice.h"
#include "graphics/ImageOutputDev.h"
#include "support/TestPdf.h"
#include "text/TextOutputDev.h"

#include <PDFDoc.h>
#include <goo/GooString.h>

namespace quillmark::test {

bool CaptureFirstPage(const std::filesystem::path &folder, const std::string &pdf,
                      ImageOutputDev &device) {
    const auto path = folder / "page.pdf";
    WriteFile(path, pdf);
    PDFDoc doc(std::make_unique<GooString>(path.string()));
    TextOutputDev text;
    return CapturePage(doc, 1, text, device);
}

} // namespace quillmark::test
