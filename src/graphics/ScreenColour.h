#pragma once

#include <GfxState.h>

namespace quillmark {

// True when colours of `space` end in DeviceCMYK: directly, through a palette, or as the
// alternate of a separation or DeviceN space.
bool EndsInDeviceCmyk(GfxColorSpace *space);

// A colour as screen renderers show it. DeviceCMYK takes the conversion the PDF format defines,
// R = 1 - min(1, C + K), as MuPDF renders it; Poppler's table imitates a press instead and turns
// bright cyan into a dull blue and a bright green into olive.
GfxRGB ScreenRgb(GfxColorSpace *space, const GfxColor &colour);

// The state's fill and stroke colours, as ScreenRgb gives them.
GfxRGB ScreenFillRgb(GfxState *state);
GfxRGB ScreenStrokeRgb(GfxState *state);

} // namespace quillmark
