#pragma once

#include <cstdint>
#include <string>

namespace quillmark {

// What adding a file learns about it before it becomes a job row.
struct FileProbe {
    enum class Result {
        Ok,
        Unreadable,    // missing, a folder, or no permission
        TooShort,      // fewer than four bytes
        NotPdf,        // does not start with "%PDF"
        NeedsPassword, // encrypted and the empty password does not open it
        WrongPassword, // encrypted and the given password does not open it
        Damaged,       // starts with "%PDF" but cannot be read
    };
    Result result = Result::Unreadable;
    std::string sizeText;
    int pageCount = 0;
    bool encrypted = false; // carries an encryption dictionary that is in force
    std::string error;      // the cause in words, for every result but Ok
};

// "1.5 MB" for files above 1024 bytes (mebibytes, one decimal), "0.5 KB" for smaller ones.
std::string FileSizeText(std::uintmax_t bytes);

// Checks the file and opens it with Poppler (with `password` when not empty) to count its pages.
FileProbe ProbeFile(const std::string &path, const std::string &password);

} // namespace quillmark
