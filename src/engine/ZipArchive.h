#pragma once

#include "engine/PartDeflater.h"

#include <filesystem>
#include <string>
#include <vector>

struct zip;

namespace quillmark {

// Turns a package folder into a zip archive, driven as create, add folder, close. Nothing is
// written until Close(), which reports every failure (missing folder, full disk, ...) and leaves
// no partial archive behind.
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool Create(const std::filesystem::path &archivePath);
    // Adds every file under `folder`, with entry names relative to it in forward-slash form;
    // [Content_Types].xml comes first. Already compressed media are stored, the rest deflated.
    // A part given in `deflated` is taken from its deflate stream as it stands, and the stream's
    // own file is left out.
    bool AddFolder(const std::filesystem::path &folder,
                   const std::vector<DeflatedPart> &deflated = {});
    // Completes the archive. False on any failure, with the cause in Error().
    bool Close();

    const std::string &Error() const { return error_; }

private:
    void fail(const std::string &message);

    ::zip *archive_ = nullptr;
    std::string error_;
};

} // namespace quillmark
