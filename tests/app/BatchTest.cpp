/*
 * Runs real conversions through the main window and checks rows, buttons, prompts and result files
 * during a batch and after it. The conversion works on its own thread and the tests on the GUI
 * thread, so WorkerGate stops the worker at a known point, the test acts on the window, and
 * Release lets the worker go on. batchDone then waits for the batch to end. Cell texts often need
 * a further wait, because changes made by the worker reach the table through the event queue.
 */
#include "MainWindowFixture.h"
#include "app/BatchRunner.h"
#include "app/DlgOption.h"
#include "app/DlgStatusBar.h"
#include "app/SkinListCtrl.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <filesystem>

namespace quillmark::test {
namespace {
namespace fs = std::filesystem;

constexpr int kWaitMs = 60000;

// Holds the worker when it writes its first percentage, until the test lets it go on.
class WorkerGate {
public:
    explicit WorkerGate(CJobTable *table) : table_(table) {
        table_->SetChangeObserver([this](int, int column) {
            // The observer runs on the thread that makes the change. The thread is tested before
            // held_ is touched, so a percentage written by the GUI thread neither blocks nor uses
            // up the one hold. Blocking the GUI thread would deadlock, as that thread has to call
            // Release. After the first hold, exchange returns true and later percentages pass
            // straight through.
            if (column == kColIndicator && QThread::currentThread() != qApp->thread() &&
                !held_.exchange(true)) {
                // Signals WaitHeld before going to sleep; in the other order the test would time
                // out waiting for a worker that is already held.
                entered_.release();
                release_.acquire();
            }
        });
    }
    // Release comes first so that a failed ASSERT leaving the scope early does not leave the
    // worker asleep. The observer is cleared because it captures this gate.
    ~WorkerGate() {
        Release();
        table_->SetChangeObserver({});
    }
    bool WaitHeld() { return entered_.tryAcquire(1, kWaitMs); }
    // May be called twice, by the test and again by the destructor; the flag lets only the first
    // call add a permit.
    void Release() {
        if (!released_.exchange(true))
            release_.release();
    }

private:
    CJobTable *table_;
    std::atomic<bool> held_{false};
    std::atomic<bool> released_{false};
    QSemaphore entered_;
    QSemaphore release_;
};

class BatchTest : public MainWindowTest {
protected:
    // The window already exists here, since the fixture's constructor builds it before SetUp runs.
    void SetUp() override {
        out = dir / "out";
        window->Option()->SetOutputFolder(QString::fromStdString(out.string()));
    }
    bool batchDone() {
        return WaitUntil(
            [this] { return window->Batch()->IsIdle() && window->Batch()->IsStopped(); }, kWaitMs);
    }
    // For example, docx("dropped") is out/dropped/PdfTransResult/dropped.docx, so each source has
    // a result folder of its own.
    fs::path docx(const std::string &base) const {
        return out / base / "PdfTransResult" / (base + ".docx");
    }

