#include "writer/SectionProperties.h"

#include <string>

#include "writer/CMarkup.h"
#include "writer/WordUnits.h"

#include <cmath>
#include <cstddef>

namespace quillmark {
namespace {

// Page sizes in whole twentieths of a point, as the file format has them, rounded up: LibreOffice
// drops the fraction, which made a 394.01 pt page 394 pt high, shorter than the PDF's.
double wholeTwipsUp(double points) {
    constexpr double kTolerance = 1e-6; // 12240.0000001 twips is still 12240
    return std::ceil(PointsToTwips(points) - kTolerance);
}

void writeSectionProperties(CMarkup &xml, const SectionGeometry &geometry, bool continuous) {
    xml.AddElement("w:sectPr");
    xml.EnterElement();
    if (continuous) {
        xml.AddElement("w:type");
        xml.SetAttribute("w:val", "continuous");
    }
    xml.AddElement("w:pgSz");
    xml.SetAttribute("w:w", wholeTwipsUp(geometry.pageWidth));
    xml.SetAttribute("w:h", wholeTwipsUp(geometry.pageHeight));
    xml.AddElement("w:pgMar");
    for (const char *side : {"w:top", "w:bottom", "w:left", "w:right"})
        xml.SetAttribute(side, "0");
    if (geometry.columnCount != 1) {
        xml.AddElement("w:cols");
        xml.SetAttribute("w:num", geometry.columnCount);
        xml.SetAttribute("w:equalWidth", "0");
        xml.EnterElement();
        for (int c = 0; c < geometry.columnCount; ++c) {
            const auto index = static_cast<std::size_t>(c);
            xml.AddElement("w:col");
            const double width =
                index < geometry.columnWidths.size() ? geometry.columnWidths[index] : 0.0;
            xml.SetAttribute("w:w", PointsToTwips(width));
            if (c + 1 < geometry.columnCount) {
                const double space =
                    index < geometry.columnSpaces.size() ? geometry.columnSpaces[index] : 0.0;
                xml.SetAttribute("w:space", PointsToTwips(space));
            }
        }
        xml.LeaveElement();
    }
    xml.LeaveElement();
}

} // namespace

void WriteSectionBreak(CMarkup &xml, const SectionGeometry &geometry, SectionBreak kind) {
    switch (kind) {
    case SectionBreak::BodyLevel:
    case SectionBreak::BodyLevelContinuous:
        writeSectionProperties(xml, geometry, kind == SectionBreak::BodyLevelContinuous);
        return;
    case SectionBreak::NewPageParagraph:
    case SectionBreak::ContinuousParagraph:
        xml.AddElement("w:p");
        xml.EnterElement();
        xml.AddElement("w:pPr");
        xml.EnterElement();
        xml.AddSubDoc(std::string(kSectionBreakLine) + "\r\n");
        writeSectionProperties(xml, geometry, kind == SectionBreak::ContinuousParagraph);
        xml.LeaveElement();
        xml.LeaveElement();
        return;
    }
}

} // namespace quillmark
