#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quillmark {

// libzip's default is zlib's best (level 9): on a long document's XML that took a third of the
// conversion, while level 3 deflates about five times faster for a package about a third larger.
inline constexpr int kPartDeflateLevel = 3;

// A package part deflated ahead of packaging: the raw deflate stream in `file`, with the CRC and
// length of the bytes it holds, ready to be stored in the archive as it stands.
struct DeflatedPart {
    std::string entryName; // e.g. "word/document.xml"
    std::filesystem::path file;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};

// Deflates a part on a second thread while the pages are still being written, so that packaging
// a long document does not spend its last seconds deflating tens of megabytes of markup. The
// stream goes to a file, which keeps memory flat whatever the length of the document.
class PartDeflater {
public:
    PartDeflater(std::string entryName, std::filesystem::path file, int level);
    ~PartDeflater(); // stops the thread and removes the stream's file
    PartDeflater(const PartDeflater &) = delete;
    PartDeflater &operator=(const PartDeflater &) = delete;

    // Queues the next bytes of the part (copied; the caller may free them at once). Waits while
    // the thread is far behind, so the queue never holds more than a few pages.
    void Append(std::string_view bytes);
    // Gives up: the bytes handed over no longer match the part (a failed write).
    void Abandon();
    bool Abandoned() const;
    // Bytes handed over so far.
    std::uint64_t Size() const { return appended_; }

    // Ends the stream and waits for the thread. False when it was abandoned or could not be
    // written; `part` is then left as it was.
    bool Finish(DeflatedPart &part);

private:
    void run();

    DeflatedPart part_;
    int level_;
    std::uint64_t appended_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::size_t queuedBytes_ = 0;
    bool closing_ = false;
    bool abandoned_ = false;
    bool failed_ = false;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace quillmark
