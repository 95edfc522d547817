#pragma once

#include "engine/PackageFolders.h"
#include "engine/PartDeflater.h"
#include "graphics/PageGraphic.h"
#include "text/TableContinuation.h"
#include "text/TextCharRecord.h"
#include "writer/DocumentPart.h"
#include "writer/FontTablePart.h"
#include "writer/HeaderFooterParts.h"
#include "writer/RelationshipsPart.h"

#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class GooFile;
class PDFDoc;

namespace quillmark {

class ImageOutputDev;
class TextOutputDev;

// Pages read between two openings of the document.
inline constexpr int kPagesPerOpening = 32;

// Result codes of ConvertPage.
inline constexpr int kPageOk = 0;
inline constexpr int kPageWriterFailed = -2;
inline constexpr int kPageOutOfMemory = -4;
inline constexpr int kPageFileError = -5;
inline constexpr int kPageOtherError = -6;
inline constexpr int kInitFailed = -1;

// How pages are written: every line and character at its PDF position (the default), or as
// flowing paragraphs that people can edit.
enum class DocumentLayout { Exact, Flow };

// Converts one PDF into one .docx: Init, then ConvertPage for each page, then Finish. The
// package is built as a folder on disk and zipped at the end; destroying the session removes
// that folder. One session per thread; several sessions may run on separate threads.
class CConverterSession {
public:
    CConverterSession();
    ~CConverterSession();
    CConverterSession(const CConverterSession &) = delete;
    CConverterSession &operator=(const CConverterSession &) = delete;

    // Opens the PDF, prepares the folders and the empty document. Returns the page count, or
    // kInitFailed with the cause in LastError(). An empty password means none.
    int Init(const fs::path &pdfPath, const std::string &outputFolder, const std::string &password);

    // The job's first and last page; the page writer closes the document at the last one.
    void SetFirstPage(int page) { firstPage_ = page; }
    void SetLastPage(int page) { lastPage_ = page; }
    void SetLayout(DocumentLayout layout) { layout_ = layout; }
    DocumentLayout Layout() const { return layout_; }

    // Converts one page (a number past the end converts the last page). Returns kPageOk or a
    // negative code, with the cause in LastError(). Naming the page that will be asked for next
    // lets it be read while this one is written; the result is the same.
    int ConvertPage(int pageNumber, int nextPage = 0);

    // Packages the pages converted so far. Returns the .docx path, or an empty path with the
    // cause in LastError() (or in FinishWarning() when the target is open elsewhere).
    fs::path Finish();

    const std::string &LastError() const { return lastError_; }
    // What the last page converted could not keep as it is in the PDF; empty when nothing.
    const std::string &PageWarning() const { return pageWarning_; }
    const std::string &FinishWarning() const { return finishWarning_; }

    // What the page writer reads.
    DocumentPart &Document() { return documentPart_; }
    RelationshipsPart &Relationships() { return relationships_; }
    FontTablePart &FontTable() { return fontTable_; }
    HeaderFooterParts &HeaderFooter() { return headerFooter_; }
    TableContinuation &Tables() { return tables_; }
    const fs::path &DocumentXmlPath() const { return documentPart_.Path(); }
    const fs::path &PackageFolder() const { return folders_.packageFolder; }
    const PackageFolders &Folders() const { return folders_; }
    int FirstPage() const { return firstPage_; }
    int LastPage() const { return lastPage_; }
    int PageCount() const { return pageCount_; }
    int CurrentPage() const { return currentPage_; }
    TextOutputDev *TextDevice() const { return textDevice_.get(); }
    ImageOutputDev *ImageDevice() const { return imageDevice_.get(); }
    // The page being written: its records and graphics, taken from the capture devices, which
    // may meanwhile be reading the next page.
    CharacterList &PageRecords() { return pageRecords_; }
    GraphicsList &PageGraphics() { return pageGraphics_; }
    // The size of the page being written, as laid out (turned by its rotation).
    double PageWidth() const { return pageWidth_; }
    double PageHeight() const { return pageHeight_; }

private:
    int fail(const std::string &cause);
    void resetDevices();
    std::unique_ptr<PDFDoc> openDocument() const;
    // Poppler keeps every page it has parsed until the document is closed: a long document is
    // opened afresh every so many pages, between two pages (never while one is read ahead).
    void refreshDocument();
    int clampPage(int pageNumber) const {
        return pageNumber > pageCount_ ? pageCount_ : pageNumber;
    }
    // Reads a page into the capture devices on a second thread.
    void startReadAhead(int pageNumber);
    // Waits for the page read ahead, if any; true when it is `pageNumber` and is now in the
    // devices (`rendered` tells whether Poppler could read it; its failure is thrown again).
    bool takeReadAhead(int pageNumber, bool &rendered);
    // Waits for a page read ahead that is not wanted any more and empties the devices.
    void dropReadAhead();
    bool finishDeflatedDocument(DeflatedPart &part);
    // Takes the size of a page Poppler could not draw from its boxes, or keeps the last page's.
    void takeUnreadPageSize();
    // Writes the current page as a blank page of its size, so that later pages keep their place.
    // Returns `code` with `cause` in LastError(), or kPageWriterFailed when even that fails.
    int keepPageBlank(int code, const std::string &cause);

    DocumentPart documentPart_;       // word/document.xml, grown page by page
    RelationshipsPart relationships_; // its relationships, written when finished
    DocumentLayout layout_ = DocumentLayout::Exact;
    FontTablePart fontTable_;        // the faces its pages name, written when finished
    HeaderFooterParts headerFooter_; // running titles and page numbers (flowing layout)
    TableContinuation tables_;       // the table that ended the page before (flowing layout)
    bool edgesScanned_ = false;
    std::unique_ptr<PartDeflater> deflater_; // deflates document.xml while pages are written
    std::unique_ptr<GooFile> pdfFile_;
    std::string password_; // empty: none
    std::unique_ptr<PDFDoc> document_;
    int pagesSinceOpening_ = 0;
    int firstPage_ = 1;
    int lastPage_ = 1;
    int pageCount_ = 1;
    std::unique_ptr<ImageOutputDev> imageDevice_;
    std::unique_ptr<TextOutputDev> textDevice_;
    CharacterList pageRecords_;
    GraphicsList pageGraphics_;
    double pageWidth_ = 612; // US Letter until a page tells its size
    double pageHeight_ = 792;
    std::thread readAhead_; // the only user of the document and the devices while it runs
    int readAheadPage_ = 0;
    int imageCounterBeforeReadAhead_ = 0;
    bool readAheadRendered_ = false;
    std::exception_ptr readAheadError_;
    PackageFolders folders_;
    fs::path pdfPath_;
    bool initialised_ = false;
    int currentPage_ = 1;
    std::string lastError_;
    std::string pageWarning_;
    std::vector<std::string> pageUntoldFonts_; // fonts of the page whose text nothing tells
    std::string finishWarning_;
    std::string documentDamaged_; // why document.xml cannot be trusted; empty when it can
};

} // namespace quillmark
