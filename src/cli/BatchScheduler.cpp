/*
 * Shares out file indexes among worker threads under one mutex. Each file goes from Waiting to
 * Running in Next and to Done when its worker calls Done, which wakes the blocked workers. A
 * worker must therefore report every index it got, or files of the same folder stay held.
 */
#include "cli/BatchScheduler.h"

#include <algorithm>
#include <numeric>

namespace quillmark {

BatchScheduler::BatchScheduler(std::vector<std::string> workFolders,
                               const std::vector<long> &weights)
    : keys_(std::move(workFolders)), states_(keys_.size(), State::Waiting), order_(keys_.size()) {
    // Weights 3, 9, 3 give the order 1, 0, 2, as the stable sort keeps ties in input order; a
    // weight list of another length is ignored.
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    if (weights.size() == keys_.size()) {
        std::stable_sort(order_.begin(), order_.end(), [&weights](std::size_t a, std::size_t b) {
            return weights[a] > weights[b];
        });
    }
}

int BatchScheduler::Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopped_)
            return -1;
        bool waiting = false;
        for (std::size_t i : order_) {
            if (states_[i] != State::Waiting)
                continue;
            waiting = true;
            // A folder's files go one at a time and in input order.
            bool held = false;
            // With folders x, x, y and weights 1, 9, 5, file 1 is looked at first but held by
            // waiting file 0, so file 2 starts, then file 0.
            for (std::size_t j = 0; j < states_.size() && !held; ++j) {
                held = keys_[j] == keys_[i] && j != i &&
                       (states_[j] == State::Running || (states_[j] == State::Waiting && j < i));
            }
            if (!held) {
                states_[i] = State::Running;
                return static_cast<int>(i);
            }
        }
        if (!waiting)
            return -1;
        // The first waiting file of a folder can only be held by a running one, so a later Done
        // ends this wait.
        changed_.wait(lock);
    }
}

void BatchScheduler::Done(int index, bool stopBatch) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= 0 && static_cast<std::size_t>(index) < states_.size())
            states_[static_cast<std::size_t>(index)] = State::Done;
        if (stopBatch)
            stopped_ = true;
    }
    changed_.notify_all();
}

void BatchScheduler::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

bool BatchScheduler::Started(int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index >= 0 && static_cast<std::size_t>(index) < states_.size() &&
           states_[static_cast<std::size_t>(index)] != State::Waiting;
}

} // namespace quillmark
