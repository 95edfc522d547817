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

// Writes `pdf` into `folder` and interprets its first page into `device`, with the interpreter
// handed to the device as a conversion does. False when the page cannot be drawn.
bool CaptureFirstPage(const std::filesystem::path &folder, const std::string &pdf,
                      ImageOutputDev &device);

} // namespace quillmark::test
