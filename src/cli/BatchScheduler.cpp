#include "cli/BatchScheduler.h"

#include <algorithm>

namespace quillmark {

BatchScheduler::BatchScheduler(std::vector<std::string> workFolders)
    : keys_(std::move(workFolders)), states_(keys_.size(), State::Waiting) {}

int BatchScheduler::Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopped_)
            return -1;
        bool waiting = false;
        for (std::size_t i = 0; i < states_.size(); ++i) {
            if (states_[i] != State::Waiting)
                continue;
            waiting = true;
            // The first waiting file of a folder is the one to go next there, so scanning in
            // input order and skipping busy folders keeps each folder's files in order.
            bool busy = false;
            for (std::size_t j = 0; j < states_.size() && !busy; ++j)
                busy = states_[j] == State::Running && keys_[j] == keys_[i];
            if (!busy) {
                states_[i] = State::Running;
                return static_cast<int>(i);
            }
        }
        if (!waiting)
            return -1;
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
