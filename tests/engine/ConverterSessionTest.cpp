/*
 * Runs whole PDF to .docx conversions through CConverterSession in temporary folders, then unzips
 * the result and checks its parts. Each session follows one order: Init gives the page count or a
 * failure code, the page range may be set, ConvertPage is called per page, and Finish returns the
 * path of the .docx, or an empty path when there is none. LastError carries the cause of a
 * failure. The tests cover the folders left on disk, passwords, pages that cannot be read or
 * written, reading the next page ahead, and a source file replaced in mid-run.
 */
#include "engine/ConverterSession.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quillmark {
namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ConverterSessionTest, FinishRightAfterInitGivesTheEmptyPackage) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", test::MakePdf({"", ""}));
    fs::path docx;
    {
        // The session sits in a block of its own because its package folder outlives Finish and
        // goes away with the session. The checks inside the block see the folder, those after it
        // must not.
        CConverterSession session;
        ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 2)
            << session.LastError();
        docx = session.Finish();
        ASSERT_EQ(docx, dir / "out/in/PdfTransResult/in.docx") << session.LastError();
        EXPECT_TRUE(fs::is_directory(dir / "out/in/~QuillmarkFiles"));
    }
    EXPECT_FALSE(fs::exists(dir / "out/in/~QuillmarkFiles"));
    EXPECT_FALSE(fs::exists(dir / "out/in/PdfTransResult/tmp.zip"));

    const std::vector<std::string> entries = test::ZipEntries(docx);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "[Content_Types].xml");
    // The content types part has to come first in the archive; the other entries may come in
    // whatever order, hence the sorting on both sides.
    EXPECT_EQ(sorted(entries),
              sorted({"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                      "word/_rels/document.xml.rels", "word/theme/theme1.xml", "word/document.xml",
                      "word/endnotes.xml", "word/footnotes.xml", "word/settings.xml",
                      "word/styles.xml", "word/webSettings.xml", "word/fontTable.xml"}));

    const std::string types = test::ZipEntry(docx, "[Content_Types].xml");
    // The expected text ends in the closing tag, so this also proves that the two image types are
    // added at the very end of the list, after what the template already holds.
    const std::string added = "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>\r\n"
                              "<Default Extension=\"png\" ContentType=\"image/png\"/>\r\n</Types>";
    EXPECT_NE(types.find(added), std::string::npos) << types;
    // TemplatePartsTest demands the same 588 bytes of the package.rels template, so a change to
    // that file has to be made in both tests.
    EXPECT_EQ(test::ZipEntry(docx, "_rels/.rels").size(), 588u);

    const std::string document = test::ZipEntry(docx, "word/document.xml");
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                             "<w:document xmlns:ve=",
                             0),
              0u)
        << document;
    // No page was converted, so the body is a single empty element and the document is still
    // closed properly.
    EXPECT_NE(document.find("\r\n<w:body/>\r\n</w:document>\r\n"), std::string::npos);
}

// Text written a character per run would be marked misspelled throughout, so the exact layout
// turns proofing off for the document; flowing text is for editing and keeps it.
TEST(ConverterSessionTest, OnlyTheExactLayoutTurnsProofingOff) {
    for (const DocumentLayout layout : {DocumentLayout::Exact, DocumentLayout::Flow}) {
        test::TempFolder dir;
        test::WriteFile(dir / "in.pdf", test::MakePdf({"Some words"}));
        CConverterSession session;
        session.SetLayout(layout);
        ASSERT_EQ(session.Init(dir / "in.pdf", dir.path().string(), ""), 1);
        ASSERT_EQ(session.ConvertPage(1), kPageOk);
        const fs::path docx = session.Finish();
        const std::string styles = test::ZipEntry(docx, "word/styles.xml");
        const std::size_t defaults = styles.find("<w:rPrDefault>");
        const std::size_t noProof = styles.find("<w:noProof/>");
        ASSERT_NE(defaults, std::string::npos);
        if (layout == DocumentLayout::Exact) {
            // The setting must lie between the start and end tags of the run defaults. If it is
            // missing, find gives npos, which is greater than any offset and passes this check,
            // but then fails the next one.
            EXPECT_GT(noProof, defaults);
            EXPECT_LT(noProof, styles.find("</w:rPrDefault>")) << styles;
        } else {
            EXPECT_EQ(noProof, std::string::npos);
        }
        // Holds for both layouts: the setting belongs in the styles part and is not repeated on
        // the runs.
        EXPECT_EQ(test::ZipEntry(docx, "word/document.xml").find("w:noProof"), std::string::npos);
    }
}

