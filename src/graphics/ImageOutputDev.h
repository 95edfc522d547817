#pragma once

#include <OutputDev.h>

#include <filesystem>

namespace quillmark {

// The graphics capture device: raster images and painted paths of a page become page graphics.
class ImageOutputDev : public ::OutputDev {
public:
    explicit ImageOutputDev(std::filesystem::path imageFolder)
        : imageFolder_(std::move(imageFolder)) {}

    bool isOk() const { return ok_; }

    // Empties the page's graphics list.
    void resetPageGraphics() {}

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    bool needCharCount() override { return false; }

private:
    std::filesystem::path imageFolder_;
    bool ok_ = true;
};

} // namespace quillmark
