/*
 * Drives one conversion from raw bytes through a scratch file to a package, reduces the outcome to
 * a bool and deletes what it wrote.
 */
#include "support/ConvertBytes.h"

#include "engine/ConverterSession.h"

#include <fstream>
#include <system_error>

namespace quillmark {

bool ConvertPdfBytes(const std::uint8_t *data, std::size_t size,
                     const std::filesystem::path &scratch, int maxPages) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(scratch, ec);
    const fs::path pdf = scratch / "input.pdf";
    const fs::path output = scratch / "out";
    {
        // The inner block closes the file, so its bytes are flushed before Init opens it.
        std::ofstream file(pdf, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    bool converted = false;
    {
        CConverterSession session;
        const int pages = session.Init(pdf, output.string(), "");
        if (pages >= 0) {
            // With maxPages 3, a count of 10 gives 3 and a count of 2 gives 2; a count of 0 still
            // tries page 1.
            const int last = pages < maxPages ? (pages > 0 ? pages : 1) : maxPages;
            session.SetFirstPage(1);
            session.SetLastPage(last);
            for (int page = 1; page <= last; ++page)
                session.ConvertPage(page);
            converted = !session.Finish().empty();
        }
    }
    fs::remove_all(output, ec);
    fs::remove(pdf, ec);
    return converted;
}

} // namespace quillmark
