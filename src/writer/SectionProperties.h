#pragma once

#include <string>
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

// What a section shows besides its text: the relationship ids of its header and footer parts
// (empty: none), and the number its page numbering starts with (-1: it goes on).
// The least height LibreOffice gives a header or a footer, however little it holds, in twips: a
// millimetre.
inline constexpr int kLeastHeaderFooterTwips = 57;

struct SectionParts {
    std::string headerId, footerId;
    int pageNumberStart = -1;
    // The body's top margin, in twips: the room a header takes above the body.
    int topTwips = 0;
};

// How a section ends: where its w:sectPr goes and whether it continues on the same page.
enum class SectionBreak {
    BodyLevel,           // last child of w:body, closes the document
    BodyLevelContinuous, // the same, for the second or later section of the last page
    NewPageParagraph,    // a section-break paragraph, the next section starts a new page
    ContinuousParagraph, // a section-break paragraph, the next section continues the page
};

// The line of a section-break paragraph. Word sets that paragraph as a line of the default
// font at the foot of the section's last column, which would push every later section on the
// page down; an exact height of one twip makes it vanish (LibreOffice drops the paragraph).
inline constexpr const char *kSectionBreakLine =
    "<w:spacing w:before=\"0\" w:after=\"0\" w:lineRule=\"exact\" w:line=\"1\"/>";

// Adds the section's w:sectPr (inside a paragraph for the paragraph kinds) after the cursor;
// the builder's cursor must be inside w:body.
void WriteSectionBreak(CMarkup &xml, const SectionGeometry &geometry, SectionBreak kind,
                       const SectionParts &parts = {});

} // namespace quillmark
