#pragma once

#include <filesystem>
#include <string>

namespace quillmark {
class ImageOutputDev;
}

namespace quillmark::test {

// A content stream prefix that makes user space the device space (top-left origin, y down) on a
// US Letter page.
inline const std::string kDeviceSpace = "1 0 0 -1 0 792 cm\n";

// Writes `pdf` into `folder` and captures its first page's graphics into `device` the way a
// conversion does (one interpretation feeding the text and the graphics capture). False when the
// page cannot be drawn.
bool CaptureFirstPage(const std::filesystem::path &folder, const std::string &pdf,
                      ImageOutputDev &device);

} // namespace quillmark::test
