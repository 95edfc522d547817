/*
 * Works through the job list row by row and converts each file in a session of its own. For each
 * row it opens the file, works out the pages, converts them in order and finishes the document,
 * writing status and progress into the list and sending problems to the message sink. Cancelling
 * is cooperative: the flag in the batch state is read before each file and each page, so a page
 * under way is completed first. The result is 2 without a list, 1 after a cancel and 0 otherwise,
 * even if files failed.
 */
#include "jobs/ConversionWorker.h"

#include "engine/ConverterSession.h"
#include "jobs/JobList.h"
#include "jobs/PageRange.h"

#include <cstdio>

namespace quillmark {

std::string ProgressText(int j, int count) {
    // `j` counts from zero. The last page shows 99% because the worker sets 100% only after the
    // document is finished; a single-page job thus starts at 99%. Page 2 of 3 shows 33%.
    if (j == count - 1)
        return "99%";
    // The share in double precision, truncated: page 30 of 100 shows 28%, as users saw it.
    const int percent = static_cast<int>(static_cast<double>(j) / count * 100);
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

namespace {

// The list stays empty for a document without pages, and the caller has to cope with that.
PageList buildPageList(const std::string &rangeText, int pageCount) {
    PageList pages;
    if (rangeText == kAllPages) {
        for (int page = 1; page <= pageCount; ++page)
            pages.push_back(page);
    } else {
        ParseRange(rangeText, pages, pageCount);
    }
    return pages;
}

void report(const WorkerMessageSink &sink, WorkerMessage message) {
    if (sink)
        sink(message);
}

} // namespace

int RunConversionWorker(JobList *list, BatchState &batch, const WorkerMessageSink &onMessage) {
    if (!list)
        return 2;
    // Stays 0 during the run and is set back to 1 on each later return, before a cancel is
    // reported. A missing list returns earlier and leaves it alone.
    batch.idle = 0;
    // Read once, so rows added during the run are not converted.
    const int rows = list->RowCount();
    for (int i = 0; i < rows; ++i) {
        // A cancel that arrives between two files must not start (and package empty) the next.
        if (batch.cancel.load() == 1) {
            batch.idle = 1;
            report(onMessage,
                   {WorkerMessage::Kind::Cancelled, i, list->GetText(i, kColFile), "", "", ""});
            return 1;
        }
        list->SetText(i, kColStatus, kStatusConverting);
        const std::string file = list->GetText(i, kColFile);
        const std::string range = list->GetText(i, kColPageRange);
        const std::string password = list->GetText(i, kColPassword);

        CConverterSession session;
        // Any format other than the flowing one gets the exact layout.
        session.SetLayout(list->GetText(i, kColFormat) == kFormatDocxFlowing
                              ? DocumentLayout::Flow
                              : DocumentLayout::Exact);
        const int pageCount = session.Init(file, batch.outputFolder, password);
        // Only a negative count is a failure, and it ends the batch: later rows are not tried. A
        // count of zero goes on to Finish without converting a page.
        if (pageCount < 0) {
            list->SetText(i, kColStatus, kStatusInitError);
            report(onMessage,
                   {WorkerMessage::Kind::InitFailed, i, file, "", session.LastError(), ""});
            break;
        }

        const PageList pages = buildPageList(range, pageCount);
        if (range != kAllPages) {
            const std::string warning = RangeWarning(range, pages, pageCount);
            if (!warning.empty())
                report(onMessage, {WorkerMessage::Kind::RangeWarning, i, file, "", warning, ""});
        }
        // These are the first and last entries in list order, not the smallest and largest; an
        // entry below 1 is passed as 1.
        if (!pages.empty()) {
            session.SetFirstPage(pages.front() > 0 ? pages.front() : 1);
            session.SetLastPage(pages.back() > 0 ? pages.back() : 1);
        }
        const int count = static_cast<int>(pages.size());
        for (int j = 0; j < count; ++j) {
            if (batch.cancel.load() == 1) {
                // Finishing here packages the pages converted so far; the message carries the
                // resulting path, or the error if there is none.
                const fs::path docx = session.Finish();
                batch.idle = 1;
                report(onMessage, {WorkerMessage::Kind::Cancelled, i, file, "",
                                   docx.empty() ? session.LastError() : "", docx.string()});
                return 1;
            }
            list->SetText(i, kColIndicator, ProgressText(j, count));
            const auto pageAt = [&](int k) {
                return pages[static_cast<std::size_t>(k)] > 0 ? pages[static_cast<std::size_t>(k)]
                                                              : 1;
            };
            // The page that follows in the list, or 0 after the last: for pages 3, 4, 7 the calls
            // are (3, 4), (4, 7) and (7, 0).
            const int next = j + 1 < count ? pageAt(j + 1) : 0;
            // A failed page is reported and the loop goes on, so one bad page does not cost the
            // rest.
            if (session.ConvertPage(pageAt(j), next) != kPageOk)
                report(onMessage,
                       {WorkerMessage::Kind::PageFailed, i, file, "", session.LastError(), ""});
            else if (!session.PageWarning().empty())
                report(onMessage,
                       {WorkerMessage::Kind::PageWarning, i, file, "", session.PageWarning(), ""});
        }

        const fs::path docx = session.Finish();
        // Set whether or not saving worked; the status column tells the two apart.
        list->SetText(i, kColIndicator, "100%");
        if (docx.empty()) {
            list->SetText(i, kColStatus, kStatusSaveError);
            // A finish warning takes precedence over the last error and adds the title "Warning".
            report(onMessage,
                   {WorkerMessage::Kind::SaveFailed, i, file,
                    session.FinishWarning().empty() ? "" : "Warning",
                    session.FinishWarning().empty() ? session.LastError() : session.FinishWarning(),
                    ""});
        } else {
            list->SetText(i, kColStatus, kStatusSuccess);
            list->SetText(i, kColFileDst, docx.string());
        }
    }
    batch.idle = 1;
    return 0;
}

} // namespace quillmark
