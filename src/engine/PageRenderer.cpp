#include "engine/PageRenderer.h"

#include "writer/WordUnits.h"

#include <Annot.h>
#include <Gfx.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>

#include <algorithm>
#include <memory>

namespace quillmark {
namespace {
constexpr double kPointsPerInch = 72.0;
} // namespace

bool RenderPage(PDFDoc &doc, int pageNumber, OutputDev &device,
                const std::function<void(Gfx *)> &onGfx) {
    Page *page = doc.getPage(pageNumber);
    if (!page || !page->isOk())
        return false;
    // The same steps as Page::displaySlice, so that we own the Gfx (startPage runs inside its
    // constructor, endPage inside its destructor).
    // Word takes no page side longer than 22 inches: a larger page is captured scaled down
    // whole, text, pictures and drawings alike, rather than cut off.
    const double side = std::max(page->getCropWidth(), page->getCropHeight());
    const double dpi =
        side > kMaxPagePoints ? kPointsPerInch * kMaxPagePoints / side : kPointsPerInch;
    std::unique_ptr<Gfx> gfx(page->createGfx(&device, dpi, dpi, 0, /*useMediaBox=*/false,
                                             /*crop=*/true, -1, -1, -1, -1, /*printing=*/false,
                                             nullptr, nullptr, doc.getXRef()));
    if (!gfx)
        return false;
    if (onGfx)
        onGfx(gfx.get());
    page->display(gfx.get());
    if (Annots *annots = page->getAnnots()) {
        for (Annot *annot : annots->getAnnots())
            annot->draw(gfx.get(), false);
    }
    if (onGfx)
        onGfx(nullptr);
    gfx.reset();
    return true;
}

} // namespace quillmark
