/*
 * Packs a folder of parts into a zip archive, taking some entries from deflate streams prepared
 * beforehand. Create opens the archive, AddFolder registers the entries in order and Close writes
 * them. libzip reads the sources during Close, so the folder's files and the streams must stay in
 * place until it returns. The first error is kept and makes Close refuse to write, after which the
 * destructor discards the archive. DeflatedSource presents a ready stream to libzip, which drives
 * it through one callback and finally frees it.
 */
#include "engine/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace quillmark {
namespace fs = std::filesystem;

namespace {

// Case is ignored, so "photo.JPG" counts too. These formats are compressed already, and deflating
// them again costs time for almost no gain.
bool isCompressedMedia(const fs::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// A zip source that hands libzip a raw deflate stream with its CRC and sizes: libzip then
// copies it into the archive instead of deflating the part again.
struct DeflatedSource {
    DeflatedPart part;
    std::FILE *file = nullptr;
    zip_error_t error;

    // libzip sends one command per call, and what must last between calls lives in *self. After a
    // result of -1 it can fetch the details with ZIP_SOURCE_ERROR.
    static zip_int64_t callback(void *state, void *data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto *self = static_cast<DeflatedSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self->file = std::fopen(self->part.file.c_str(), "rb");
            if (!self->file) {
                zip_error_set(&self->error, ZIP_ER_OPEN, errno);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            // A short read without an error means the end of the file; a following read returns 0,
            // which tells libzip that the data is complete.
            const std::size_t got = std::fread(data, 1, length, self->file);
            if (got < length && std::ferror(self->file)) {
                zip_error_set(&self->error, ZIP_ER_READ, errno);
                return -1;
            }
            return static_cast<zip_int64_t>(got);
        }
        case ZIP_SOURCE_CLOSE:
            if (self->file)
                std::fclose(self->file);
            self->file = nullptr;
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            // These bits name the fields libzip may use. Reporting deflate as the method, with the
            // CRC and size of the uncompressed bytes, is what lets the stream be copied. The
            // values come from the part, so no file need be open.
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_ENCRYPTION_METHOD;
            stat->size = self->part.size;
            stat->comp_size = self->part.compressedSize;
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->encryption_method = ZIP_EM_NONE;
            stat->crc = self->part.crc;
            return sizeof(*stat);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        // The last command a source receives: the object is destroyed here, so nothing may touch
        // self afterwards.
        case ZIP_SOURCE_FREE:
            if (self->file)
                std::fclose(self->file);
            zip_error_fini(&self->error);
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    static zip_source_t *create(zip_t *archive, const DeflatedPart &part) {
        auto *self = new DeflatedSource;
        self->part = part;
        zip_error_init(&self->error);
        zip_source_t *source = zip_source_function(archive, callback, self);
        // Without a source no ZIP_SOURCE_FREE will arrive, so the object is released here;
        // otherwise it belongs to the source.
        if (!source) {
            zip_error_fini(&self->error);
            delete self;
        }
        return source;
    }
};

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

bool ZipArchive::AddFolder(const fs::path &folder, const std::vector<DeflatedPart> &deflated) {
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
    // Finds a stream by entry name, not by path. It stands in for the folder's file of that name:
    // for "word/document.xml" the file on disk gives the entry its place and the stream gives its
    // bytes. A part whose name matches no listed file gets no entry.
    const auto streamOf = [&](const std::string &name) -> const DeflatedPart * {
        for (const DeflatedPart &part : deflated)
            if (part.entryName == name)
                return &part;
        return nullptr;
    };
    for (const fs::path &file : files) {
        // The stream's file lies among the parts under the same folder path.
        const bool isStream = std::any_of(deflated.begin(), deflated.end(),
                                          [&](const auto &part) { return part.file == file; });
        if (!isStream)
            entries.emplace_back(fs::relative(file, folder).generic_string(), file);
    }
    // Plain byte order would not do: '[' sorts after digits and capitals, so "Custom/a.xml" would
    // come before "[Content_Types].xml".
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        const bool aTypes = a.first == "[Content_Types].xml";
        const bool bTypes = b.first == "[Content_Types].xml";
        if (aTypes != bTypes)
            return aTypes;
        return a.first < b.first;
    });
    for (const auto &[name, file] : entries) {
        const DeflatedPart *stream = streamOf(name);
        zip_source_t *source = stream ? DeflatedSource::create(archive_, *stream)
                                      : zip_source_file(archive_, file.c_str(), 0, 0);
        if (!source) {
            fail("cannot read " + file.string() + ": " + zip_strerror(archive_));
            return false;
        }
        const zip_int64_t index =
            zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // libzip takes over the source when the add succeeds. After a failure it is still ours
            // to free, which for a deflated stream also deletes its DeflatedSource.
            zip_source_free(source);
            fail("cannot add " + name + ": " + zip_strerror(archive_));
            return false;
        }
        // A deflated stream keeps the default method, which libzip reads as "copy it as it is".
        if (!stream)
            zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                                     isCompressedMedia(file) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     kPartDeflateLevel);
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
        // A failed zip_close leaves the archive open, so it is discarded here, and the pointer is
        // cleared to keep the destructor from discarding it again.
        zip_discard(archive_);
        archive_ = nullptr;
        return false;
    }
    archive_ = nullptr;
    return true;
}

} // namespace quillmark
