#include "text/SpaceWidth.h"

#include <Gfx.h>
#include <GfxFont.h>
#include <GfxState.h>

namespace quillmark {

namespace {

// Poppler keeps the interpreter's resource stack and each level's fonts private, with no accessor.
// Access checking does not apply to names in an explicit instantiation, so these templates hand
// out member pointers to exactly those members; a renamed member fails to compile.
template <typename Tag, typename Tag::type Member> struct PrivateMember {
    friend typename Tag::type get(Tag) { return Member; }
};
struct GfxResourcesTag {
    using type = GfxResources *Gfx::*;
    friend type get(GfxResourcesTag);
};
struct ResourceFontsTag {
    using type = GfxFontDict *GfxResources::*;
    friend type get(ResourceFontsTag);
};
template struct PrivateMember<GfxResourcesTag, &Gfx::res>;
template struct PrivateMember<ResourceFontsTag, &GfxResources::fonts>;

// The fonts of the innermost resource level that has any.
const GfxFontDict *CurrentFonts(Gfx &gfx) {
    for (GfxResources *level = gfx.*get(GfxResourcesTag{}); level; level = level->getNext()) {
        const GfxFontDict *fonts = level->*get(ResourceFontsTag{});
        if (fonts && fonts->getNumFonts() > 0)
            return fonts;
    }
    return nullptr;
}

} // namespace

double EstimateSpaceWidth(Gfx *gfx, const GfxState &state) {
    if (!gfx)
        return 0;
    const GfxFontDict *fonts = CurrentFonts(*gfx);
    if (!fonts)
        return 0;

    const GfxFont *chosen = nullptr;
    const GfxFont *lastWalked = nullptr;
    for (int i = 0; i < fonts->getNumFonts(); ++i) {
        const GfxFont *font = fonts->getFont(i).get();
        if (!font) // failed to load
            continue;
        lastWalked = font;
        if (!font->isCIDFont()) {
            chosen = font;
            break;
        }
    }
    if (!lastWalked)
        return 0;
    // A CID font has no single-byte space; half the advance of CID 2 stands in for it.
    const bool cidOnly = chosen == nullptr;
    if (cidOnly)
        chosen = lastWalked;
    static const char kSpace[] = {' '};
    static const char kCid2[] = {'\x00', '\x02'};
    const char *probe = cidOnly ? kCid2 : kSpace;
    const int probeLength = cidOnly ? 2 : 1;

    CharCode code = 0;
    const Unicode *u = nullptr;
    int uLen = 0;
    double dx = 0;
    double dy = 0;
    double ox = 0;
    double oy = 0;
    chosen->getNextChar(probe, probeLength, &code, &u, &uLen, &dx, &dy, &ox, &oy);

    const double size = state.getFontSize();
    double advanceX = 0;
    double advanceY = 0;
    if (chosen->getWMode() == 0) {
        advanceX = (dx * size + state.getCharSpace()) * state.getHorizScaling();
        advanceY = dy * size;
    } else {
        advanceX = dx * size;
        advanceY = dy * size + state.getCharSpace();
        if (!cidOnly)
            advanceY += state.getWordSpace();
    }
    if (advanceX < 0)
        advanceX = 0;
    const double *tm = state.getTextMat();
    const double *ctm = state.getCTM();
    const double estimate = (advanceX * tm[0] + advanceY * tm[2]) * ctm[0];
    return cidOnly ? estimate / 2 : estimate;
}

} // namespace quillmark
