/*
 * Turns a PDF colour into RGB for display. A colour whose space resolves to DeviceCMYK is read as
 * CMYK components and converted here by subtraction, while any other goes through the colour
 * space's own getRGB. The fill and stroke entry points feed the state's current space and colour
 * into that same path.
 */
#include "graphics/ScreenColour.h"

#include <algorithm>

namespace quillmark {

bool EndsInDeviceCmyk(GfxColorSpace *space) {
    // A null space counts as grey, so the answer is false.
    switch (space ? space->getMode() : csDeviceGray) {
    case csDeviceCMYK:
        return true;
    case csIndexed:
        return EndsInDeviceCmyk(static_cast<GfxIndexedColorSpace *>(space)->getBase());
    case csSeparation:
        return EndsInDeviceCmyk(static_cast<GfxSeparationColorSpace *>(space)->getAlt());
    case csDeviceN:
        return EndsInDeviceCmyk(static_cast<GfxDeviceNColorSpace *>(space)->getAlt());
    default:
        return false;
    }
}

GfxRGB ScreenRgb(GfxColorSpace *space, const GfxColor &colour) {
    GfxRGB rgb{};
    if (!space)
        return rgb;
    if (!EndsInDeviceCmyk(space)) {
        space->getRGB(&colour, &rgb);
        return rgb;
    }
    GfxCMYK cmyk{};
    space->getCMYK(&colour, &cmyk);
    const auto channel = [&](GfxColorComp c) {
        // The cap keeps the result from going below zero: C 0.7 with K 0.5 gives 0, not -0.2.
        return static_cast<GfxColorComp>(gfxColorComp1 - std::min(gfxColorComp1, c + cmyk.k));
    };
    rgb.r = channel(cmyk.c);
    rgb.g = channel(cmyk.m);
    rgb.b = channel(cmyk.y);
    return rgb;
}

GfxRGB ScreenFillRgb(GfxState *state) {
    return ScreenRgb(state->getFillColorSpace(), *state->getFillColor());
}

GfxRGB ScreenStrokeRgb(GfxState *state) {
    return ScreenRgb(state->getStrokeColorSpace(), *state->getStrokeColor());
}

} // namespace quillmark
