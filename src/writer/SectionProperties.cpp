#include "writer/SectionProperties.h"

#include <string>

#include "writer/CMarkup.h"
#include "writer/WordUnits.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace quillmark {
namespace {

// A page size in whole twentieths of a point, as the file format has them, rounded up: LibreOffice
// drops a fraction (a 394.01 pt page became 394 pt). It also keeps the size in hundredths of a
// millimetre rounded from the twips, so that 733 pt became 733.011 pt. A page that ends past or
// before the PDF's last whole point comes out a pixel row or column larger or smaller in every
// picture of it, which is then compared stretched against the PDF's; such a size gives way to the
// nearest whole twips whose LibreOffice page ends within that point. Word keeps the twips.
int pageTwips(double points) {
    constexpr double kTolerance = 1e-6; // 12240.0000001 twips is still 12240
    const double lastWholePoint = std::ceil(points - kTolerance);
    const auto endsOnLastWholePoint = [&](double twips) {
        const double libreOfficePoints = std::round(twips * 127 / 72) * 72 / 2540;
        return libreOfficePoints <= lastWholePoint + kTolerance &&
               libreOfficePoints > lastWholePoint - 1 + kTolerance;
    };
    // Word refuses a side longer than 22 inches; pages are captured scaled down to fit.
    constexpr double kMaxTwips = kMaxPagePoints * kTwipsPerPoint;
    const double roundedUp = std::ceil(PointsToTwips(points) - kTolerance);
    double twips = roundedUp;
    for (double step = 0; step <= 3; ++step) {
        if (endsOnLastWholePoint(roundedUp - step)) {
            twips = roundedUp - step;
            break;
        }
        if (endsOnLastWholePoint(roundedUp + step + 1)) {
            twips = roundedUp + step + 1;
            break;
        }
    }
    return WholeNumber(std::min(twips, kMaxTwips), [](double v) { return v; });
}

void writeSectionProperties(CMarkup &xml, const SectionGeometry &geometry, bool continuous,
                            const SectionParts &parts) {
    xml.AddElement("w:sectPr");
    xml.EnterElement();
    for (const auto &[element, id] : {std::pair{"w:headerReference", &parts.headerId},
                                      std::pair{"w:footerReference", &parts.footerId}}) {
        if (id->empty())
            continue;
        xml.AddElement(element);
        xml.SetAttribute("w:type", "default");
        xml.SetAttribute("r:id", *id);
    }
    if (continuous) {
        xml.AddElement("w:type");
        xml.SetAttribute("w:val", "continuous");
    }
    xml.AddElement("w:pgSz");
    xml.SetAttribute("w:w", pageTwips(geometry.pageWidth));
    xml.SetAttribute("w:h", pageTwips(geometry.pageHeight));
    xml.AddElement("w:pgMar");
    xml.SetAttribute("w:top", parts.topTwips);
    for (const char *side : {"w:bottom", "w:left", "w:right", "w:header", "w:footer", "w:gutter"})
        xml.SetAttribute(side, "0");
    if (parts.pageNumberStart >= 0) {
        xml.AddElement("w:pgNumType");
        xml.SetAttribute("w:start", parts.pageNumberStart);
    }
    if (geometry.columnCount != 1) {
        xml.AddElement("w:cols");
        xml.SetAttribute("w:num", geometry.columnCount);
        xml.SetAttribute("w:equalWidth", "0");
        xml.EnterElement();
        // Widths and spaces in whole twentieths, rounded where each edge falls so that the
        // rounding does not add up across the page.
        double edge = 0;
        int writtenEdge = 0;
        const auto advance = [&](double points) {
            edge += std::isfinite(points) ? points : 0.0;
            const int next = WholeTwips(edge);
            const int twips = std::max(next - writtenEdge, 0);
            writtenEdge += twips;
            return twips;
        };
        for (int c = 0; c < geometry.columnCount; ++c) {
            const auto index = static_cast<std::size_t>(c);
            xml.AddElement("w:col");
            const double width =
                index < geometry.columnWidths.size() ? geometry.columnWidths[index] : 0.0;
            xml.SetAttribute("w:w", advance(width));
            if (c + 1 < geometry.columnCount) {
                const double space =
                    index < geometry.columnSpaces.size() ? geometry.columnSpaces[index] : 0.0;
                xml.SetAttribute("w:space", advance(space));
            }
        }
        xml.LeaveElement();
    }
    xml.LeaveElement();
}

} // namespace

void WriteSectionBreak(CMarkup &xml, const SectionGeometry &geometry, SectionBreak kind,
                       const SectionParts &parts) {
    switch (kind) {
    case SectionBreak::BodyLevel:
    case SectionBreak::BodyLevelContinuous:
        writeSectionProperties(xml, geometry, kind == SectionBreak::BodyLevelContinuous, parts);
        return;
    case SectionBreak::NewPageParagraph:
    case SectionBreak::ContinuousParagraph:
        xml.AddElement("w:p");
        xml.EnterElement();
        xml.AddElement("w:pPr");
        xml.EnterElement();
        xml.AddSubDoc(std::string(kSectionBreakLine) + "\r\n");
        writeSectionProperties(xml, geometry, kind == SectionBreak::ContinuousParagraph, parts);
        xml.LeaveElement();
        xml.LeaveElement();
        return;
    }
}

} // namespace quillmark
