/*
 * Deflates one part on a second thread while the caller is still producing it, gathering the CRC
 * and lengths on the way. Append copies bytes into a queue that run() empties in order; one mutex
 * guards the queue and the flags, and one condition variable wakes the thread for new work and the
 * caller for free room. Finish closes the queue, joins the thread and hands out the result, while
 * Abandon drops what is queued. The destructor deletes the stream's file, so the object must
 * outlive any use of the finished part.
 */
#include "engine/PartDeflater.h"

#include <zlib.h>

#include <cstdio>
#include <system_error>
#include <vector>

namespace quillmark {

namespace {

// The writer may run ahead of the thread by this much before it waits.
constexpr std::size_t kMaxQueuedBytes = 8u << 20;
constexpr std::size_t kOutputBuffer = 256u << 10;

} // namespace

PartDeflater::PartDeflater(std::string entryName, std::filesystem::path file, int level)
    : level_(level) {
    part_.entryName = std::move(entryName);
    part_.file = std::move(file);
    thread_ = std::thread([this] { run(); });
}

PartDeflater::~PartDeflater() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!finished_)
            abandoned_ = true;
        closing_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::error_code ec;
    std::filesystem::remove(part_.file, ec);
}

void PartDeflater::Append(std::string_view bytes) {
    if (bytes.empty())
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (abandoned_ || failed_ || closing_)
        return;
    // The limit is tested before the chunk is added, so a chunk of any size gets in: with 7 MiB
    // queued, 3 MiB more is accepted, and the next call waits at 10 MiB until the total falls
    // below 8.
    wake_.wait(lock, [this] { return queuedBytes_ < kMaxQueuedBytes || abandoned_ || failed_; });
    queue_.emplace_back(bytes);
    queuedBytes_ += bytes.size();
    appended_ += bytes.size();
    lock.unlock();
    wake_.notify_all();
}

void PartDeflater::Abandon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        queue_.clear();
        queuedBytes_ = 0;
    }
    wake_.notify_all();
}

bool PartDeflater::Abandoned() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_ || failed_;
}

bool PartDeflater::Finish(DeflatedPart &part) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex: run() takes it to publish its results, so holding it here
    // would deadlock.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    if (abandoned_ || failed_)
        return false;
    finished_ = true;
    part = part_;
    return true;
}

void PartDeflater::run() {
    std::FILE *out = std::fopen(part_.file.c_str(), "wb");
    z_stream stream{};
    // Negative window bits give raw deflate without zlib's header and checksum, the form a zip
    // entry holds.
    bool ok =
        out && deflateInit2(&stream, level_, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    const bool streamOpen = ok;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::vector<unsigned char> buffer(kOutputBuffer);

    for (;;) {
        std::string chunk;
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !queue_.empty() || closing_ || abandoned_; });
            if (abandoned_)
                break;
            // closing_ alone does not end the stream: queued chunks are taken first, then the
            // empty queue gives one last round without input that flushes with Z_FINISH.
            if (queue_.empty()) {
                last = true;
            } else {
                chunk = std::move(queue_.front());
                queue_.pop_front();
                queuedBytes_ -= chunk.size();
            }
        }
        wake_.notify_all();
        if (!ok) {
            if (last)
                break;
            continue; // keep draining so the writer never waits on a dead stream
        }
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(chunk.data()), chunk.size());
        size += chunk.size();
        stream.next_in = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_in = static_cast<uInt>(chunk.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, flush);
            const std::size_t produced = buffer.size() - stream.avail_out;
            // Z_BUF_ERROR is no failure: it comes when the previous call filled the buffer exactly
            // and nothing is left to do.
            if (status == Z_STREAM_ERROR ||
                std::fwrite(buffer.data(), 1, produced, out) != produced) {
                ok = false;
                break;
            }
            written += produced;
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
        if (last)
            break;
    }

    if (streamOpen)
        deflateEnd(&stream);
    if (out && std::fclose(out) != 0)
        ok = false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ok)
        failed_ = true;
    part_.crc = static_cast<std::uint32_t>(crc);
    part_.size = size;
    part_.compressedSize = written;
    wake_.notify_all();
}

} // namespace quillmark
