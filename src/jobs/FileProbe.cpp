/*
 * Decides whether a file can become a job row by running checks from cheap to costly: not a
 * folder, can be opened, starts with the PDF signature, and finally a full Poppler open that
 * yields the page count. The first check that fails ends the probe with its cause in words. A
 * probe starts out as Unreadable, so the branches that set just an error text report that result.
 */
#include "jobs/FileProbe.h"

#include "engine/PopplerRuntime.h"

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace quillmark {
namespace fs = std::filesystem;

// 1,572,864 bytes times 1/1024 twice gives "1.5 MB"; 512 bytes give "0.5 KB".
std::string FileSizeText(std::uintmax_t bytes) {
    char text[64];
    if (bytes > 1024)
        std::snprintf(text, sizeof text, "%.1f MB",
                      (static_cast<double>(bytes) * 0.0009765625) * 0.0009765625);
    else
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) * 0.0009765625);
    return text;
}

FileProbe ProbeFile(const std::string &path, const std::string &password) {
    FileProbe probe;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        probe.error = "it is a folder, not a file";
        return probe;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        probe.error = std::string("cannot open the file: ") + std::strerror(errno);
        return probe;
    }
    char magic[4] = {};
    in.read(magic, 4);
    if (in.gcount() < 4) {
        probe.result = FileProbe::Result::TooShort;
        probe.error = "the file is empty or too short to be a PDF";
        return probe;
    }
    if (std::memcmp(magic, "%PDF", 4) != 0) {
        probe.result = FileProbe::Result::NotPdf;
        probe.error = "not a PDF file (it does not start with %PDF)";
        return probe;
    }
    in.close();
    // Taken before Poppler runs, so a file that then fails over its password or damage still
    // carries its size.
    probe.sizeText = FileSizeText(fs::file_size(path, ec));

    EnsurePopplerRuntime();
    std::optional<GooString> pw;
    if (!password.empty())
        pw.emplace(password);
    // The same password is offered as owner and as user password, so either kind opens the file.
    PDFDoc doc(std::make_unique<GooString>(path), pw, pw);
    // An encrypted file that opens with an empty password counts as encrypted too, although its
    // result is Ok.
    probe.encrypted =
        (doc.isOk() && doc.isEncrypted()) || (!doc.isOk() && doc.getErrorCode() == errEncrypted);
    if (!doc.isOk()) {
        if (doc.getErrorCode() == errEncrypted) {
            // An unset password means none was given, which separates asking for one from
            // rejecting one.
            probe.result = pw ? FileProbe::Result::WrongPassword : FileProbe::Result::NeedsPassword;
            probe.error =
                pw ? "the password is wrong" : "the file is password-protected: give its password";
        } else if (doc.getErrorCode() == errOpenFile) {
            probe.error = "cannot open the file";
        } else {
            probe.result = FileProbe::Result::Damaged;
            probe.error = "the file is damaged and cannot be read";
        }
        return probe;
    }
    probe.pageCount = doc.getNumPages();
    probe.result = FileProbe::Result::Ok;
    return probe;
}

} // namespace quillmark
