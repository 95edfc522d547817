#include "support/CaptureGraphics.h"

#include "engine/PageRenderer.h"
#include "graphics/ImageOutputDev.h"
#include "support/TestPdf.h"

#include <PDFDoc.h>
#include <goo/GooString.h>

namespace quillmark::test {

bool CaptureFirstPage(const std::filesystem::path &folder, const std::string &pdf,
                      ImageOutputDev &device) {
    const auto path = folder / "page.pdf";
    WriteFile(path, pdf);
    PDFDoc doc(std::make_unique<GooString>(path.string()));
    return RenderPage(doc, 1, device, [&](Gfx *gfx) { device.setGfx(gfx); });
}

} // namespace quillmark::test
