#include "cli/BatchScheduler.h"
#include "cli/OrderedOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quillmark {
namespace {

TEST(BatchSchedulerTest, StartsFilesInInputOrderAndHoldsBackABusyWorkFolder) {
    // Files 0 and 2 write into the same work folder.
    BatchScheduler scheduler({"out/a", "out/b", "out/a", "out/c"});
    EXPECT_EQ(scheduler.Next(), 0);
    EXPECT_EQ(scheduler.Next(), 1);
    EXPECT_EQ(scheduler.Next(), 3); // 2 waits for 0
    EXPECT_FALSE(scheduler.Started(2));

    std::atomic<int> late{-2};
    std::thread waiter([&] { late = scheduler.Next(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(late.load(), -2); // still blocked: nothing can start
    scheduler.Done(0, false);
    waiter.join();
    EXPECT_EQ(late.load(), 2);

    for (int i : {1, 2, 3})
        scheduler.Done(i, false);
    EXPECT_EQ(scheduler.Next(), -1);
}

TEST(BatchSchedulerTest, HeaviestFirstButAFoldersFilesInInputOrder) {
    // File 2 is the heaviest but shares its folder with file 0, which must go before it.
    BatchScheduler scheduler({"a", "b", "a", "c"}, {1, 5, 9, 5});
    EXPECT_EQ(scheduler.Next(), 1); // weight 5, before file 3 of the same weight
    EXPECT_EQ(scheduler.Next(), 3);
    EXPECT_EQ(scheduler.Next(), 0);
    EXPECT_FALSE(scheduler.Started(2));
    scheduler.Done(0, false);
    EXPECT_EQ(scheduler.Next(), 2);
}

TEST(BatchSchedulerTest, AFailedFileStopsWhatHasNotStarted) {
    BatchScheduler scheduler({"a", "a", "b"});
    EXPECT_EQ(scheduler.Next(), 0);
    EXPECT_EQ(scheduler.Next(), 2);

    std::atomic<int> blocked{-2};
    std::thread waiter([&] { blocked = scheduler.Next(); });
    scheduler.Done(0, /*stopBatch=*/true); // file 1 must not start now
    waiter.join();
    EXPECT_EQ(blocked.load(), -1);
    EXPECT_FALSE(scheduler.Started(1));
    EXPECT_TRUE(scheduler.Started(2));

    BatchScheduler stopped({"x"});
    stopped.Stop();
    EXPECT_EQ(stopped.Next(), -1);
}

TEST(OrderedOutputTest, PrintsInInputOrderWhateverTheOrderOfFinishing) {
    std::vector<std::string> printed;
    OrderedOutput output(4, [&](const std::string &line) { printed.push_back(line); });
    output.Settle(2, "c.docx");
    output.Settle(1, ""); // no result for this file
    EXPECT_TRUE(printed.empty());
    output.Settle(0, "a.docx");
    EXPECT_EQ(printed, (std::vector<std::string>{"a.docx", "c.docx"}));
    output.Settle(0, "again.docx"); // settled once only
    output.Settle(3, "d.docx");
    EXPECT_EQ(printed, (std::vector<std::string>{"a.docx", "c.docx", "d.docx"}));
}

} // namespace
} // namespace quillmark
