/*
 * Converts one PDF into a .docx package. Init opens the document and prepares the package folder,
 * ConvertPage captures a page through the text and image devices and writes it into document.xml,
 * and Finish saves the remaining parts and packages them all. While one page is being written, a
 * thread can already capture the next with the same document and devices, which belong to that
 * thread until it is joined. A page that cannot be captured is replaced by a blank one, whereas a
 * reported write failure marks the document as damaged and makes Finish refuse it.
 */
#include "engine/ConverterSession.h"

#include "engine/EdgeLineScan.h"
#include "engine/PackageFinish.h"
#include "engine/PackageTemplates.h"
#include "engine/PageCaptureDevice.h"
#include "engine/PopplerRuntime.h"
#include "graphics/ImageOutputDev.h"
#include "text/TextOutputDev.h"
#include "writer/PageWriter.h"

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <goo/GooString.h>
#include <goo/gfile.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

namespace quillmark {

namespace {

// Why Poppler refused a document, in words for the user.
std::string openFailureCause(const PDFDoc &doc, const fs::path &pdfPath, bool passwordGiven) {
    switch (doc.getErrorCode()) {
    case errOpenFile: {
        std::ifstream probe(pdfPath, std::ios::binary);
        // The file is opened a second time only to learn the system's reason. errno is saved at
        // once because the folder test below may change it.
        const int cause = errno;
        if (fs::is_directory(pdfPath))
            return "cannot open the file: it is a folder";
        return std::string("cannot open the file: ") +
               (probe ? "unreadable" : std::strerror(cause));
    }
    case errEncrypted:
        return passwordGiven ? "the password is wrong"
                             : "the file is password-protected: give its password";
    case errBadCatalog:
    case errDamaged:
        return "the file is damaged or is not a PDF";
    default:
        return "Poppler cannot read the file (error " + std::to_string(doc.getErrorCode()) + ")";
    }
}

// The system's reason for the last failed write, for the end of a message.
std::string writeCause() {
    // Callers set errno to 0 before the step they report on; otherwise an older, unrelated error
    // could be named as the cause. With errno still 0 the message simply ends without a reason.
    return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
}

} // namespace

CConverterSession::CConverterSession() = default;

CConverterSession::~CConverterSession() {
    // The thread uses the document and both devices, so it must end before they are released;
    // destroying a std::thread that is still joinable would also terminate the program.
    if (readAhead_.joinable())
        readAhead_.join();
    document_.reset();
    imageDevice_.reset();
    textDevice_.reset();
    RemovePackageFolder(folders_.packageFolder);
}

int CConverterSession::fail(const std::string &cause) {
    lastError_ = cause;
    return kInitFailed;
}

int CConverterSession::Init(const fs::path &pdfPath, const std::string &outputFolder,
                            const std::string &password) {
    EnsurePopplerRuntime();
    pdfPath_ = pdfPath;
    lastError_.clear();

    password_ = password;
    TakePopplerDiagnostic();
    // The file stays open for the session: reopening the document reads the same file, even if
    // another one has taken its name meanwhile.
    pdfFile_ = GooFile::open(pdfPath.string());
    // A file that cannot be opened still yields a document object, one carrying errOpenFile, so
    // both kinds of failure go through the same check and openFailureCause.
    document_ =
        pdfFile_ ? openDocument()
                 : PDFDoc::ErrorPDFDoc(errOpenFile, std::make_unique<GooString>(pdfPath.string()));
    if (!document_->isOk())
        return fail(openFailureCause(*document_, pdfPath, !password_.empty()));
    const int pages = document_->getNumPages();
    // Poppler opens a file whose page tree is lost and counts no pages: an empty document made
    // of it would pass for a conversion.
    if (pages <= 0)
        return fail("the file has no pages (its page tree is missing or damaged)");

    folders_ = ComputePackageFolders(pdfPath, outputFolder);
    // A package folder left by a run that was killed would lend its pictures to this package.
    RemovePackageFolder(folders_.packageFolder);
    std::string folderError;
    if (!CreatePackageFolders(folders_, folderError))
        return fail(folderError);
    errno = 0;
    if (WritePackageTemplates(folders_.packageFolder) != 0)
        return fail("cannot write the package parts into " + folders_.packageFolder.string() +
                    writeCause());

    imageDevice_ = std::make_unique<ImageOutputDev>(folders_.imageFolder);
    if (!imageDevice_->isOk())
        return fail("cannot prepare the image capture");
    textDevice_ = std::make_unique<TextOutputDev>();
    if (!textDevice_->isOk())
        return fail("cannot prepare the text capture");
    deflater_ = std::make_unique<PartDeflater>(
        "word/document.xml", folders_.packageFolder / "document.xml.deflate", kPartDeflateLevel);
    // Installed before StartDocument, because finishDeflatedDocument accepts the compressed stream
    // only if it holds all the final bytes from the first one on. A failure reported here merely
    // gives up the stream, not the conversion.
    documentPart_.SetFinalBytesSink([this](std::string_view bytes, bool failed) {
        if (failed)
            deflater_->Abandon();
        else
            deflater_->Append(bytes);
    });
    errno = 0;
    if (!relationships_.Load(folders_.packageFolder / "word" / "_rels" / "document.xml.rels"))
        return fail("cannot read " + relationships_.Path().string() + writeCause());
    errno = 0;
    if (StartDocument(*this) != 0)
        return fail("cannot write " + DocumentXmlPath().string() + writeCause());
    errno = 0;
    if (!ExtendContentTypes(folders_.packageFolder) ||
        (layout_ == DocumentLayout::Exact && !TurnOffProofing(folders_.packageFolder)))
        return fail("cannot write the package parts into " + folders_.packageFolder.string() +
                    writeCause());

    // Set only after every step above has succeeded; until then ConvertPage and Finish return an
    // error instead of using devices that may not exist.
    initialised_ = true;
    pageCount_ = pages;
    return pages;
}

void CConverterSession::resetDevices() {
    pageRecords_.clear();
    pageGraphics_.clear();
    // A page being read ahead owns the devices until it is taken or dropped.
    if (readAhead_.joinable())
        return;
    if (imageDevice_)
        imageDevice_->resetPageGraphics();
    if (textDevice_)
        textDevice_->resetPageRecords();
}

// Each call builds a new PDFDoc over the same open file. The stream gets only a raw pointer, so
// pdfFile_ must outlive every document made here. An empty password is passed as none at all;
// otherwise the same one serves as both owner and user password.
std::unique_ptr<PDFDoc> CConverterSession::openDocument() const {
    std::optional<GooString> password;
    if (!password_.empty())
        password.emplace(password_);
    return std::make_unique<PDFDoc>(
        new FileStream(pdfFile_.get(), 0, false, pdfFile_->size(), Object(objNull)), password,
        password);
}

// Replaces document_ with a newly opened copy on every kPagesPerOpening-th call; the calls between
// only count. It must not run while the read-ahead thread is using document_, so ConvertPage calls
// it after takeReadAhead has joined the old thread and before startReadAhead launches the next.
void CConverterSession::refreshDocument() {
    if (++pagesSinceOpening_ < kPagesPerOpening)
        return;
    pagesSinceOpening_ = 0;
    TakePopplerDiagnostic();
    std::unique_ptr<PDFDoc> fresh = openDocument();
    // A copy that fails to open or counts a different number of pages is discarded and the old
    // document stays in use. The counter is already back at 0, so the next attempt comes a full
    // round later.
    if (fresh->isOk() && fresh->getNumPages() == pageCount_)
        document_ = std::move(fresh);
}

// All the shared fields are set before the thread starts, and its results are read only after the
// join, which is what orders the accesses without a lock. The image counter is saved so that
// dropReadAhead can take back the numbers used by an unwanted page.
void CConverterSession::startReadAhead(int pageNumber) {
    readAheadPage_ = pageNumber;
    imageCounterBeforeReadAhead_ = imageDevice_->imageCounter();
    readAheadRendered_ = false;
    readAheadError_ = nullptr;
    readAhead_ = std::thread([this, pageNumber] {
        try {
            TakePopplerDiagnostic();
            readAheadRendered_ = CapturePage(*document_, pageNumber, *textDevice_, *imageDevice_);
        } catch (...) {
            // An exception leaving a thread function would terminate the program, so it is stored
            // here and thrown again by takeReadAhead on the caller's thread.
            readAheadError_ = std::current_exception();
        }
    });
}

// Returns false when the caller has to capture the page itself: either nothing was read ahead, or
// it was another page. With page 5 read ahead and page 7 wanted, page 5 is joined and dropped, and
// ConvertPage captures page 7 directly.
bool CConverterSession::takeReadAhead(int pageNumber, bool &rendered) {
    if (!readAhead_.joinable())
        return false;
    readAhead_.join();
    if (readAheadPage_ != pageNumber) {
        dropReadAhead();
        return false;
    }
    readAheadPage_ = 0;
    rendered = readAheadRendered_;
    // Rethrown inside ConvertPage's try block, so a failure in the thread is reported just like
    // one in a direct capture. The exchange empties the field first, so the same exception cannot
    // surface again for a later page.
    if (readAheadError_)
        std::rethrow_exception(std::exchange(readAheadError_, nullptr));
    return true;
}

void CConverterSession::dropReadAhead() {
    // takeReadAhead may already have joined the thread, so a page number other than 0 also counts
    // as a pending page. With neither, the function returns at once: the saved counter would be
    // stale, and before a successful Init there may be no image device.
    if (readAhead_.joinable())
        readAhead_.join();
    else if (readAheadPage_ == 0)
        return;
    readAheadPage_ = 0;
    readAheadError_ = nullptr;
    imageDevice_->setImageCounter(imageCounterBeforeReadAhead_);
    resetDevices();
}

void CConverterSession::takeUnreadPageSize() {
    const double width = document_->getPageCropWidth(currentPage_);
    const double height = document_->getPageCropHeight(currentPage_);
    // Written as a negation so that NaN is rejected too. The page size then stays as it was last
    // set.
    if (!(width > 0 && height > 0))
        return;
    // The crop box is measured before rotation. A 612 by 792 page turned by 90 or 270 degrees
    // becomes 792 by 612, while 180 degrees changes nothing.
    const bool turned = document_->getPageRotate(currentPage_) % 180 != 0;
    pageWidth_ = turned ? height : width;
    pageHeight_ = turned ? width : height;
}

// Writes the current page with empty record and graphics lists, so that it keeps its place in the
// document. The caller's code is returned even when this works, since the content is lost; only a
// failed write replaces it with kPageWriterFailed and marks the document as damaged.
int CConverterSession::keepPageBlank(int code, const std::string &cause) {
    pageRecords_.clear();
    pageGraphics_.clear();
    try {
        takeUnreadPageSize();
        errno = 0;
        if (WritePage(*this) != 0) {
            documentDamaged_ = "page " + std::to_string(currentPage_) +
                               " could not be written into " + DocumentXmlPath().string() +
                               writeCause();
            lastError_ = documentDamaged_;
            return kPageWriterFailed;
        }
    } catch (const std::exception &) {
        lastError_ = cause;
        return code;
    }
    lastError_ = cause + "; it is left blank";
    return code;
}

// nextPage is the page to capture in the background while this one is written, and 0 means none. A
// wrong forecast costs only time, because takeReadAhead drops a page that was not asked for.
int CConverterSession::ConvertPage(int pageNumber, int nextPage) {
    if (!initialised_) {
        lastError_ = "the document is not open";
        return kPageOtherError;
    }
    currentPage_ = clampPage(pageNumber);
    pageWarning_.clear();
    const std::string page = "page " + std::to_string(currentPage_);
    if (layout_ == DocumentLayout::Flow && !edgesScanned_) {
        // Running titles must be known before the first page is written; no page is being read
        // ahead yet.
        edgesScanned_ = true;
        try {
            // edgesScanned_ is already set, so a scan that throws is not tried again on later
            // pages.
            headerFooter_.SetItems(
                FindRunningText(ScanEdgeLines(*document_, firstPage_, lastPage_)), firstPage_);
            headerFooter_.Register(relationships_);
        } catch (const std::exception &) {
            headerFooter_.SetItems({}, firstPage_); // the pages keep their running text
        }
    }
    // Until the page is handed to the writer, a failure leaves a blank page in its place.
    bool writing = false;
    const auto failed = [&](int code, const std::string &cause) {
        resetDevices();
        if (writing) {
            lastError_ = cause;
            return code;
        }
        return keepPageBlank(code, cause);
    };
    try {
        bool rendered = false;
        if (!takeReadAhead(currentPage_, rendered)) {
            refreshDocument();
            TakePopplerDiagnostic();
            rendered = CapturePage(*document_, currentPage_, *textDevice_, *imageDevice_);
        }
        if (!rendered)
            return failed(kPageOtherError, page + " cannot be read");
        // The writer takes the page over; the devices are free for the next one.
        pageRecords_.swap(textDevice_->records());
        pageGraphics_.swap(imageDevice_->graphics());
        // Kept in the session, because the warning is put together after the read-ahead thread may
        // have taken over the device.
        pageUntoldFonts_ = textDevice_->untoldFonts();
        if (textDevice_->pageWidth() > 0 && textDevice_->pageHeight() > 0) {
            pageWidth_ = textDevice_->pageWidth();
            pageHeight_ = textDevice_->pageHeight();
        }
        // The swaps left the session's former lists in the devices, so these are emptied before
        // the next capture starts. Everything needed from the devices must be read above this
        // point.
        textDevice_->resetPageRecords();
        imageDevice_->resetPageGraphics();
        if (nextPage > 0 && clampPage(nextPage) > 0) {
            refreshDocument();
            startReadAhead(clampPage(nextPage));
        }
        writing = true;
        errno = 0;
        if (WritePage(*this) != 0) {
            // document.xml may now end in half a page: packaging it would pass a damaged
            // document off as a result.
            documentDamaged_ =
                page + " could not be written into " + DocumentXmlPath().string() + writeCause();
            resetDevices();
            lastError_ = documentDamaged_;
            return kPageWriterFailed;
        }
        resetDevices();
        if (!pageUntoldFonts_.empty()) {
            std::string fonts;
            for (const std::string &font : pageUntoldFonts_)
                fonts += (fonts.empty() ? "" : ", ") + font;
            pageWarning_ = page + ": the text of font " + fonts +
                           " could not be recovered (the font tells no characters); its glyphs "
                           "are kept as drawings";
        }
        return kPageOk;
    } catch (const std::bad_alloc &) {
        // The specific handlers stand before the one for std::exception, their common base, which
        // would otherwise catch these errors first.
        return failed(kPageOutOfMemory, "out of memory on " + page);
    } catch (const fs::filesystem_error &e) {
        return failed(kPageFileError, "file error on " + page + ": " + e.what());
    } catch (const std::exception &e) {
        return failed(kPageOtherError, page + " failed: " + e.what());
    }
}

// Completes the stream of document.xml with the part's open end, as it stands on disk. False
// when there is no usable stream: the package is then deflated from the files alone.
bool CConverterSession::finishDeflatedDocument(DeflatedPart &part) {
    if (!deflater_ || deflater_->Abandoned())
        return false;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(DocumentXmlPath(), ec);
    const std::uintmax_t final = documentPart_.FinalSize();
    // The stream must cover exactly the final bytes. With 1000 bytes on disk of which 900 are
    // final, the deflater must hold 900; the last 100 are read from offset 900 and appended, and
    // the finished part must then count 1000.
    if (ec || size < final || deflater_->Size() != final)
        return false;
    std::ifstream file(DocumentXmlPath(), std::ios::binary);
    std::string rest(static_cast<std::size_t>(size - final), '\0');
    file.seekg(static_cast<std::streamoff>(final));
    if (!file.read(rest.data(), static_cast<std::streamsize>(rest.size())))
        return false;
    deflater_->Append(rest);
    return deflater_->Finish(part) && part.size == size;
}

fs::path CConverterSession::Finish() {
    // Comes first because no capture may still be running while the package is put together. It
    // does nothing when no page is pending.
    dropReadAhead();
    finishWarning_.clear();
    if (!initialised_) {
        lastError_ = "the document is not open";
        return {};
    }
    if (!documentDamaged_.empty()) {
        lastError_ = documentDamaged_;
        return {};
    }
    errno = 0;
    // The relationships, the font table and the header and footer parts are saved only now, after
    // the last page. If one of them cannot be written, an empty path is returned and no package is
    // built.
    if (!relationships_.Save()) {
        lastError_ = "cannot write " + relationships_.Path().string() + writeCause();
        return {};
    }
    errno = 0;
    const fs::path fontTablePath = folders_.packageFolder / "word" / "fontTable.xml";
    if (!fontTable_.Save(fontTablePath)) {
        lastError_ = "cannot write " + fontTablePath.string() + writeCause();
        return {};
    }
    errno = 0;
    if (!headerFooter_.Save(folders_.packageFolder)) {
        lastError_ = "cannot write the header and footer parts into " +
                     folders_.packageFolder.string() + writeCause();
        return {};
    }
    std::vector<DeflatedPart> deflated;
    DeflatedPart document;
    if (finishDeflatedDocument(document))
        deflated.push_back(document);
    else
        deflater_.reset(); // its file must not end up in the package
    FinishResult result = FinishPackage(folders_, deflated);
    // Released only after FinishPackage, which may still need the deflater's file for the parts
    // listed in deflated.
    deflater_.reset();
    if (!result.warning.empty()) {
        finishWarning_ = result.warning;
        lastError_ = "the target " +
                     (folders_.resultFolder / (folders_.baseName + ".docx")).string() +
                     " is open in another program";
    } else if (!result.error.empty()) {
        lastError_ = result.error;
    }
    return result.docx;
}

} // namespace quillmark
