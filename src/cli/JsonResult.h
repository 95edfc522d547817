#pragma once

#include <optional>
#include <string>

namespace quillmark {

// What became of one input file, for scripts that read `quillmark-cli --json`.
struct FileResult {
    std::string input;
    std::optional<std::string> output; // the .docx, when one was written
    int pages = 0;                     // pages converted
    std::string status;                // the job row's status word, e.g. "Success!"
    double seconds = 0;
    std::string error; // empty (null in JSON) when nothing went wrong
    std::string layout = "exact";
};

// One JSON object on one line (no newline at the end). Bytes that are not UTF-8 in a file name
// become U+FFFD so that the line stays valid JSON.
std::string FileResultJson(const FileResult &result);

} // namespace quillmark