    fs::path out;
};

TEST_F(BatchTest, DroppedPdfConvertsToSuccessWithItsResultButtons) {
    const QString path = pdf("dropped.pdf", 2);
    ASSERT_TRUE(DropFiles(window.get(), {path}));
    ASSERT_EQ(rows(), 1);
    EXPECT_FALSE(window->Option()->Preview().isNull());

    window->StatusBar()->ConvertButton()->click();
    ASSERT_TRUE(batchDone());
    // Queued changes arrive after the worker returned.
    ASSERT_TRUE(WaitUntil([&] { return cell(0, kColStatus) == "Success!"; }));
    EXPECT_EQ(cell(0, kColIndicator), "100%");
    EXPECT_EQ(cell(0, kColFileDst), QString::fromStdString(docx("dropped").string()));
    EXPECT_TRUE(fs::exists(docx("dropped")));

    QString opened;
    bool revealed = false;
    QObject::connect(window->ListCtrl(), &CSkinListCtrl::openPathRequested,
                     [&](const QString &target, bool reveal) {
                         opened = target;
                         revealed = reveal;
                     });
    window->ListCtrl()->ClickPart(0, CSkinListCtrl::Part::FolderButton);
    // The signal carries the path of the result file itself, not of its folder; the reveal flag
    // marks the difference from opening it.
    EXPECT_EQ(opened, cell(0, kColFileDst));
    EXPECT_TRUE(revealed);
}

TEST_F(BatchTest, ConvertDuringABatchWarnsAndRowsCannotBeRemoved) {
    window->AddFiles({pdf("a.pdf", 2), pdf("b.pdf", 1)});
    {
        WorkerGate gate(window->Table());
        window->OnConvert();
        ASSERT_TRUE(gate.WaitHeld());

        // The worker is held at the gate, so the batch is certain to be still running when this
        // second request comes.
        window->OnConvert();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "warning");
        EXPECT_EQ(prompts.messages[0].text, "Files is converting,please wait...");

        EXPECT_FALSE(window->StatusBar()->RemoveButton()->isEnabled());
        EXPECT_FALSE(window->StatusBar()->CleanAllButton()->isEnabled());
        EXPECT_FALSE(window->ListCtrl()->RemoveEnabled());
        window->ListCtrl()->ClickPart(0, CSkinListCtrl::Part::RemoveButton);
        window->RemoveRow(1);
        window->RemoveAll();
        // The row button, RemoveRow and RemoveAll were each tried, and both rows must still be
        // there.
        EXPECT_EQ(rows(), 2);

        // Files added now are not part of the running batch.
        window->AddFiles({pdf("late.pdf")});
        EXPECT_EQ(rows(), 3);
        gate.Release();
        ASSERT_TRUE(batchDone());
    }
    // Row 1 is the last file of the batch. Row 0 is then checked without a wait, which relies on
    // its status change arriving earlier.
    ASSERT_TRUE(WaitUntil([&] { return cell(1, kColStatus) == "Success!"; }));
    EXPECT_EQ(cell(0, kColStatus), "Success!");
    EXPECT_EQ(cell(2, kColStatus), "Ready!");
    ASSERT_TRUE(WaitUntil([&] { return window->StatusBar()->RemoveButton()->isEnabled(); }));
    EXPECT_TRUE(window->ListCtrl()->RemoveEnabled());
}

TEST_F(BatchTest, ClosingDuringABatchCancelsPackagesThenCloses) {
    window->AddFiles({pdf("long.pdf", 3), pdf("never.pdf", 1)});
    window->show();
    bool closed = false;
    QObject::connect(window.get(), &CDlg_Main::closed, [&closed] { closed = true; });
    {
        WorkerGate gate(window->Table());
        window->OnConvert();
        ASSERT_TRUE(gate.WaitHeld());
        // No answers are scripted, so the fake prompt replies Ok. close() still returns false,
        // because the window stays until the worker has stopped; the closed signal comes later.
        EXPECT_FALSE(window->close());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Warning");
        EXPECT_EQ(prompts.messages[0].text,
                  "It's conveting now,Do you want to Exit now?\nClick ok to exit");
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Batch()->IsCancelled());
        // A second close request while waiting does not ask again.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(prompts.messages.size(), 1u);
        gate.Release();
        ASSERT_TRUE(WaitUntil([&] { return closed; }));
    }
    EXPECT_FALSE(window->isVisible());
    // The file being converted was packaged with the pages done; the next was never started.
    EXPECT_TRUE(fs::exists(docx("long")));
    // A cancelled file keeps this status even though its document was written.
    EXPECT_EQ(cell(0, kColStatus), "Converting");
    EXPECT_EQ(cell(1, kColStatus), "Ready!");
    EXPECT_FALSE(fs::exists(docx("never")));
}

TEST_F(BatchTest, ClosingDuringABatchAnsweredCancelLetsTheBatchGoOn) {
    window->AddFiles({pdf("go-on.pdf", 2)});
    window->show();
    // One scripted answer is enough: the close() at the end finds no batch running and must not
    // ask, so the message count stays at 1.
    prompts.answers = {CUserPrompts::Answer::Cancel};
    {
        WorkerGate gate(window->Table());
        window->OnConvert();
        ASSERT_TRUE(gate.WaitHeld());
        EXPECT_FALSE(window->close());
        EXPECT_FALSE(window->Batch()->IsCancelled());
        gate.Release();
        ASSERT_TRUE(batchDone());
    }
    ASSERT_TRUE(WaitUntil([&] { return cell(0, kColStatus) == "Success!"; }));
    EXPECT_TRUE(window->isVisible());
    // With no batch running, closing asks nothing.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(BatchTest, AFileThatCannotBeOpenedStopsTheBatchWithItsCause) {
    const QString broken = pdf("broken.pdf", 1);
    window->AddFiles({broken, pdf("after.pdf", 1)});
    // The file turns unreadable after it was added.
    fs::resize_file(broken.toStdString(), 0);
    window->OnConvert();
    ASSERT_TRUE(batchDone());
    ASSERT_TRUE(WaitUntil([&] { return cell(0, kColStatus) == "Init err!"; }));
    // An unchanged status and 0% on the second row show that the batch ended at the first failure
    // instead of skipping ahead.
    EXPECT_EQ(cell(1, kColStatus), "Ready!");
    EXPECT_EQ(cell(1, kColIndicator), "0%");
    EXPECT_TRUE(prompts.messages.empty()); // no message box for it
}

} // namespace
} // namespace quillmark::test
