#include "engine/PopplerRuntime.h"
#include "jobs/ConversionWorker.h"
#include "jobs/FileProbe.h"
#include "jobs/JobList.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quillmark {
namespace {

// Files added while a batch runs are probed on the adding thread (Poppler opens them and counts
// their pages) while the worker converts with Poppler on its own. Run under ThreadSanitizer or
// helgrind, this is where a shared decoder state would show up as a race.
TEST(ProbeDuringBatchTest, FilesAddedWhileTheWorkerConvertsAreProbedAndKeptOutOfTheBatch) {
    test::TempFolder dir;
    std::vector<std::string> pages;
    for (int i = 0; i < 6; ++i)
        pages.push_back("BT /F1 12 Tf 72 700 Td (page " + std::to_string(i + 1) +
                        ") Tj ET 1 0 0 RG 72 72 m 300 300 l S");
    test::WriteFile(dir / "long.pdf", test::MakePdf(pages));
    for (int i = 0; i < 8; ++i)
        test::WriteFile(dir / ("added" + std::to_string(i) + ".pdf"),
                        test::MakePdf(std::vector<std::string>(static_cast<std::size_t>(i % 3 + 1),
                                                               "BT /F1 9 Tf 72 72 Td (x) Tj ET")));
    const std::string encrypted =
        test::CorpusFile("extra/libreoffice-writer-password.pdf").string();

    // As in the desktop program: the runtime is set up and the first file probed on the adding
    // thread before any batch starts.
    EnsurePopplerRuntime();
    const FileProbe first = ProbeFile((dir / "long.pdf").string(), "");
    ASSERT_EQ(first.pageCount, 6) << first.error;
    JobList list;
    list.AddRow(MakeJobRow((dir / "long.pdf").string(), first.sizeText, first.pageCount, ""));
    BatchState batch;
    batch.outputFolder = (dir / "out").string();
    std::thread worker([&] { RunConversionWorker(&list, batch, {}); });
    // The batch takes its row count when it starts: add rows only after that.
    while (list.GetText(0, kColStatus) == kStatusReady)
        std::this_thread::yield();

    // The adding thread probes files as the desktop program does when they are dropped.
    int added = 0;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 8; ++i) {
            const std::string path = (dir / ("added" + std::to_string(i) + ".pdf")).string();
            const FileProbe probe = ProbeFile(path, "");
            ASSERT_EQ(probe.result, FileProbe::Result::Ok) << path << ": " << probe.error;
            EXPECT_EQ(probe.pageCount, i % 3 + 1);
            if (round == 0) {
                list.AddRow(MakeJobRow(path, probe.sizeText, probe.pageCount, ""));
                ++added;
            }
            EXPECT_EQ(ProbeFile(encrypted, "").result, FileProbe::Result::NeedsPassword);
        }
    worker.join();

    EXPECT_EQ(list.GetText(0, kColStatus), kStatusSuccess) << list.GetText(0, kColStatus);
    ASSERT_EQ(list.RowCount(), 1 + added);
    // Rows added after the batch began are not part of it.
    for (int row = 1; row < list.RowCount(); ++row)
        EXPECT_EQ(list.GetText(row, kColStatus), kStatusReady);
}

} // namespace
} // namespace quillmark
