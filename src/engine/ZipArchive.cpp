#include "engine/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace quillmark {
namespace fs = std::filesystem;

namespace {

// libzip's default is zlib's best (level 9): on a long document's XML that took a third of the
// conversion, while level 3 deflates about five times faster for a package about a third larger.
constexpr zip_uint32_t kDeflateLevel = 3;

bool isCompressedMedia(const fs::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

} // namespace

ZipArchive::~ZipArchive() {
    if (archive_)
        zip_discard(archive_);
}

void ZipArchive::fail(const std::string &message) {
    if (error_.empty())
        error_ = message;
}

bool ZipArchive::Create(const fs::path &archivePath) {
    int code = 0;
    archive_ = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        fail(std::string("cannot create ") + archivePath.string() + ": " +
             zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    return true;
}

bool ZipArchive::AddFolder(const fs::path &folder) {
    if (!archive_)
        return false;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        fail("cannot read the package folder " + folder.string() + ": " + ec.message());
        return false;
    }
    // Readers sniff the package by its first entry: put the content types first, then a
    // stable order.
    std::vector<std::pair<std::string, fs::path>> entries;
    for (const fs::path &file : files)
        entries.emplace_back(fs::relative(file, folder).generic_string(), file);
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        const bool aTypes = a.first == "[Content_Types].xml";
        const bool bTypes = b.first == "[Content_Types].xml";
        if (aTypes != bTypes)
            return aTypes;
        return a.first < b.first;
    });
    for (const auto &[name, file] : entries) {
        zip_source_t *source = zip_source_file(archive_, file.c_str(), 0, 0);
        if (!source) {
            fail("cannot read " + file.string() + ": " + zip_strerror(archive_));
            return false;
        }
        const zip_int64_t index =
            zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail("cannot add " + name + ": " + zip_strerror(archive_));
            return false;
        }
        zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                                 isCompressedMedia(file) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 kDeflateLevel);
    }
    return true;
}

bool ZipArchive::Close() {
    if (!archive_)
        return false;
    if (!error_.empty())
        return false;
    if (zip_close(archive_) != 0) {
        fail(std::string("cannot write the archive: ") + zip_strerror(archive_));
        zip_discard(archive_);
        archive_ = nullptr;
        return false;
    }
    archive_ = nullptr;
    return true;
}

} // namespace quillmark
