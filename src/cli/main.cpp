// quillmark-cli: converts PDF files to .docx through the same job list and worker as the
// desktop program.
#include "cli/CommandLine.h"
#include "jobs/ConversionWorker.h"
#include "jobs/FileProbe.h"
#include "jobs/JobList.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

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

// Progress line on standard error, redrawn in place.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}

    void show(const std::string &text) {
        if (!enabled_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        std::fprintf(stderr, "\r\033[K%s", text.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    void clear() {
        if (!enabled_)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (shown_)
            std::fprintf(stderr, "\r\033[K");
        shown_ = false;
    }

private:
    bool enabled_;
    bool shown_ = false;
    std::mutex mutex_;
};

} // namespace

int main(int argc, char **argv) {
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

    int failures = 0;
    JobList list;
    for (const std::string &file : cmd.files) {
        const FileProbe probe = ProbeFile(file, cmd.password);
        if (probe.result != FileProbe::Result::Ok) {
            std::cerr << "quillmark-cli: " << file << ": " << probe.error;
            if (probe.result == FileProbe::Result::NeedsPassword)
                std::cerr << " (use --password)";
            std::cerr << "\n";
            ++failures;
            continue;
        }
        JobRow row = MakeJobRow(file, probe.sizeText, probe.pageCount,
                                probe.encrypted ? cmd.password : std::string());
        if (!cmd.pages.empty())
            row[kColPageRange] = cmd.pages;
        list.AddRow(row);
    }

    BatchState batch;
    batch.outputFolder = cmd.outputFolder;
    installInterruptHandler(batch.cancel);

    ProgressLine progress(isatty(STDERR_FILENO) == 1);
    list.SetChangeListener([&list, &progress](int row, int column) {
        if (column == kColIndicator) {
            progress.show(list.GetText(row, kColFileName) + "  " +
                          list.GetText(row, kColIndicator));
        } else if (column == kColFileDst) {
            progress.clear();
            std::cout << list.GetText(row, kColFileDst) << std::endl;
        }
    });

    bool cancelled = false;
    auto onMessage = [&](const WorkerMessage &message) {
        progress.clear();
        std::string text;
        switch (message.kind) {
        case WorkerMessage::Kind::InitFailed:
            text = message.file + ": " + message.text;
            break;
        case WorkerMessage::Kind::PageFailed:
            text = message.file + ": warning: " + message.text;
            break;
        case WorkerMessage::Kind::SaveFailed:
            text = message.file + ": no .docx written: " +
                   (message.caption.empty() ? message.text : message.caption + ": " + message.text);
            break;
        case WorkerMessage::Kind::Cancelled:
            cancelled = true;
            text = message.output.empty()
                       ? message.file + ": interrupted"
                       : message.file + ": interrupted; pages done so far are in " + message.output;
            if (!message.output.empty())
                std::cout << message.output << std::endl;
            break;
        }
        std::cerr << "quillmark-cli: " << text << std::endl;
    };

    int workerResult = 0;
    if (list.RowCount() > 0) {
        batch.idle = 0;
        std::thread worker([&] { workerResult = RunConversionWorker(&list, batch, onMessage); });
        worker.join();
    }
    progress.clear();

    for (int row = 0; row < list.RowCount(); ++row) {
        const std::string status = list.GetText(row, kColStatus);
        if (status != kStatusSuccess) {
            ++failures;
            if (status == kStatusReady && !cancelled)
                std::cerr << "quillmark-cli: " << list.GetText(row, kColFile)
                          << ": not converted: the batch stopped at an earlier file\n";
        }
    }
    (void)workerResult;
    if (cancelled)
        return 130;
    return failures == 0 ? 0 : 1;
}
