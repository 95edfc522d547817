#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quillmark {

// Runs PDF bytes through the whole engine: writes them to a file in `scratch`, converts at most
// `maxPages` pages into a folder there, packages them, and removes everything again. Returns
// true when a .docx came out (a refusal is a fine outcome; only a crash is a fault).
bool ConvertPdfBytes(const std::uint8_t *data, std::size_t size,
                     const std::filesystem::path &scratch, int maxPages);

} // namespace quillmark
