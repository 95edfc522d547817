#pragma once

#include "graphics/FigureAreas.h"
#include "text/RotatedText.h"
#include "text/TableModel.h"
#include "text/TextCharRecord.h"
#include "writer/SectionProperties.h"

#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillmark {

class CConverterSession;
class CMarkup;

// Where LibreOffice puts the baseline of a line of exact height, as a share of that height.
inline constexpr double kBaselineShare = 0.8;

// Per-page state of the page composition, created fresh for every page.
struct PageWriterState {
    bool lastPage = false;       // this page closes the document
    int graphicsPage = -1;       // page whose graphics have been written
    int breakPage = -1;          // page of the last section break that starts a new page
    bool columnBreakDue = false; // the next paragraph starts with a column break
    int pageNumber = 0;
    bool closedBody = false; // the page wrote the body-level section properties
    // Points from the current column's right edge to the page's: a line may run on into them
    // rather than wrap.
    double roomRight = 0;
    // Exact height for the next line's paragraph as the gap above it was measured (0: the line's
    // own), and the height each line's paragraph got, by line index.
    double nextLineHeight = 0;
    std::unordered_map<int, double> writtenHeights;
    // Where LibreOffice ends each line's paragraph, by line index, in points from the page's top:
    // a line that could not be set at its baseline lands lower, and what follows it starts lower.
    std::unordered_map<int, double> writtenBottoms;
    // Top of the section being written: the foot of the longest column of the section before.
    double sectionTop = 0;
    // Foot of the longest column of the section being written so far.
    double sectionBottom = 0;
    // Top of the highest paragraph framed at its place at the page's foot: the flowing text
    // must end above it, or the reader moves the frame, and what follows, to a page of its own.
    double footTop = std::numeric_limits<double>::infinity();
    // What every section break names: header and footer parts, and the start of page numbering
    // (for the first section of the page where it starts over only).
    SectionParts parts;
};

// The namespaces declared on w:document, in the order they are written.
struct XmlNamespace {
    const char *attribute;
    const char *uri;
};
extern const XmlNamespace kDocumentNamespaces[10];

// Writes the empty document skeleton and records its path in the session. Returns 0.
int StartDocument(CConverterSession &session);

// Appends the session's current page to word/document.xml. Returns 0; a document part that
// cannot be written leaves the page out and lets the conversion go on.
int WritePage(CConverterSession &session);

// Writes the section break that ends section `index` of `count` sections on the page.
void WritePageSectionBreak(PageWriterState &state, CMarkup &xml, const SectionGeometry &geometry,
                           int index, int count);

// A page's text, analysed: its lines (top to bottom) and its sections over those lines.
struct PageLayout {
    LineList lines;
    std::vector<TextSection> sections;
    // Text written as text boxes: turned and vertical lines, and lines set apart because they
    // overlap the line above them.
    std::vector<RotatedLine> boxed;
    // Tables of the flowing layout, top to bottom; their text is in their cells, not in `lines`.
    std::vector<PageTable> tables;
    double pageWidth = 0; // from the page's characters, for a page without lines
    double pageHeight = 0;
};

// Runs the text analysis of a page: lines, raised and lowered characters, space widths, column
// regions, gaps (inserted spaces join `records`), sections and the line-above links; with
// `fitRuns`, each run's spacing and scale so that it ends where the PDF's next character starts;
// without, a page's no-break spaces that stand for its word spaces become plain ones.
// With `tableRules`, the page's tables are found first (from those rules and the text) and their
// text is set apart in `tables`, after the text of the `figures` has been set apart in boxes.
// Lines that `running` tells are the document's running heads and feet (a page number under a
// table) take no part in tables of aligned text.
PageLayout AnalysePage(CharacterList &records, bool fitRuns = true,
                       const PageRules *tableRules = nullptr,
                       const std::vector<FigureArea> &figures = {},
                       const std::function<bool(const LineGroup &)> &running = {});

// Links the head of every line to the line above it (lineAbove), within and across sections.
void LinkLinesAbove(std::vector<TextSection> &sections);

// Points past the right edge of the Word column that holds `lineHead`'s line that the line may
// run on into: up to the page's right edge, and a tenth of the line's width beyond it.
double ColumnRoomRight(const TextSection &section, const TextCharRecord &lineHead);

// The geometry stored on a section's head record.
SectionGeometry SectionGeometryOf(const TextSection &section);

// Writes the blank paragraphs that reproduce the gap above a line and returns the remainder, in
// points, for the line paragraph's spacing before. The gap runs from where the paragraph above
// ends, or for the first line of a column (`headsColumn`) from state.sectionTop. For the first
// line of a section of several columns (`opensColumns`) that no blank paragraph precedes, the
// remainder goes into a spacer paragraph of its own and 0 is returned. Records where the line's
// paragraph will end.
double FillGapAbove(PageWriterState &state, CMarkup &xml, const LineList &lines,
                    const LineGroup &line, bool headsColumn = false, bool opensColumns = false);

// Writes the analysed page into the builder, whose cursor is inside w:body with no current
// element. `graphicsRuns` writes the page's graphics into the first line paragraph; a page without
// lines, even an empty one, gets one paragraph for its graphics and text boxes, sized from
// `pageWidth` and `pageHeight` (the first graphic's page, or the page of the text boxes).
void ComposePage(PageWriterState &state, int pageNumber, PageLayout &layout, CMarkup &xml,
                 const std::function<void(CMarkup &)> &graphicsRuns = {});

// Whatever floats on the page, for its first paragraph: graphics, then text boxes.
std::function<void(CMarkup &)> FloatingRunsOf(const PageLayout &layout,
                                              const std::function<void(CMarkup &)> &graphicsRuns);

// Writes a page without lines, blank or not: one paragraph with what `floatingRuns` writes
// (graphics, text boxes, or nothing), then the page's section break, sized from the layout's page.
void WriteFloatingOnlyPage(PageWriterState &state, int pageNumber, const PageLayout &layout,
                           CMarkup &xml, const std::function<void(CMarkup &)> &floatingRuns);

} // namespace quillmark
