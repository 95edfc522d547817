#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace quillmark {

class JobList;

// State of a batch shared between the front end and the worker thread.
struct BatchState {
    std::atomic<int> idle{1};   // 1 while no batch runs
    std::atomic<int> cancel{0}; // set once the user leaves during a batch; never reset
    std::string outputFolder;   // taken when the batch starts; empty: beside each PDF
};

// What the worker has to tell the user; the front end shows it on its own thread.
struct WorkerMessage {
    enum class Kind {
        InitFailed,   // the file could not be opened or prepared; the batch stopped there
        PageFailed,   // one page could not be converted; the others were
        RangeWarning, // the page range selects no page or names pages the file lacks
        PageWarning,  // a page was converted, but not all of it as the PDF has it
        SaveFailed,   // no .docx came out (caption and text say why)
        Cancelled,    // the batch was cancelled; `output` holds the pages done so far, if any
    };
    Kind kind;
    int row = -1;
    std::string file;    // the PDF
    std::string caption; // "Warning" for a .docx that is open in another program
    std::string text;    // the cause, in words
    std::string output;  // the .docx written, if any
};

using WorkerMessageSink = std::function<void(const WorkerMessage &)>;

// The percentage text shown while page j of count pages converts: the share already done,
// truncated, and "99%" for the last page.
std::string ProgressText(int j, int count);

// Walks the rows present when it starts: opens each PDF, converts its page range, packages the
// .docx and writes progress, status and result into the row. Stops at a file that cannot be
// opened ("Init err!") and between pages when the cancel flag is set, packaging the pages done.
// Returns 2 without a list, 1 when cancelled, 0 otherwise; the idle flag is 1 again on return.
int RunConversionWorker(JobList *list, BatchState &batch, const WorkerMessageSink &onMessage = {});

} // namespace quillmark
