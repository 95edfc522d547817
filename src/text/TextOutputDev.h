#pragma once

#include <OutputDev.h>

class Gfx;

namespace quillmark {

// The text capture device: every character the interpreter draws becomes a record of the page.
class TextOutputDev : public ::OutputDev {
public:
    TextOutputDev() = default;

    bool isOk() const { return ok_; }

    // The interpreter drawing the current page; the device reads its current resources.
    void setGfx(Gfx *gfx) { gfx_ = gfx; }

    // Empties the page's record list.
    void resetPageRecords() {}

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }

private:
    bool ok_ = true;
    Gfx *gfx_ = nullptr;
};

} // namespace quillmark
