/*
 * Holds each line until every lower index is settled: if 1 settles before 0, the call for 0 prints
 * both, under the lock, so prints never overlap.
 */
#include "cli/OrderedOutput.h"

namespace quillmark {

OrderedOutput::OrderedOutput(std::size_t count, std::function<void(const std::string &)> print)
    : print_(std::move(print)), lines_(count) {}

void OrderedOutput::Settle(std::size_t index, const std::string &line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= lines_.size() || lines_[index])
        return;
    lines_[index] = line;
    for (; next_ < lines_.size() && lines_[next_]; ++next_) {
        if (!lines_[next_]->empty())
            print_(*lines_[next_]);
    }
}

} // namespace quillmark