TEST(ConverterSessionTest, EncryptedDocumentOpensOnlyWithAPassword) {
    const fs::path pdf = test::CorpusFile("extra/libreoffice-writer-password.pdf");
    struct Case {
        const char *password;
        // Two different passwords open this file; the empty one and a wrong one are refused.
        bool opens;
    } cases[] = {
        {"", false}, {"wrong", false}, {"openpassword", true}, {"permissionpassword", true}};
    for (const Case &c : cases) {
        test::TempFolder dir;
        CConverterSession session;
        const int pages = session.Init(pdf, dir.path().string(), c.password);
        // A page count is zero or more and a failure is negative, so the sign alone tells whether
        // the document opened.
        EXPECT_EQ(pages >= 0, c.opens) << c.password << ": " << session.LastError();
        if (!c.opens) {
            EXPECT_FALSE(session.LastError().empty());
            // a document that does not open creates no folder
            EXPECT_TRUE(fs::is_empty(dir.path()));
        } else {
            EXPECT_EQ(session.ConvertPage(1), kPageOk) << session.LastError();
            EXPECT_FALSE(session.Finish().empty()) << session.LastError();
        }
    }
}

TEST(ConverterSessionTest, PagePastTheEndConvertsTheLastPage) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", test::MakePdf({"", "", ""}));
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", "", ""), 3);
    // Page 12 of 3 is not an error: the number is brought down to 3, and CurrentPage reports the
    // page really converted.
    EXPECT_EQ(session.ConvertPage(12), kPageOk);
    EXPECT_EQ(session.CurrentPage(), 3);
    // with an empty output folder the work folder lands beside the PDF
    EXPECT_TRUE(fs::is_directory(dir / "in/PdfTransResult"));
}

TEST(ConverterSessionTest, SessionThatNeverOpenedLeavesTheDiskAlone) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", "not a pdf at all");
    {
        // This session never calls Init. It is here for its destructor, which runs at the end of
        // the block and must neither create nor remove anything.
        CConverterSession untouched;
        CConverterSession failed;
        EXPECT_EQ(failed.Init(dir / "in.pdf", "", ""), kInitFailed);
        // After a failed Init the other calls remain usable and answer with their own failure
        // values: an empty path here, an error code from ConvertPage.
        EXPECT_TRUE(failed.Finish().empty());
        EXPECT_EQ(failed.ConvertPage(1), kPageOtherError);
    }
    // Counts the entries of the folder. The one left is in.pdf itself, so no work folder was made
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ConverterSessionTest, SecondConversionReplacesTheFirstDocx) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", test::MakePdf({""}));
    // Stands exactly where Finish will put its result, so the new file has to take the place of an
    // existing one.
    test::WriteFile(dir / "out/in/PdfTransResult/in.docx", "old");
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 1);
    const fs::path docx = session.Finish();
    ASSERT_FALSE(docx.empty()) << session.LastError();
    EXPECT_NE(test::ReadFile(docx), "old");
}

TEST(ConverterSessionTest, UnwritableOutputFolderFailsInitWithTheCause) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", test::MakePdf({""}));
    // A plain file cannot hold a subfolder, so creating the work folder beneath it fails whatever
    // the user's rights are.
    test::WriteFile(dir / "blocker", "a file where a folder should be");
    CConverterSession session;
    EXPECT_EQ(session.Init(dir / "in.pdf", (dir / "blocker").string(), ""), kInitFailed);
    // The message must name the path at fault, as the failure code alone does not tell an output
    // problem from a bad PDF.
    EXPECT_NE(session.LastError().find("blocker"), std::string::npos) << session.LastError();
}

TEST(ConverterSessionTest, PackageFolderLeftByAKilledRunIsNotPackagedAgain) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", test::MakePdf({""}));
    // Lies in the folder where the session gathers the parts of the package. Zipping that folder
    // without emptying it first would carry this picture into the new document.
    test::WriteFile(dir / "out/in/~QuillmarkFiles/word/media/stale.png", "from an earlier run");
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 1);
    const fs::path docx = session.Finish();
    ASSERT_FALSE(docx.empty()) << session.LastError();
    for (const std::string &entry : test::ZipEntries(docx))
        EXPECT_EQ(entry.find("stale"), std::string::npos) << entry;
}

