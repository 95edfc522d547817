#include "writer/TextBoxWriter.h"

#include "text/RotatedText.h"
#include "text/TextUtil.h"
#include "writer/CMarkup.h"
#include "writer/ParagraphWriter.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace quillmark {
namespace {

// Text boxes float in front of the page's graphics and do not push the text aside.
constexpr int kTextBoxZIndex = 1;
// A line of the box is this many font sizes high.
constexpr double kLineHeight = 1.2;
// A horizontal box is this much wider than its line, plus a font size.
constexpr double kWidthSlack = 1.15;
// A vertical box is this many font sizes longer than its column.
constexpr double kVerticalSlack = 0.5;

// Readers set the baseline of an exact-height line about four fifths of the way down.
constexpr double kBaselineDepth = 0.8;

std::string points(double value) {
    return FixedNumber(value, 2) + "pt";
}

bool near(double angle, double target) {
    return std::fabs(angle - target) < 1.0;
}

// The baseline of the line's largest visible characters, which the box is as high as.
double baselineOf(const RotatedLine &line, double size) {
    for (const TextCharRecord *r : line.records)
        if (r->fontSize == size && !IsBlankText(r->text))
            return r->base;
    return line.records.front()->base;
}

} // namespace

void WriteTextBoxRun(CMarkup &xml, const RotatedLine &line) {
    if (line.records.empty())
        return;
    // The box is as high as the line's visible text: a wide blank drawn in a larger font (a
    // heading's trailing space picked up by a label) would lower the text in a taller box.
    double size = 0;
    double blankSize = 0;
    for (const TextCharRecord *r : line.records) {
        double &largest = IsBlankText(r->text) ? blankSize : size;
        largest = std::max(largest, r->fontSize);
    }
    if (size <= 0)
        size = blankSize;

    std::string flow;
    double x = line.x, y = line.y, width = line.width, height = line.height;
    double lineHeight = size * kLineHeight;
    std::string rotation;
    if (line.verticalWriting) {
        flow = "layout-flow:vertical-ideographic";
        // LibreOffice sets such a box as horizontal text one character wide, so its characters
        // follow one another at the line height: that is the PDF's pitch along the column, or
        // the last characters fall below the box and are cut off. Word, which stacks them, makes
        // the column that wide, and the box is as wide as the PDF's column.
        std::size_t characters = 0;
        for (const TextCharRecord *r : line.records)
            characters += r->text.empty() ? 0 : 1;
        if (characters > 0 && height > 0)
            lineHeight = std::min(lineHeight, height / static_cast<double>(characters));
        // Room for the reader's rounding of the pitch, which would push the last one out.
        height += size * kVerticalSlack;
    } else if (near(line.angle, 0)) {
        // A line set apart from the flow: a box of one line whose baseline falls on the PDF's,
        // with room for a substitute font a little wider than the PDF's, so that it does not wrap.
        height = size * kLineHeight;
        y = baselineOf(line, size) - kBaselineDepth * height;
        width = width * kWidthSlack + size;
    } else if (near(line.angle, 90)) {
        flow = "layout-flow:vertical";
    } else if (near(line.angle, 270)) {
        flow = "layout-flow:vertical;mso-layout-flow-alt:bottom-to-top";
    } else {
        // Any other angle: an upright box of the line's length, turned about its centre.
        const double along = std::max(width, height);
        const double cx = x + width / 2;
        const double cy = y + height / 2;
        width =
            std::max(std::fabs(std::cos(line.angle * 3.14159265358979323846 / 180)) * width +
                         std::fabs(std::sin(line.angle * 3.14159265358979323846 / 180)) * height,
                     along);
        height = size * kLineHeight;
        x = cx - width / 2;
        y = cy - height / 2;
        rotation = "rotation:" + std::to_string(static_cast<int>(line.angle)) + ";";
    }

    xml.AddElement("w:r");
    xml.EnterElement();
    xml.AddElement("w:pict");
    xml.EnterElement();
    xml.AddElement("v:shapetype");
    xml.SetAttribute("id", "_x0000_t202");
    xml.SetAttribute("coordsize", "21600,21600");
    xml.SetAttribute("o:spt", "202");
    xml.SetAttribute("path", "m,l,21600r21600,l21600,xe");
    xml.EnterElement();
    xml.AddElement("v:stroke");
    xml.SetAttribute("joinstyle", "miter");
    xml.AddElement("v:path");
    xml.SetAttribute("gradientshapeok", "t");
    xml.SetAttribute("o:connecttype", "rect");
    xml.LeaveElement();

    xml.AddElement("v:shape");
    xml.SetAttribute("type", "#_x0000_t202");
    xml.SetAttribute("style",
                     "position:absolute;margin-left:" + points(x) + ";margin-top:" + points(y) +
                         ";width:" + points(width) + ";height:" + points(height) + ";" + rotation +
                         "z-index:" + std::to_string(kTextBoxZIndex) +
                         ";mso-position-horizontal-relative:page;mso-position-vertical-relative:"
                         "page");
    xml.SetAttribute("filled", "f");
    xml.SetAttribute("stroked", "f");
    xml.EnterElement();
    xml.AddElement("v:textbox");
    if (!flow.empty())
        xml.SetAttribute("style", flow);
    xml.SetAttribute("inset", "0,0,0,0");
    xml.EnterElement();
    xml.AddElement("w:txbxContent");
    xml.EnterElement();
    xml.AddElement("w:p");
    xml.EnterElement();
    xml.AddElement("w:pPr");
    xml.EnterElement();
    xml.AddElement("w:spacing");
    xml.SetAttribute("w:before", "0");
    xml.SetAttribute("w:after", "0");
    xml.SetAttribute("w:lineRule", "exact");
    xml.SetAttribute("w:line", std::max(TruncatedTwips(lineHeight), 1));
    xml.AddElement("w:jc");
    xml.SetAttribute("w:val", "left");
    xml.LeaveElement();
    WriteRuns(xml, line.records);
    xml.LeaveElement(); // w:p
    xml.LeaveElement(); // w:txbxContent
    xml.LeaveElement(); // v:textbox
    xml.AddElement("w10:wrap");
    xml.SetAttribute("type", "none");
    xml.LeaveElement(); // v:shape
    xml.LeaveElement(); // w:pict
    xml.LeaveElement(); // w:r
}

} // namespace quillmark
