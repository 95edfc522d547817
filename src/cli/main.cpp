// quillmark-cli: converts PDF files to .docx through the same job list and worker as the
// desktop program.
#include "cli/BatchScheduler.h"
#include "cli/CommandLine.h"
#include "cli/JsonResult.h"
#include "cli/OrderedOutput.h"
#include "engine/HeapTuning.h"
#include "engine/PackageFolders.h"
#include "engine/PopplerRuntime.h"
#include "jobs/ConversionWorker.h"
#include "jobs/FileProbe.h"
#include "jobs/JobList.h"
#include "jobs/PageRange.h"

#include <QCoreApplication>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "0.0.0"
#endif

using namespace quillmark;

namespace {

std::atomic<int> *gCancelFlag = nullptr;

extern "C" void onInterrupt(int) {
    // Stop after the current page; the file is packaged with the pages done so far.
    if (gCancelFlag)
        gCancelFlag->store(1);
}

void installInterruptHandler(std::atomic<int> &cancel) {
    gCancelFlag = &cancel;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Progress on standard error, one line redrawn in place: every file under way with its
// percentage, cut to the terminal's width so that the line never wraps.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}

    void set(int file, const std::string &text) {
        if (!enabled_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        active_[file] = text;
        draw();
    }
    void remove(int file) {
        if (!enabled_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        active_.erase(file);
        draw();
    }
    // Runs `write` (which prints whole lines) with the progress line out of the way.
    template <typename Write> void around(Write write) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (enabled_ && shown_)
            std::fprintf(stderr, "\r\033[K");
        shown_ = false;
        write();
        if (enabled_)
            draw();
    }
    void clear() {
        if (!enabled_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        active_.clear();
        draw();
    }

private:
    void draw() {
        std::string line;
        for (const auto &[file, text] : active_)
            line += (line.empty() ? "" : "  |  ") + text;
        struct winsize size {};
        const std::size_t width =
            ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col : 80;
        if (line.size() >= width)
            line.resize(width - 1);
        if (line.empty() && !shown_)
            return;
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        shown_ = !line.empty();
    }

    bool enabled_;
    bool shown_ = false;
    std::map<int, std::string> active_; // by input position
    std::mutex mutex_;
};

std::string workFolderKey(const std::string &file, const std::string &outputFolder) {
    std::error_code ec;
    fs::path folder = ComputePackageFolders(file, outputFolder).workFolder;
    fs::path absolute = fs::absolute(folder, ec);
    return (ec ? folder : absolute).lexically_normal().string();
}

} // namespace

int main(int argc, char **argv) {
    quillmark::KeepHeapSlackBetweenPages();
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cmd = ParseCommandLine(args);
    switch (cmd.action) {
    case CommandLine::Action::Help:
        std::cout << UsageText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << "quillmark-cli " << QUILLMARK_VERSION << "\n";
        return 0;
    case CommandLine::Action::Error:
        std::cerr << "quillmark-cli: " << cmd.error << "\n"
                  << "Try 'quillmark-cli --help'.\n";
        return 2;
    case CommandLine::Action::Convert:
        break;
    }
    if (!cmd.passwordGiven) {
        if (const char *env = std::getenv("QUILLMARK_PASSWORD"))
            cmd.password = env;
    }

    // Poppler's process-wide state must exist before several conversions start at once.
    EnsurePopplerRuntime();
    // Qt loads its image format plugins on first use; without an application object they are
    // owned by the worker thread that ended, and tearing them down at exit corrupted the heap.
    QCoreApplication qt(argc, argv);
    // Qt adopts the user's locale; numbers written into XML must keep the decimal point.
    std::setlocale(LC_NUMERIC, "C");

    ProgressLine progress(!cmd.quiet && isatty(STDERR_FILENO) == 1);
    // One line per input file: the .docx path (nothing when none came out) or, for scripts,
    // a JSON object for every file whatever became of it.
    OrderedOutput output(cmd.files.size(), [&progress](const std::string &line) {
        progress.around([&line] { std::cout << line << std::endl; });
    });
    auto settle = [&cmd, &output](std::size_t file, FileResult result) {
        result.layout = cmd.layout;
        output.Settle(file, cmd.json ? FileResultJson(result) : result.output.value_or(""));
    };

    int failures = 0;
    std::vector<JobRow> rows;
    std::vector<std::size_t> inputIndex; // row -> position on the command line
    for (std::size_t f = 0; f < cmd.files.size(); ++f) {
        const std::string &file = cmd.files[f];
        const FileProbe probe = ProbeFile(file, cmd.password);
        if (probe.result != FileProbe::Result::Ok) {
            std::string error = probe.error;
            if (probe.result == FileProbe::Result::NeedsPassword)
                error += " (use --password)";
            std::cerr << "quillmark-cli: " << file << ": " << error << "\n";
            settle(f, {file, std::nullopt, 0, kStatusInitError, 0, error});
            ++failures;
            continue;
        }
        JobRow row = MakeJobRow(file, probe.sizeText, probe.pageCount,
                                probe.encrypted ? cmd.password : std::string());
        if (!cmd.pages.empty())
            row[kColPageRange] = cmd.pages;
        if (cmd.layout == "flow")
            row[kColFormat] = kFormatDocxFlowing;
        rows.push_back(row);
        inputIndex.push_back(f);
    }

    BatchState batch;
    batch.outputFolder = cmd.outputFolder;
    installInterruptHandler(batch.cancel);
    std::vector<std::string> folders;
    std::vector<long> weights; // pages to convert, so that the longest files start first
    for (const JobRow &row : rows) {
        folders.push_back(workFolderKey(row[kColFile], cmd.outputFolder));
        const int pageCount = std::atoi(row[kColPageCount].c_str());
        PageList pages;
        if (row[kColPageRange] != kAllPages)
            ParseRange(row[kColPageRange], pages, pageCount);
        weights.push_back(row[kColPageRange] == kAllPages ? pageCount
                                                          : static_cast<long>(pages.size()));
    }
    BatchScheduler scheduler(folders, cmd.jobs > 1 ? weights : std::vector<long>{});

    // What the worker told about one file, beyond what its row holds.
    struct FileReport {
        std::string cancelOutput;
        std::string error;
        int pagesStarted = 0;
        int pagesFailed = 0;
    };
    std::atomic<bool> cancelled{false};
    auto messageSink = [&progress, &cancelled](FileReport *report) {
        return [&progress, &cancelled, report](const WorkerMessage &message) {
            std::string text;
            switch (message.kind) {
            case WorkerMessage::Kind::InitFailed:
                report->error = message.text;
                break;
            case WorkerMessage::Kind::PageFailed:
                ++report->pagesFailed;
                text = "warning: " + message.text;
                break;
            case WorkerMessage::Kind::RangeWarning:
            case WorkerMessage::Kind::PageWarning:
                text = "warning: " + message.text;
                break;
            case WorkerMessage::Kind::SaveFailed:
                report->error = "no .docx written: " +
                                (message.caption.empty() ? message.text
                                                         : message.caption + ": " + message.text);
                break;
            case WorkerMessage::Kind::Cancelled:
                cancelled = true;
                report->cancelOutput = message.output;
                report->error = message.output.empty()
                                    ? "interrupted"
                                    : "interrupted; pages done so far are in " + message.output;
                break;
            }
            if (text.empty())
                text = report->error;
            progress.around([&message, &text] {
                std::cerr << "quillmark-cli: " << message.file << ": " << text << std::endl;
            });
        };
    };

    // Each file runs as a batch of its own, so the worker is the same as the desktop program's;
    // the scheduler decides which file goes next.
    std::vector<JobRow> results = rows;
    auto convertFiles = [&] {
        for (int i; (i = scheduler.Next()) >= 0;) {
            const auto index = static_cast<std::size_t>(i);
            if (batch.cancel.load() == 1) {
                cancelled = true;
                scheduler.Stop();
                scheduler.Done(i, true);
                settle(inputIndex[index],
                       {rows[index][kColFile], std::nullopt, 0, kStatusReady, 0, "interrupted"});
                continue;
            }
            JobList one;
            one.AddRow(rows[index]);
            FileReport report;
            // The worker writes the percentage before each page and "100%" once at the end.
            one.SetChangeListener([&one, &progress, &report, i](int, int column) {
                if (column != kColIndicator)
                    return;
                const std::string percent = one.GetText(0, kColIndicator);
                if (percent != "100%")
                    ++report.pagesStarted;
                progress.set(i, one.GetText(0, kColFileName) + "  " + percent);
            });
            const auto start = std::chrono::steady_clock::now();
            const int result = RunConversionWorker(&one, batch, messageSink(&report));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            progress.remove(i);
            results[index] = one.GetRow(0);
            const std::string &docx = results[index][kColFileDst];
            const std::string written = docx.empty() ? report.cancelOutput : docx;
            settle(inputIndex[index],
                   {rows[index][kColFile],
                    written.empty() ? std::nullopt : std::optional<std::string>(written),
                    report.pagesStarted - report.pagesFailed, results[index][kColStatus],
                    took.count(), report.error});
            if (result == 1)
                scheduler.Stop();
            scheduler.Done(i, results[index][kColStatus] == kStatusInitError);
        }
    };

    const int threads = std::min<int>(cmd.jobs, static_cast<int>(rows.size()));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(convertFiles);
    for (std::thread &worker : workers)
        worker.join();
    progress.clear();

    for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string &status = results[i][kColStatus];
        if (status != kStatusSuccess) {
            ++failures;
            const std::string why =
                cancelled ? "interrupted" : "not converted: the batch stopped at an earlier file";
            if (status == kStatusReady && !cancelled)
                std::cerr << "quillmark-cli: " << results[i][kColFile] << ": " << why << "\n";
            // Files never started settle here; the others already have (Settle keeps the first).
            settle(inputIndex[i], {results[i][kColFile], std::nullopt, 0, status, 0, why});
        }
    }
    if (cancelled)
        return 130;
    return failures == 0 ? 0 : 1;
}
