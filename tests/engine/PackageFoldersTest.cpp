#include "engine/PackageFolders.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(PackageFoldersTest, WorkFolderFromPdfAndOutputFolder) {
    struct Case {
        const char *pdf;
        const char *output;
        const char *work;
        const char *base;
    } cases[] = {
        {"/docs/annual.report.pdf", "/out/", "/out/annual.report", "annual.report"},
        {"/docs/annual.report.pdf", "  /out  ", "/out/annual.report", "annual.report"},
        {"/docs/a.pdf", "", "/docs/a", "a"},
        {"/docs/a.pdf", "   ", "/docs/a", "a"},
        // no dot (or only a leading one): the whole name, never a nameless ".docx"
        {"/docs/README", "/out", "/out/README", "README"},
        {"/docs/.pdf", "/out", "/out/.pdf", ".pdf"},
        // a base of "." or ".." would point at the output folder or above it
        {"/docs/..pdf", "/out", "/out/..pdf", "..pdf"},
        {"/docs/...pdf", "/out", "/out/...pdf", "...pdf"},
        {"/docs/....pdf", "/out", "/out/...", "..."},
        {"/docs/Grüße und mehr.pdf", "/out", "/out/Grüße und mehr", "Grüße und mehr"},
    };
    for (const Case &c : cases) {
        const PackageFolders f = ComputePackageFolders(c.pdf, c.output);
        EXPECT_EQ(f.workFolder, fs::path(c.work)) << c.pdf << " -> " << c.output;
        EXPECT_EQ(f.baseName, c.base);
        EXPECT_EQ(f.packageFolder, fs::path(c.work) / "~QuillmarkFiles");
        EXPECT_EQ(f.resultFolder, fs::path(c.work) / "PdfTransResult");
        EXPECT_EQ(f.imageFolder, fs::path(c.work) / "PdfImages");
    }
}

} // namespace
} // namespace quillmark
