/*
 * Keeps the rows of a batch behind one mutex, with text copied in and out so that no caller holds
 * a reference into the table. A change is made under the lock, the lock is released, and the
 * listener is called afterwards on the same thread. By the time the listener runs, another thread
 * may have changed the rows again.
 */
#include "jobs/JobList.h"

#include <filesystem>

namespace quillmark {

// The order must match the JobColumn values, since a column index picks its caption here.
const char *const kJobColumnCaptions[kJobColumnCount] = {
    "FileName", "FileSize", "PageCount", "PageRange", "Indicator",
    "Format",   "Status",   "File",      "File_dst",  "pwd",
};

int JobList::AddRow(const JobRow &row) {
    int index;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rows_.push_back(row);
        // Read while the lock is still held, or a row added by another thread could be counted in.
        index = static_cast<int>(rows_.size()) - 1;
    }
    notify(index, -1);
    return index;
}

bool JobList::RemoveRow(int row) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            return false;
        // Later rows move up by one: after removing row 1, the former row 2 answers to index 1, so
        // indices kept elsewhere must be adjusted.
        rows_.erase(rows_.begin() + row);
    }
    notify(row, -1);
    return true;
}

int JobList::RowCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(rows_.size());
}

// An index out of range gives the same empty text as an empty cell.
std::string JobList::GetText(int row, int column) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= kJobColumnCount)
        return {};
    return rows_[row][column];
}

JobRow JobList::GetRow(int row) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    return rows_[row];
}

bool JobList::SetText(int row, int column, const std::string &text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
            column >= kJobColumnCount)
            return false;
        rows_[row][column] = text;
    }
    notify(row, column);
    return true;
}

// A notification that has already copied the previous listener may still call it after this
// returns.
void JobList::SetChangeListener(ChangeListener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

void JobList::notify(int row, int column) const {
    // The copy lets the listener run without the mutex, which is not recursive: a listener that
    // reads the list would otherwise deadlock.
    ChangeListener listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = listener_;
    }
    if (listener)
        listener(row, column);
}

JobRow MakeJobRow(const std::string &path, const std::string &sizeText, int pageCount,
                  const std::string &password) {
    JobRow row;
    row[kColFileName] = std::filesystem::path(path).filename().string();
    row[kColFileSize] = sizeText;
    row[kColPageCount] = std::to_string(pageCount);
    row[kColPageRange] = kAllPages;
    row[kColIndicator] = "0%";
    row[kColFormat] = kFormatDocx;
    row[kColStatus] = kStatusReady;
    row[kColFile] = path;
    row[kColFileDst] = "";
    row[kColPassword] = password;
    return row;
}

} // namespace quillmark
