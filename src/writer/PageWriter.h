#pragma once

#include "writer/SectionProperties.h"

#include <string>
#include <vector>

namespace quillmark {

class CConverterSession;
class CMarkup;

// Per-page state of the page composition, created fresh for every page.
struct PageWriterState {
    bool lastPage = false; // this page closes the document
    int graphicsPage = -1; // page whose graphics have been written
    int breakPage = -1;    // page of the last section break that starts a new page
    bool columnBreakPlaced = false;
    int pageNumber = 0;
};

// The namespaces declared on w:document, in the order they are written.
struct XmlNamespace {
    const char *attribute;
    const char *uri;
};
extern const XmlNamespace kDocumentNamespaces[9];

// Writes the empty document skeleton and records its path in the session. Returns 0.
int StartDocument(CConverterSession &session);

// Appends the session's current page to word/document.xml. Returns 0; a document part that
// cannot be loaded or saved leaves the page out and lets the conversion go on.
int WritePage(CConverterSession &session);

// Writes the section break that ends section `index` of `count` sections on the page.
void WritePageSectionBreak(PageWriterState &state, CMarkup &xml, const SectionGeometry &geometry,
                           int index, int count);

// Composes one page into the builder, whose cursor is inside w:body with no current element.
void ComposePage(PageWriterState &state, int pageNumber, CMarkup &xml,
                 const std::vector<SectionGeometry> &sections);

// When w:body already ends with body-level section properties (a page list that flagged an
// earlier page as the last), turns them into a section-break paragraph so that a further page
// can follow and exactly one body-level w:sectPr stays, last in w:body. Returns true if changed.
bool DemoteBodySectionProperties(std::string &documentText);

} // namespace quillmark
