#pragma once

class Gfx;
class GfxState;

namespace quillmark {

// The width a space would have in the interpreter's current text state, in points, estimated from
// the fonts of its innermost resource level that has fonts (a form or appearance stream without
// fonts of its own uses its parent's): the first font that is not a CID font gives the advance of
// code 32; when all are CID fonts, the last one gives half the advance of the two-byte code 0x0002.
// 0 without an interpreter or without fonts. It does not depend on the font currently in use.
double EstimateSpaceWidth(Gfx *gfx, const GfxState &state);

} // namespace quillmark
