#include "support/ConvertDocument.h"

#include "support/TestPdf.h"

#include <gtest/gtest.h>

namespace quillmark::test {

std::string ConvertToDocumentXml(const std::string &pdf, std::vector<int> pages,
                                 DocumentLayout layout) {
    TempFolder dir;
    WriteFile(dir / "in.pdf", pdf);
    CConverterSession session;
    session.SetLayout(layout);
    const int count = session.Init(dir / "in.pdf", dir.path().string(), "");
    EXPECT_GT(count, 0) << session.LastError();
    if (pages.empty())
        for (int p = 1; p <= count; ++p)
            pages.push_back(p);
    if (pages.empty())
        return {};
    session.SetFirstPage(pages.front());
    session.SetLastPage(pages.back());
    for (int page : pages)
        EXPECT_EQ(session.ConvertPage(page), kPageOk) << session.LastError();
    const fs::path docx = session.Finish();
    EXPECT_FALSE(docx.empty()) << session.LastError();
    return ZipEntry(docx, "word/document.xml");
}

std::size_t CountOf(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace quillmark::test