// A page that cannot be written leaves document.xml cut short: no package may come of it, and
// the earlier .docx stays as it was.
TEST(ConverterSessionTest, PageThatCannotBeWrittenLeavesNoPackageAndTheEarlierDocx) {
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", test::MakePdf({"BT /F1 12 Tf 72 700 Td (one) Tj ET",
                                                   "BT /F1 12 Tf 72 700 Td (two) Tj ET"}));
    test::WriteFile(dir / "out/in/PdfTransResult/in.docx", "earlier");
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 2);
    session.SetLastPage(2);
    // Page 1 has to succeed before the part is swapped, so that the failure strikes a document
    // already begun.
    ASSERT_EQ(session.ConvertPage(1), kPageOk) << session.LastError();
    // A folder in the part's place: the write fails even for root, whom permissions do not bind.
    fs::remove(session.DocumentXmlPath());
    // The file must be removed first, since create_directory does not replace an existing file.
    fs::create_directory(session.DocumentXmlPath());
    // This code differs from kPageOtherError, after which the page is left blank and Finish still
    // delivers a package. Here the output itself is damaged, so Finish must refuse.
    EXPECT_EQ(session.ConvertPage(2), kPageWriterFailed);
    EXPECT_TRUE(session.Finish().empty());
    EXPECT_NE(session.LastError().find("page 2 could not be written into"), std::string::npos)
        << session.LastError();
    // The earlier file keeps its content, and no half-made archive stays beside it.
    EXPECT_EQ(test::ReadFile(dir / "out/in/PdfTransResult/in.docx"), "earlier");
    EXPECT_FALSE(fs::exists(dir / "out/in/PdfTransResult/tmp.zip"));
}

TEST(ConverterSessionTest, PageThatCannotBeReadIsLeftBlankInItsPlace) {
    // Page 2's contents are a number, neither a stream nor an array: Poppler refuses the page,
    // and with it every later one, whose size it cannot tell either.
    const std::string page = "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 8 0 R >> "
                             ">> /MediaBox [0 0 300 400] /Contents ";
    // Objects are numbered from 1 in list order: catalog 1, page tree 2, pages 3 to 5, the two
    // content streams 6 and 7, the font 8. The references inside the strings depend on this, so an
    // object put in between shifts them.
    const std::string pdf = test::AssemblePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", page + "6 0 R >>", page + "42 >>",
         page + "7 0 R >>", test::PdfStream("BT /F1 12 Tf 72 300 Td (one) Tj ET"),
         test::PdfStream("BT /F1 12 Tf 72 300 Td (three) Tj ET"),
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    test::TempFolder dir;
    test::WriteFile(dir / "in.pdf", pdf);
    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), 3) << session.LastError();
    session.SetLastPage(3);
    // Names page 2 as the next one, so the bad page may be met while page 1 is in hand. Page 1
    // must still succeed, and the error must be reported by the call for page 2.
    EXPECT_EQ(session.ConvertPage(1, 2), kPageOk) << session.LastError();
    EXPECT_EQ(session.ConvertPage(2, 3), kPageOtherError);
    EXPECT_EQ(session.LastError(), "page 2 cannot be read; it is left blank");
    EXPECT_EQ(session.ConvertPage(3), kPageOtherError);
    EXPECT_EQ(session.LastError(), "page 3 cannot be read; it is left blank");
    const fs::path docx = session.Finish();
    ASSERT_FALSE(docx.empty()) << session.LastError();
    const std::string document = test::ZipEntry(docx, "word/document.xml");
    // Three pages, the later ones of the size of the last page read.
    const std::string size = "<w:pgSz w:w=\"6000\" w:h=\"8000\"/>";
    std::size_t pages = 0;
    for (std::size_t at = document.find(size); at != std::string::npos;
         at = document.find(size, at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u) << document;
    // Page 3 has sound contents of its own, yet "three" must not appear, because the page could
    // not be read.
    EXPECT_EQ(test::RunText(document), "one");
}

// Every entry of a package, by name.
std::map<std::string, std::string> packageEntries(const fs::path &docx) {
    std::map<std::string, std::string> entries;
    for (const std::string &name : test::ZipEntries(docx))
        entries[name] = test::ZipEntry(docx, name);
    return entries;
}

