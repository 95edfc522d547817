#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace quillmark {

// Hands the files of a batch to several workers at once: heaviest first when weights are given
// (a long file started last would run alone at the end), else in input order; never two at a
// time that write into the same work folder, and those in input order (so the later one still
// replaces the earlier result as a one-by-one batch would); none after the batch was stopped.
class BatchScheduler {
public:
    // One key per file: its work folder. `weights`, if not empty, one per file (e.g. pages).
    explicit BatchScheduler(std::vector<std::string> workFolders,
                            const std::vector<long> &weights = {});

    // Blocks until a file may start and returns its index, or -1 when none is left to start.
    int Next();
    // File `index` is finished; `stopBatch` stops every file not started yet.
    void Done(int index, bool stopBatch);
    // Starts no further file (files under way run to their end).
    void Stop();

    // Whether file `index` was ever handed out.
    bool Started(int index) const;

private:
    enum class State { Waiting, Running, Done };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> keys_;
    std::vector<State> states_;
    std::vector<std::size_t> order_; // the order files are offered in
    bool stopped_ = false;
};

} // namespace quillmark
