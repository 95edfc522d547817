#include "support/ConvertBytes.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Every input the fuzzer once broke the engine with still goes through without a fault (the
// sanitizer build turns a relapse into a failure).
TEST(FuzzRegressionTest, KeptInputsConvertOrAreRefused) {
    const fs::path folder = fs::path(QUILLMARK_SOURCE_DIR) / "tests/data/fuzz-regressions";
    test::TempFolder scratch;
    int inputs = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = test::ReadFile(entry.path());
        ConvertPdfBytes(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(),
                        scratch.path(), 3);
        ++inputs;
    }
    if (inputs == 0)
        GTEST_SKIP() << "no kept inputs in " << folder;
}

} // namespace
} // namespace quillmark
