// Every MuPDF call of the program lives in this file. MuPDF reports errors with setjmp/longjmp
// (fz_try/fz_catch), so the code here is plain C style: no object with a destructor is created
// while a MuPDF call can throw.
#include "preview/PagePreviewMupdf.h"

#include <mupdf/fitz.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// MuPDF defines its document handlers without declaring them; naming them lets us register only
// the formats the preview should open instead of MuPDF's HTML and e-book engines as well.
extern "C" {
extern fz_document_handler pdf_document_handler;
extern fz_document_handler xps_document_handler;
extern fz_document_handler cbz_document_handler;
extern fz_document_handler img_document_handler;
}

namespace quillmark {
namespace {

// Upper bound of what one preview may allocate inside MuPDF (file structures, fonts, decoded
// images and the pixmap); beyond it MuPDF empties its cache and then fails the render.
constexpr std::size_t kMemoryBudgetBytes = 256u << 20;
constexpr std::size_t kStoreBytes = 64u << 20;

struct MemoryBudget {
    std::size_t used;
    std::size_t limit;
};

// Each block is prefixed with its size so that free and realloc can return it to the budget.
union BlockHeader {
    std::size_t size;
    std::max_align_t align;
};

void *BudgetMalloc(void *user, std::size_t size) {
    MemoryBudget *budget = static_cast<MemoryBudget *>(user);
    if (size > budget->limit - budget->used)
        return nullptr;
    BlockHeader *block = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
    if (!block)
        return nullptr;
    block->size = size;
    budget->used += size;
    return block + 1;
}

void BudgetFree(void *user, void *ptr) {
    if (!ptr)
        return;
    MemoryBudget *budget = static_cast<MemoryBudget *>(user);
    BlockHeader *block = static_cast<BlockHeader *>(ptr) - 1;
    budget->used -= block->size;
    std::free(block);
}

void *BudgetRealloc(void *user, void *ptr, std::size_t size) {
    if (!ptr)
        return BudgetMalloc(user, size);
    if (size == 0) {
        BudgetFree(user, ptr);
        return nullptr;
    }
    MemoryBudget *budget = static_cast<MemoryBudget *>(user);
    BlockHeader *block = static_cast<BlockHeader *>(ptr) - 1;
    const std::size_t old = block->size;
    if (size > old && size - old > budget->limit - budget->used)
        return nullptr;
    BlockHeader *grown =
        static_cast<BlockHeader *>(std::realloc(block, sizeof(BlockHeader) + size));
    if (!grown)
        return nullptr;
    grown->size = size;
    budget->used = budget->used - old + size;
    return grown + 1;
}

// MuPDF prints every error and warning to stderr by default; a preview fails silently.
void IgnoreMessage(void *, const char *) {}

} // namespace

bool FitPreviewSize(int pageWidth, int pageHeight, int areaWidth, int areaHeight, int *fitWidth,
                    int *fitHeight) {
    if (pageWidth <= 0 || pageHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return false;
    // Exact integer comparison of areaHeight / pageHeight against areaWidth / pageWidth, so an
    // exact fit is not lost to a floating-point truncation one pixel short.
    const long long w = pageWidth, h = pageHeight, aw = areaWidth, ah = areaHeight;
    long long fw, fh;
    if (ah * w <= aw * h) {
        fh = ah;
        fw = w * ah / h;
    } else {
        fw = aw;
        fh = h * aw / w;
    }
    *fitWidth = fw < 1 ? 1 : static_cast<int>(fw);
    *fitHeight = fh < 1 ? 1 : static_cast<int>(fh);
    return true;
}

bool RenderFirstPageRgb(const char *utf8Path, const char *password, int maxWidth, int maxHeight,
                        unsigned char **rgb, int *width, int *height, int *stride) {
    *rgb = nullptr;
    *width = *height = *stride = 0;
    if (!utf8Path || maxWidth <= 0 || maxHeight <= 0)
        return false;
    if (maxWidth > kPreviewMaxSide)
        maxWidth = kPreviewMaxSide;
    if (maxHeight > kPreviewMaxSide)
        maxHeight = kPreviewMaxSide;

    MemoryBudget budget = {0, kMemoryBudgetBytes};
    fz_alloc_context alloc;
    alloc.user = &budget;
    alloc.malloc = BudgetMalloc;
    alloc.realloc = BudgetRealloc;
    alloc.free = BudgetFree;
    // One context per preview: nothing is shared, so no locks are needed.
    fz_context *ctx = fz_new_context(&alloc, nullptr, kStoreBytes);
    if (!ctx)
        return false;
    fz_set_error_callback(ctx, IgnoreMessage, nullptr);
    fz_set_warning_callback(ctx, IgnoreMessage, nullptr);

    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_pixmap *pix = nullptr;
    fz_device *dev = nullptr;
    unsigned char *out = nullptr;
    int outWidth = 0, outHeight = 0, outStride = 0;
    bool ok = false;
    fz_var(doc);
    fz_var(page);
    fz_var(pix);
    fz_var(dev);
    fz_var(out);
    fz_var(outWidth);
    fz_var(outHeight);
    fz_var(outStride);
    fz_var(ok);
    fz_try(ctx) {
        fz_register_document_handler(ctx, &pdf_document_handler);
        fz_register_document_handler(ctx, &xps_document_handler);
        fz_register_document_handler(ctx, &cbz_document_handler);
        fz_register_document_handler(ctx, &img_document_handler);
        doc = fz_open_document(ctx, utf8Path);
        if (fz_needs_password(ctx, doc) &&
            !fz_authenticate_password(ctx, doc, password ? password : ""))
            fz_throw(ctx, FZ_ERROR_GENERIC, "password rejected");
        if (fz_count_pages(ctx, doc) < 1)
            fz_throw(ctx, FZ_ERROR_GENERIC, "no pages");
        page = fz_load_page(ctx, doc, 0);

        // Page bounds in points with /Rotate applied; rounded out they are the page's size at
        // one pixel per point, which is what gets fitted into the area.
        const fz_rect bounds = fz_bound_page(ctx, page);
        const float boundsWidth = bounds.x1 - bounds.x0;
        const float boundsHeight = bounds.y1 - bounds.y0;
        if (!std::isfinite(boundsWidth) || !std::isfinite(boundsHeight) || boundsWidth <= 0 ||
            boundsHeight <= 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page");
        const fz_irect natural = fz_round_rect(bounds);
        if (!FitPreviewSize(natural.x1 - natural.x0, natural.y1 - natural.y0, maxWidth, maxHeight,
                            &outWidth, &outHeight))
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page");

        // Draw straight at the fitted size: the page never exists at full size in memory.
        const fz_matrix ctm = fz_concat(fz_translate(-bounds.x0, -bounds.y0),
                                        fz_scale(outWidth / boundsWidth, outHeight / boundsHeight));
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx),
                                      fz_make_irect(0, 0, outWidth, outHeight), nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pix, 0xff);
        dev = fz_new_draw_device(ctx, ctm, pix);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);

        outStride = fz_pixmap_stride(ctx, pix);
        const std::size_t bytes = static_cast<std::size_t>(outStride) * outHeight;
        out = static_cast<unsigned char *>(std::malloc(bytes));
        if (!out)
            fz_throw(ctx, FZ_ERROR_MEMORY, "cannot copy preview");
        std::memcpy(out, fz_pixmap_samples(ctx, pix), bytes);
        ok = true;
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        std::free(out);
        out = nullptr;
        ok = false;
    }
    fz_drop_context(ctx);

    if (!ok)
        return false;
    *rgb = out;
    *width = outWidth;
    *height = outHeight;
    *stride = outStride;
    return true;
}

void FreePreviewPixels(unsigned char *rgb) {
    std::free(rgb);
}

} // namespace quillmark
