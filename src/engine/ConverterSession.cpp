#include "engine/ConverterSession.h"

#include "engine/PackageFinish.h"
#include "engine/PackageTemplates.h"
#include "engine/PageRenderer.h"
#include "engine/PopplerRuntime.h"
#include "graphics/ImageOutputDev.h"
#include "text/TextOutputDev.h"
#include "writer/PageWriter.h"

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>

namespace quillmark {

namespace {

// Why Poppler refused a document, in words for the user.
std::string openFailureCause(const PDFDoc &doc, const fs::path &pdfPath, bool passwordGiven) {
    switch (doc.getErrorCode()) {
    case errOpenFile: {
        std::ifstream probe(pdfPath, std::ios::binary);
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

} // namespace

CConverterSession::CConverterSession() = default;

CConverterSession::~CConverterSession() {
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

    std::optional<GooString> pw;
    if (!password.empty())
        pw.emplace(password);
    TakePopplerDiagnostic();
    document_ = std::make_unique<PDFDoc>(std::make_unique<GooString>(pdfPath.string()), pw, pw);
    if (!document_->isOk())
        return fail(openFailureCause(*document_, pdfPath, pw.has_value()));
    xref_ = document_->getXRef();
    const int pages = document_->getNumPages();

    folders_ = ComputePackageFolders(pdfPath, outputFolder);
    std::string folderError;
    if (!CreatePackageFolders(folders_, folderError))
        return fail(folderError);
    if (WritePackageTemplates(folders_.packageFolder) != 0)
        return fail("cannot write the package parts into " + folders_.packageFolder.string());

    imageDevice_ = std::make_unique<ImageOutputDev>(folders_.imageFolder);
    if (!imageDevice_->isOk())
        return fail("cannot prepare the image capture");
    textDevice_ = std::make_unique<TextOutputDev>();
    if (!textDevice_->isOk())
        return fail("cannot prepare the text capture");
    if (StartDocument(*this) != 0)
        return fail("cannot write " + DocumentXmlPath().string());
    ExtendContentTypes(folders_.packageFolder);

    initialised_ = true;
    pageCount_ = pages;
    return pages;
}

void CConverterSession::resetDevices() {
    if (imageDevice_)
        imageDevice_->resetPageGraphics();
    if (textDevice_)
        textDevice_->resetPageRecords();
}

int CConverterSession::ConvertPage(int pageNumber) {
    if (!initialised_) {
        lastError_ = "the document is not open";
        return kPageOtherError;
    }
    currentPage_ = pageNumber > pageCount_ ? pageCount_ : pageNumber;
    try {
        TakePopplerDiagnostic();
        const bool rendered = RenderPage(*document_, currentPage_, *textDevice_,
                                         [this](Gfx *gfx) { textDevice_->setGfx(gfx); }) &&
                              RenderPage(*document_, currentPage_, *imageDevice_,
                                         [this](Gfx *gfx) { imageDevice_->setGfx(gfx); });
        if (!rendered) {
            resetDevices();
            lastError_ = "page " + std::to_string(currentPage_) + " cannot be read";
            return kPageOtherError;
        }
        if (WritePage(*this) != 0) {
            resetDevices();
            lastError_ = "page " + std::to_string(currentPage_) + " could not be written";
            return kPageWriterFailed;
        }
        resetDevices();
        return kPageOk;
    } catch (const std::bad_alloc &) {
        resetDevices();
        lastError_ = "out of memory on page " + std::to_string(currentPage_);
        return kPageOutOfMemory;
    } catch (const fs::filesystem_error &e) {
        resetDevices();
        lastError_ =
            std::string("file error on page ") + std::to_string(currentPage_) + ": " + e.what();
        return kPageFileError;
    } catch (const std::exception &e) {
        resetDevices();
        lastError_ = "page " + std::to_string(currentPage_) + " failed: " + e.what();
        return kPageOtherError;
    }
}

fs::path CConverterSession::Finish() {
    finishWarning_.clear();
    if (!initialised_) {
        lastError_ = "the document is not open";
        return {};
    }
    FinishResult result = FinishPackage(folders_);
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
