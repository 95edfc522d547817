#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quillmark {

// Column indices of a job row: everything the batch knows about a file lives in these cells.
enum JobColumn : int {
    kColFileName = 0,
    kColFileSize = 1,
    kColPageCount = 2,
    kColPageRange = 3,
    kColIndicator = 4,
    kColFormat = 5,
    kColStatus = 6,
    kColFile = 7,
    kColFileDst = 8,
    kColPassword = 9,
    kJobColumnCount = 10,
};

extern const char *const kJobColumnCaptions[kJobColumnCount];

// The words the batch writes into the Status cell.
inline constexpr const char *kStatusReady = "Ready!";
inline constexpr const char *kStatusConverting = "Converting";
inline constexpr const char *kStatusInitError = "Init err!";
inline constexpr const char *kStatusSuccess = "Success!";
// The pages were converted but no .docx came out (packaging failed or the target is in use).
inline constexpr const char *kStatusSaveError = "Save err!";

inline constexpr const char *kAllPages = "All Pages";

using JobRow = std::array<std::string, kJobColumnCount>;

// The model of a batch: one row of text cells per PDF. Safe to use from several threads; every
// change is reported to the listener on the thread that made it (front ends forward it to
// their own thread).
class JobList {
public:
    using ChangeListener = std::function<void(int row, int column)>;

    // Appends a row; returns its index.
    int AddRow(const JobRow &row);
    bool RemoveRow(int row);
    int RowCount() const;

    std::string GetText(int row, int column) const;
    bool SetText(int row, int column, const std::string &text);
    JobRow GetRow(int row) const;

    // Listener for cell changes (column -1: rows were added or removed).
    void SetChangeListener(ChangeListener listener);

private:
    void notify(int row, int column) const;

    mutable std::mutex mutex_;
    std::vector<JobRow> rows_;
    ChangeListener listener_;
};

// The format cell of a row: a Word document in the exact layout, or with flowing text.
inline constexpr const char *kFormatDocx = "docx";
inline constexpr const char *kFormatDocxFlowing = "docx-flow";

// A new row for a PDF as adding a file fills it: "All Pages", "0%", "docx", "Ready!".
JobRow MakeJobRow(const std::string &path, const std::string &sizeText, int pageCount,
                  const std::string &password);

} // namespace quillmark