TEST(ConverterSessionTest, ReadingTheNextPageAheadGivesTheSamePackage) {
    // Pictures on most pages: their file numbers run on across pages and must not shift.
    const fs::path pdf = test::CorpusFile("samples/demo-issue-340.pdf");
    // A hint is a promise that may be broken. In the third case page 1 names 3 but 2 follows, and
    // page 3 names 6 but 5 follows, so what was read ahead has to be thrown away. In the last case
    // page 3 is named and Finish comes instead.
    struct Case {
        const char *name;
        std::vector<int> pages;
        std::vector<int> hints; // the page named as the next one at each step; 0 for none
    } cases[] = {
        {"pages in order, each naming the next", {1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 0}},
        {"backwards", {4, 3, 2}, {3, 2, 0}},
        {"hints that turn out wrong", {1, 2, 3, 5}, {3, 4, 6, 7}},
        {"stopped while the next page is read", {1, 2}, {2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        // Converts the pages of one case into an output folder of its own, with a fresh session,
        // and returns the package contents. The flag is the one difference between the two runs,
        // so a difference in the packages comes from reading ahead.
        const auto convert = [&](const std::string &out, bool withHints) {
            CConverterSession session;
            EXPECT_EQ(session.Init(pdf, (dir / out).string(), ""), 8) << session.LastError();
            // For the backwards case this sets the first page to 4 and the last to 2.
            session.SetFirstPage(c.pages.front());
            session.SetLastPage(c.pages.back());
            for (std::size_t i = 0; i < c.pages.size(); ++i)
                EXPECT_EQ(session.ConvertPage(c.pages[i], withHints ? c.hints[i] : 0), kPageOk)
                    << session.LastError();
            const fs::path docx = session.Finish();
            EXPECT_FALSE(docx.empty()) << session.LastError();
            return packageEntries(docx);
        };
        const auto plain = convert("plain", false);
        const auto ahead = convert("ahead", true);
        const auto names = [](const std::map<std::string, std::string> &entries) {
            std::vector<std::string> list;
            for (const auto &entry : entries)
                list.push_back(entry.first);
            return list;
        };
        EXPECT_GT(plain.size(), 10u);
        // Stops the case when the names differ, because the loop below looks up each name with
        // at(), which throws for a missing one.
        ASSERT_EQ(names(plain), names(ahead));
        for (const auto &[name, bytes] : plain)
            EXPECT_TRUE(bytes == ahead.at(name)) << name << " differs";
    }
}

TEST(ConverterSessionTest, LongDocumentOpenedAfreshReadsTheFileItFirstOpened) {
    test::TempFolder dir;
    // Three pages more than two full openings hold, so the session has to open the PDF again more
    // than once on the way.
    const int pages = kPagesPerOpening * 2 + 3;
    std::vector<std::string> contents;
    for (int i = 1; i <= pages; ++i)
        contents.push_back("BT /F1 12 Tf 72 700 Td (Leaf" + std::to_string(i) + ") Tj ET");
    test::WriteFile(dir / "in.pdf", test::MakePdf(contents));

    CConverterSession session;
    ASSERT_EQ(session.Init(dir / "in.pdf", (dir / "out").string(), ""), pages)
        << session.LastError();
    // Another file takes the name while the conversion runs, as a program saving it would.
    test::WriteFile(dir / "new.pdf", test::MakePdf(std::vector<std::string>(
                                         static_cast<std::size_t>(pages),
                                         "BT /F1 12 Tf 72 700 Td (Impostor) Tj ET")));
    // The rename puts the new file under the old name. Opening in.pdf again by its path would now
    // find the Impostor pages, so the session must hold on to the file it opened in Init.
    fs::rename(dir / "new.pdf", dir / "in.pdf");
    session.SetLastPage(pages);
    for (int page = 1; page <= pages; ++page) {
        // Half the document read ahead, half page by page: both open it afresh.
        const int next = page < pages / 2 ? page + 1 : 0;
        ASSERT_EQ(session.ConvertPage(page, next), kPageOk) << page << ": " << session.LastError();
    }
    const fs::path docx = session.Finish();
    ASSERT_FALSE(docx.empty()) << session.LastError();
    const std::string text = test::RunText(test::ZipEntry(docx, "word/document.xml"));
    std::string expected;
    // The numbered words show a page lost, doubled or out of order, as well as one taken from the
    // other file.
    for (int i = 1; i <= pages; ++i)
        expected += "Leaf" + std::to_string(i);
    EXPECT_EQ(text, expected);
}

} // namespace
} // namespace quillmark
