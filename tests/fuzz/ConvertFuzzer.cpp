// libFuzzer entry: PDF bytes through the whole engine, the first pages only so that one input
// stays quick.
#include "support/ConvertBytes.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path &scratchFolder() {
    static const std::filesystem::path folder = [] {
        const char *base = std::getenv("TMPDIR");
        return std::filesystem::path(base && *base ? base : "/tmp") /
               ("quillmark-fuzz-" + std::to_string(::getpid()));
    }();
    return folder;
}

struct ScratchCleanup {
    ~ScratchCleanup() {
        std::error_code ec;
        std::filesystem::remove_all(scratchFolder(), ec);
    }
} gCleanup;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    quillmark::ConvertPdfBytes(data, size, scratchFolder(), 3);
    return 0;
}
