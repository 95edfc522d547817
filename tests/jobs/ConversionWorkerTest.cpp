/*
 * Runs RunConversionWorker over generated PDFs in a temporary folder and checks what it leaves
 * behind: row texts, messages, return value and output files. The fixture adds rows to a JobList,
 * and run() listens to row changes while the worker converts. Rows must be added before run(), and
 * their indices follow the order of adding. ProgressText, which gives the percentages, is tested
 * on its own first.
 */
#include "jobs/ConversionWorker.h"
#include "jobs/JobList.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillmark {
namespace {
namespace fs = std::filesystem;

TEST(ProgressTextTest, ShowsTheShareDoneTruncatedAndNinetyNineOnTheLastPage) {
    // The fraction is scaled to 100 and cut, not rounded: 0.29 * 100 in doubles is just under 29,
    // so 29 of 100 shows 28%. The last page shows 99% whatever its share, so 2 of 3 gives 99% and
    // not 66%.
    struct Case {
        int j, count;
        const char *text;
    } cases[] = {
        {0, 1, "99%"},    {0, 3, "0%"},     {1, 3, "33%"},   {2, 3, "99%"},    {29, 100, "28%"},
        {57, 100, "56%"}, {58, 100, "57%"}, {29, 50, "57%"}, {50, 100, "50%"}, {99, 100, "99%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProgressText(c.j, c.count), c.text) << c.j << " of " << c.count;
}

// A batch over generated PDFs, recording what the worker writes into the rows.
class WorkerTest : public ::testing::Test {
protected:
    // Adds a PDF of blank pages and returns its row index. The range replaces the one MakeJobRow
    // put in the row.
    int addPdf(const std::string &name, int pages, const std::string &range = kAllPages) {
        const fs::path path = dir / name;
        test::WriteFile(path, test::MakePdf(std::vector<std::string>(pages, "")));
        JobRow row = MakeJobRow(path.string(), "0.0 MB", pages, "");
        row[kColPageRange] = range;
        return list.AddRow(row);
    }

    int run() {
        // Set after the rows are added, so only changes made during the run are recorded. The text
        // is stored before onChange is called, so a hook that cancels does not lose the entry that
        // triggered it.
        list.SetChangeListener([this](int row, int column) {
            if (column == kColIndicator)
                indicators[row].push_back(list.GetText(row, column));
            if (onChange)
                onChange(row, column);
        });
        batch.outputFolder = (dir / "out").string();
        return RunConversionWorker(&list, batch,
                                   [this](const WorkerMessage &m) { messages.push_back(m); });
    }

    test::TempFolder dir;
    JobList list;
    BatchState batch;
    std::map<int, std::vector<std::string>> indicators;
    std::vector<WorkerMessage> messages;
    // Optional hook into the running worker; a test sets it before calling run().
    std::function<void(int, int)> onChange;
};

TEST_F(WorkerTest, ConvertsEveryRowAndReportsProgress) {
    addPdf("one.pdf", 1);
    addPdf("three.pdf", 3);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(batch.idle.load(), 1);
    // One page has only its last-page value, then 100% marks the finished row.
    EXPECT_EQ(indicators[0], (std::vector<std::string>{"99%", "100%"}));
    EXPECT_EQ(indicators[1], (std::vector<std::string>{"0%", "33%", "99%", "100%"}));
    for (int row : {0, 1}) {
        EXPECT_EQ(list.GetText(row, kColStatus), kStatusSuccess);
        const fs::path docx = list.GetText(row, kColFileDst);
        EXPECT_TRUE(fs::is_regular_file(docx)) << docx;
        // the package folder is gone, the image folder stays
        EXPECT_FALSE(fs::exists(docx.parent_path().parent_path() / "~QuillmarkFiles"));
        EXPECT_TRUE(fs::is_directory(docx.parent_path().parent_path() / "PdfImages"));
    }
    EXPECT_EQ(list.GetText(1, kColFileDst), (dir / "out/three/PdfTransResult/three.docx").string());
    EXPECT_TRUE(messages.empty());
}

// The row's format chooses the layout: a run per character, or flowing text in one run.
TEST_F(WorkerTest, TheRowsFormatChoosesTheLayout) {
    for (const char *format : {kFormatDocx, kFormatDocxFlowing}) {
        // Naming the files after their formats keeps the two results in separate output folders.
        const std::string name = std::string(format) + ".pdf";
        test::WriteFile(dir / name, test::MakePdf({"BT /F1 12 Tf 72 700 Td (Hello world) Tj ET"}));
        JobRow row = MakeJobRow((dir / name).string(), "0.0 MB", 1, "");
        row[kColFormat] = format;
        list.AddRow(row);
    }
    EXPECT_EQ(run(), 0);
    const std::string exact = test::ZipEntry(list.GetText(0, kColFileDst), "word/document.xml");
    const std::string flowing = test::ZipEntry(list.GetText(1, kColFileDst), "word/document.xml");
    EXPECT_NE(exact.find("<w:t>H</w:t>"), std::string::npos) << exact;
    EXPECT_NE(flowing.find(">Hello world</w:t>"), std::string::npos) << flowing;
}

TEST_F(WorkerTest, StopsTheBatchAtAFileThatCannotBeOpened) {
    const int bad = list.AddRow(MakeJobRow((dir / "missing.pdf").string(), "", 1, ""));
    addPdf("fine.pdf", 1);
    // A failed file still returns 0; only the cancelled batch returns 1. The second row keeps its
    // initial status and indicator because the worker stops before reaching it.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(list.GetText(bad, kColStatus), kStatusInitError);
    EXPECT_EQ(list.GetText(1, kColStatus), kStatusReady);
    EXPECT_EQ(list.GetText(1, kColIndicator), "0%");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, WorkerMessage::Kind::InitFailed);
    EXPECT_NE(messages[0].text.find("No such file"), std::string::npos) << messages[0].text;
    // nothing is created for a file that cannot be opened
    EXPECT_FALSE(fs::exists(dir / "out" / "missing"));
}

TEST_F(WorkerTest, EmptyPageListStillPackagesTheEmptyDocument) {
    // Page 5 lies outside a two-page file, so no page is converted and no share is reported, only
    // the final 100%.
    addPdf("doc.pdf", 2, ",5");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(list.GetText(0, kColStatus), kStatusSuccess);
    EXPECT_EQ(indicators[0], (std::vector<std::string>{"100%"}));
}

TEST_F(WorkerTest, CancelPackagesThePagesDoneAndLeavesTheRowAlone) {
    addPdf("long.pdf", 5);
    addPdf("next.pdf", 1);
    onChange = [this](int row, int column) {
        // 20% is page index 1 of 5, so the flag is raised from inside the worker's own row update,
        // with pages still to do.
        if (row == 0 && column == kColIndicator && list.GetText(0, kColIndicator) == "20%")
            batch.cancel = 1;
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(batch.idle.load(), 1);
    EXPECT_EQ(list.GetText(0, kColStatus), kStatusConverting);
    // The partial document's path travels in the message, not in the row, which also keeps its
    // converting status. The next file's folder is not created.
    EXPECT_EQ(list.GetText(0, kColFileDst), "");
    EXPECT_EQ(list.GetText(1, kColStatus), kStatusReady);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, WorkerMessage::Kind::Cancelled);
    EXPECT_TRUE(fs::is_regular_file(messages[0].output)) << messages[0].output;
    EXPECT_FALSE(fs::exists(dir / "out/next"));
}

TEST_F(WorkerTest, TargetOpenElsewhereIsASaveErrorWithTheWarningText) {
    addPdf("busy.pdf", 1);
    const fs::path result = dir / "out/busy/PdfTransResult";
    test::WriteFile(result / "busy.docx", "earlier result");
    // The lock file beside the target is what marks the document as open elsewhere.
    test::WriteFile(result / ".~lock.busy.docx#", "lock");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(list.GetText(0, kColStatus), kStatusSaveError);
    EXPECT_EQ(list.GetText(0, kColFileDst), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, WorkerMessage::Kind::SaveFailed);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_EQ(messages[0].text, (result / "busy.docx").string() +
                                    "\nCan't access,please check whether the file has opened "
                                    "yet!\nIf it is true,please close the file first");
    // The earlier document must survive the failed save, and no temporary archive may remain
    // beside it.
    EXPECT_EQ(test::ReadFile(result / "busy.docx"), "earlier result");
    EXPECT_FALSE(fs::exists(result / "tmp.zip"));
}

} // namespace
} // namespace quillmark
