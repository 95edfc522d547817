#pragma once

#include <vector>

namespace quillmark {

class CMarkup;

// The page geometry of one Word section, in points.
struct SectionGeometry {
    double pageWidth = 0;
    double pageHeight = 0;
    int columnCount = 1;
    std::vector<double> columnWidths; // one per column
    std::vector<double> columnSpaces; // gap after each column but the last
};

// How a section ends: where its w:sectPr goes and whether it continues on the same page.
enum class SectionBreak {
    BodyLevel,           // last child of w:body, closes the document
    BodyLevelContinuous, // the same, for the second or later section of the last page
    NewPageParagraph,    // a section-break paragraph, the next section starts a new page
    ContinuousParagraph, // a section-break paragraph, the next section continues the page
};

// Adds the section's w:sectPr (inside a paragraph for the paragraph kinds) after the cursor;
// the builder's cursor must be inside w:body.
void WriteSectionBreak(CMarkup &xml, const SectionGeometry &geometry, SectionBreak kind);

} // namespace quillmark
