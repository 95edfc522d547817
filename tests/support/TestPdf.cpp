/*
 * Builds small PDFs from strings, manages files in temporary folders and reads back the zip
 * packages a conversion produces. MakePdf and MakeResourcePdf lay out numbered objects and pass
 * them to AssemblePdf, which adds the header, xref table and trailer. Object numbers follow from
 * list positions, so the order of the push_back calls must match the references written inside the
 * objects.
 */
#include "support/TestPdf.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace quillmark::test {
namespace fs = std::filesystem;

std::string MakePdf(const std::vector<std::string> &pageContents, double width, double height,
                    int rotate) {
    std::vector<std::string> objects;
    const int pageCount = static_cast<int>(pageContents.size());
    // 1 catalog, 2 pages, 3 font, then a page and its content per page, then the CID font.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Page i is object 4 + 2i and its content 5 + 2i, so three pages are objects 4, 6 and 8.
    for (int i = 0; i < pageCount; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) +
                      " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The CID font follows the last content stream: with three pages it is object 10, its
    // descendant 11 and its descriptor 12.
    const int cidFont = 4 + 2 * pageCount;
    char box[128];
    // %g writes 612 without decimals and 200000 in full, as six significant digits are enough for
    // both.
    std::snprintf(box, sizeof box, "[0 0 %g %g] /Rotate %d", width, height, rotate);
    for (int i = 0; i < pageCount; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                          " /Resources << /Font << /F1 3 0 R /F2 " + std::to_string(cidFont) +
                          " 0 R >> >> /Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
        const std::string &content = pageContents[static_cast<std::size_t>(i)];
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    // F2 is a composite font with two-byte codes. No font program is embedded, so the reader has
    // to supply the glyphs.
    objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding "
                      "/UniGB-UCS2-H /DescendantFonts [" +
                      std::to_string(cidFont + 1) + " 0 R] >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light "
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> "
                      "/FontDescriptor " +
                      std::to_string(cidFont + 2) + " 0 R /DW 1000 >>");
    objects.push_back("<< /Type /FontDescriptor /FontName /STSong-Light /Flags 4 /FontBBox "
                      "[0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight "
                      "700 /StemV 80 >>");
    return AssemblePdf(objects);
}

// The object at index i gets number i + 1. The catalog must come first, because the trailer names
// object 1 as the root.
std::string AssemblePdf(const std::vector<std::string> &objects) {
    // The bytes above 127 in the second line mark the file as binary. The header takes 15 bytes,
    // so object 1 starts at offset 15.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the head of the free list that the format requires, hence a count one above the
    // number of objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // An xref entry must be exactly 20 bytes, which is why a space stands before the newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The length covers the data alone, not the newline before endstream. `dict` lands right after the
// number, so it has to begin with a space or a slash.
std::string PdfStream(const std::string &data, const std::string &dict) {
    return "<< /Length " + std::to_string(data.size()) + dict + " >>\nstream\n" + data +
           "\nendstream";
}

// Objects in `extra` are numbered from 3 + 2 * pageCount, so with two pages the first is object 7;
// `resources` must refer to them by those numbers.
std::string MakeResourcePdf(const std::vector<std::string> &pageContents,
                            const std::string &resources, const std::vector<std::string> &extra) {
    const std::size_t pageCount = pageContents.size();
    // 1 catalog, 2 pages, then a page and its content per page, then `extra`.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (std::size_t i = 0; i < pageCount; ++i) {
        kids += std::to_string(3 + 2 * i) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " +
                          resources + " >> /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back(PdfStream(pageContents[i]));
    }
    // Slot 1 was reserved as an empty string because the list of kids is known only after the
    // loop.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>";
    objects.insert(objects.end(), extra.begin(), extra.end());
    return AssemblePdf(objects);
}

// Creates missing parent folders and replaces an existing file; the stream is closed on return, so
// the file can be opened at once.
void WriteFile(const fs::path &path, const std::string &bytes) {
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "quillmark-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    path_ = pattern;
}

// Errors go into `ec` rather than being thrown, since an exception leaving a destructor would end
// the program.
TempFolder::~TempFolder() {
    std::error_code ec;
    // Permission tests may leave read-only folders behind.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path CorpusFile(const std::string &relative) {
    return fs::path(QUILLMARK_CORPUS_DIR) / relative;
}

// An archive that cannot be opened gives an empty list, the same as one without entries.
std::vector<std::string> ZipEntries(const fs::path &archive) {
    std::vector<std::string> names;
    int error = 0;
    zip_t *za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!za)
        return names;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.emplace_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_discard(za);
    return names;
}

// Joins the text of the w:t elements and drops spaces, so the result does not depend on how words
// are split into runs: "Hi you" followed by " x" gives "Hiyoux". Entities such as &amp; stay as
// written.
std::string RunText(const std::string &document) {
    std::string text;
    for (std::size_t at = document.find("<w:t"); at != std::string::npos;
         at = document.find("<w:t", at + 1)) {
        const std::size_t open = document.find('>', at);
        // The search also hits longer names such as <w:tab/> or <w:tbl>; the fifth character tells
        // them apart, being '>' or a space for a real text element.
        if (open == std::string::npos || (document[at + 4] != '>' && document[at + 4] != ' '))
            continue;
        const std::size_t close = document.find("</w:t>", open);
        if (close == std::string::npos)
            break;
        for (std::size_t i = open + 1; i < close; ++i)
            if (document[i] != ' ')
                text += document[i];
    }
    return text;
}

std::string ZipEntry(const fs::path &archive, const std::string &name) {
    int error = 0;
    zip_t *za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!za)
        return {};
    std::string bytes;
    zip_stat_t stat;
    // The entry's uncompressed size is needed to size the buffer before reading. A missing entry
    // leaves the string empty, so callers that must tell it from an empty one check ZipEntries
    // first.
    if (zip_stat(za, name.c_str(), 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(za, name.c_str(), 0)) {
            bytes.resize(static_cast<std::size_t>(stat.size));
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return bytes;
}

} // namespace quillmark::test
