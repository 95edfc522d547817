#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

// Prints one result line per file in input order while files finish in any order: a line goes
// out as soon as every file before it has its line (or is known to have none).
class OrderedOutput {
public:
    OrderedOutput(std::size_t count, std::function<void(const std::string &)> print);

    // File `index` is settled; `line` empty means it prints nothing.
    void Settle(std::size_t index, const std::string &line);

private:
    std::mutex mutex_;
    std::function<void(const std::string &)> print_;
    std::vector<std::optional<std::string>> lines_;
    std::size_t next_ = 0;
};

} // namespace quillmark
