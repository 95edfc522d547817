#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillmark::test {

// A small PDF with one page per content stream (US Letter by default), with a correct
// cross-reference table. Fonts: /F1 Helvetica; /F2 STSong-Light (unembedded CID font, UCS-2
// encoded: write Chinese as hexadecimal UTF-16 strings such as <4E2D6587>). `rotate` is the
// pages' /Rotate.
std::string MakePdf(const std::vector<std::string> &pageContents, double width = 612,
                    double height = 792, int rotate = 0);

// A PDF of the given objects (numbered from 1, object 1 the catalog) with its cross-reference
// table.
std::string AssemblePdf(const std::vector<std::string> &objects);

// A stream object; `dict` holds further dictionary entries such as " /Filter /DCTDecode".
std::string PdfStream(const std::string &data, const std::string &dict = "");

// A US Letter PDF with one page per content stream, all with the given resource dictionary
// contents. Objects 1 and 2 are the catalog and page tree, then page and content per page (3, 4
// for the first page); `extra` objects follow, numbered 3 + 2 × pages, ...
std::string MakeResourcePdf(const std::vector<std::string> &pageContents,
                            const std::string &resources,
                            const std::vector<std::string> &extra = {});

// Writes bytes to a file, creating its folder.
void WriteFile(const std::filesystem::path &path, const std::string &bytes);

std::string ReadFile(const std::filesystem::path &path);

// A fresh, empty folder under the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A file of the shared corpus, e.g. "samples/demo-text.pdf".
std::filesystem::path CorpusFile(const std::string &relative);

// The names of the entries of a zip archive, in archive order; empty when it cannot be read.
std::vector<std::string> ZipEntries(const std::filesystem::path &archive);

// One entry's bytes.
std::string ZipEntry(const std::filesystem::path &archive, const std::string &name);

// The text of a document part's runs, joined, without spaces (how a line is cut into words and
// runs is not what most tests look at).
std::string RunText(const std::string &document);

} // namespace quillmark::test
