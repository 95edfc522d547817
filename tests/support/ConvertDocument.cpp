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

} // namespace quillmark::test
