/*
 * Runs a PDF held in memory through a real converter session and hands back parts of the resulting
 * package as strings. The public converters share one helper that writes the input, converts the
 * pages, finishes the package and reads the entries before the temporary folder is deleted.
 */
#include "support/ConvertDocument.h"

#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillmark::test {

namespace {

// Returns one string per requested entry, in the same order, which callers rely on when they take
// the front element.
std::vector<std::string> convert(const std::string &pdf, std::vector<int> pages,
                                 DocumentLayout layout, const std::vector<std::string> &entries) {
    TempFolder dir;
    WriteFile(dir / "in.pdf", pdf);
    CConverterSession session;
    session.SetLayout(layout);
    const int count = session.Init(dir / "in.pdf", dir.path().string(), "");
    EXPECT_GT(count, 0) << session.LastError();
    if (pages.empty())
        for (int p = 1; p <= count; ++p)
            pages.push_back(p);
    // Still empty here means that Init reported no pages; blank results keep the size the caller
    // expects.
    if (pages.empty())
        return std::vector<std::string>(entries.size());
    // The bounds are the ends of the list as given, not its smallest and largest values.
    session.SetFirstPage(pages.front());
    session.SetLastPage(pages.back());
    for (int page : pages)
        EXPECT_EQ(session.ConvertPage(page), kPageOk) << session.LastError();
    const fs::path docx = session.Finish();
    EXPECT_FALSE(docx.empty()) << session.LastError();
    std::vector<std::string> read;
    const std::vector<std::string> names = ZipEntries(docx);
    for (const std::string &entry : entries)
        read.push_back(std::find(names.begin(), names.end(), entry) != names.end()
                           ? ZipEntry(docx, entry)
                           : std::string());
    return read;
}

} // namespace

std::string ConvertToDocumentXml(const std::string &pdf, std::vector<int> pages,
                                 DocumentLayout layout) {
    return convert(pdf, std::move(pages), layout, {"word/document.xml"}).front();
}

std::string ConvertFlowPage(const std::string &pageContent) {
    return ConvertToDocumentXml(MakePdf({pageContent}), {}, DocumentLayout::Flow);
}

std::vector<std::string> ConvertToEntries(const std::string &pdf, DocumentLayout layout,
                                          const std::vector<std::string> &entries) {
    return convert(pdf, {}, layout, entries);
}

// Overlapping matches count, as the search resumes one character further on: "aa" occurs twice in
// "aaa".
std::size_t CountOf(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace quillmark::test
