#include "writer/ParagraphWriter.h"

#include "text/TextUtil.h"
#include "writer/CMarkup.h"
#include "writer/MarkupFragment.h"
#include "writer/PageWriter.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace quillmark {
namespace {

// A blank paragraph is 10 pt high in a 10 pt font.
constexpr int kBlankLineTwips = 200;
constexpr int kBlankFontHalfPoints = 20;

// A tab stop in whole points from the column edge, in twentieths of a point; clamped so that a
// wild coordinate cannot overflow.
int tabPositionTwips(double stop, double columnLeft) {
    const double twips = std::trunc(stop - columnLeft) * kTwipsPerPoint;
    if (std::isnan(twips))
        return 0;
    if (twips >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (twips <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(twips);
}

// The font names and size that runs and paragraph marks carry alike.
void appendFontAndSize(MarkupFragment &out, std::string_view fontName, int halfPoints) {
    out.Start("w:rFonts");
    for (const char *attribute : {"w:cs", "w:hAnsi", "w:eastAsia", "w:ascii"})
        out.Attribute(attribute, fontName);
    out.End();
    out.Start("w:sz").Attribute("w:val", halfPoints).End();
    out.Start("w:szCs").Attribute("w:val", halfPoints).End();
}

// Exact line height with nothing after, in whole twentieths of a point.
void writeLineSpacing(CMarkup &xml, int beforeTwips, int lineTwips) {
    xml.AddElement("w:spacing");
    xml.SetAttribute("w:before", beforeTwips);
    xml.SetAttribute("w:after", "0");
    xml.SetAttribute("w:lineRule", "exact");
    xml.SetAttribute("w:line", lineTwips);
}

// `roomRight`: points past its column's right edge that the line may run on into instead of
// wrapping. It is one line of the PDF; a substitute font a little wider must not make it two
// lines in a narrow column and push everything below it down.
void writeIndentAndAlignment(CMarkup &xml, const TextCharRecord &head, double roomRight = 0) {
    xml.AddElement("w:ind");
    xml.SetAttribute("w:left", TruncatedTwips(head.x - head.columnLeft));
    if (roomRight > 0)
        xml.SetAttribute("w:right", std::to_string(-std::lround(roomRight * kTwipsPerPoint)));
    xml.AddElement("w:jc");
    xml.SetAttribute("w:val", "left");
}

// The paragraph mark's font and size.
void writeMarkProperties(CMarkup &xml, std::string_view fontName, int halfPoints) {
    MarkupFragment properties;
    properties.Start("w:rPr").Open();
    appendFontAndSize(properties, fontName, halfPoints);
    properties.Close();
    xml.AddSubDoc(properties);
}

void writeTabStops(CMarkup &xml, const TextCharRecord &head) {
    const int count = std::min(head.tabCount, kMaxTabStops);
    if (count <= 0)
        return;
    xml.AddElement("w:tabs");
    xml.EnterElement();
    for (int i = 0; i < count; ++i) {
        xml.AddElement("w:tab");
        xml.SetAttribute("w:val", "left");
        xml.SetAttribute(
            "w:pos", tabPositionTwips(head.tabStops[static_cast<std::size_t>(i)], head.columnLeft));
    }
    xml.LeaveElement();
}

} // namespace

void WriteLineParagraph(CMarkup &xml, const LineGroup &line, double spacingBefore,
                        PageWriterState &state, int pageNumber,
                        const std::function<void(CMarkup &)> &graphicsRuns) {
    if (line.empty())
        return;
    const TextCharRecord &head = *line.front();
    xml.AddElement("w:p");
    xml.EnterElement();

    xml.AddElement("w:pPr");
    xml.EnterElement();
    const double height =
        state.nextLineHeight > 0 ? state.nextLineHeight : LineBaseline(head) - head.lineTop2;
    state.nextLineHeight = 0;
    state.writtenHeights[head.lineIndex] = height;
    // Both are whole twentieths already (the position model rounds them): this only drops the
    // floating-point noise.
    // Paragraph properties in the order the file format sets: tabs, spacing, indent, alignment,
    // the mark's run properties.
    writeTabStops(xml, head);
    writeLineSpacing(xml, WholeTwips(spacingBefore < 0 ? 0.0 : spacingBefore), WholeTwips(height));
    writeIndentAndAlignment(xml, head, state.roomRight);
    writeMarkProperties(xml, head.fontName, WholeHalfPoints(head.fontSize, kLeastFontHalfPoints));
    xml.LeaveElement();

    if (state.columnBreakDue)
        WriteColumnBreak(xml);
    state.columnBreakDue = false;
    WriteRuns(xml, line);
    if (state.graphicsPage != pageNumber) {
        if (graphicsRuns)
            graphicsRuns(xml);
        state.graphicsPage = pageNumber;
    }
    xml.LeaveElement();
}

namespace {

void writeEmptyParagraph(CMarkup &xml, const TextCharRecord &reference, int lineTwips,
                         bool columnBreak) {
    xml.AddElement("w:p");
    xml.EnterElement();
    xml.AddElement("w:pPr");
    xml.EnterElement();
    writeLineSpacing(xml, 0, lineTwips);
    writeIndentAndAlignment(xml, reference);
    writeMarkProperties(xml, kBlankParagraphFontName, kBlankFontHalfPoints);
    xml.LeaveElement();
    if (columnBreak)
        WriteColumnBreak(xml);
    xml.LeaveElement();
}

} // namespace

void WriteBlankParagraph(CMarkup &xml, const TextCharRecord &reference, bool columnBreak) {
    writeEmptyParagraph(xml, reference, kBlankLineTwips, columnBreak);
}

void WriteSpacerParagraph(CMarkup &xml, const TextCharRecord &reference, double points) {
    // An exact line height of 0 is invalid: a twentieth of a point is the least there is.
    writeEmptyParagraph(xml, reference, std::max(WholeTwips(points), 1), false);
}

void WriteColumnBreakParagraph(CMarkup &xml) {
    xml.AddElement("w:p");
    xml.EnterElement();
    xml.AddElement("w:pPr");
    xml.EnterElement();
    writeLineSpacing(xml, 0, 1);
    writeMarkProperties(xml, kBlankParagraphFontName, kBlankFontHalfPoints);
    xml.LeaveElement();
    WriteColumnBreak(xml);
    xml.LeaveElement();
}

void WriteColumnBreak(CMarkup &xml) {
    xml.AddElement("w:r");
    xml.EnterElement();
    xml.AddElement("w:rPr");
    xml.AddElement("w:br");
    xml.SetAttribute("w:type", "column");
    xml.LeaveElement();
}

namespace {

bool sameFace(const TextCharRecord &a, const TextCharRecord &b) {
    return a.fontName == b.fontName && a.fontSize == b.fontSize &&
           std::equal(std::begin(a.color), std::end(a.color), std::begin(b.color)) &&
           a.bold == b.bold && a.italic == b.italic && a.smallCaps == b.smallCaps;
}

// The run properties a record gives are the same whenever these fields are.
bool sameRunProperties(const TextCharRecord &a, const TextCharRecord &b) {
    return sameFace(a, b) && a.invisible == b.invisible && a.charSpacing == b.charSpacing &&
           a.horizScale == b.horizScale && a.hasVerticalOffset == b.hasVerticalOffset &&
           (!a.hasVerticalOffset || a.verticalOffset == b.verticalOffset);
}

} // namespace

std::string HexColor(const unsigned char *rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return buffer;
}

void AppendShading(MarkupFragment &out, const unsigned char *rgb) {
    out.Start("w:shd")
        .Attribute("w:val", "clear")
        .Attribute("w:color", "auto")
        .Attribute("w:fill", HexColor(rgb))
        .End();
}

void AppendRunFace(MarkupFragment &out, const TextCharRecord &record) {
    appendFontAndSize(out, record.fontName, WholeHalfPoints(record.fontSize, kLeastFontHalfPoints));
    out.Start("w:color").Attribute("w:val", HexColor(record.color)).End();
    if (record.bold)
        out.Start("w:b").Attribute("w:val", "true").End();
    if (record.italic)
        out.Start("w:i").Attribute("w:val", "true").End();
    if (record.smallCaps)
        out.Start("w:smallCaps").Attribute("w:val", "true").End();
}

void AppendExactSpacing(MarkupFragment &out, int beforeTwips, int lineTwips) {
    out.Start("w:spacing")
        .Attribute("w:before", beforeTwips)
        .Attribute("w:after", "0")
        .Attribute("w:line", lineTwips)
        .Attribute("w:lineRule", "exact")
        .End();
}

void AppendPageFrame(MarkupFragment &out, const PageFrame &frame) {
    out.Start("w:framePr")
        .Attribute("w:w", WholeTwips(std::max(frame.width, 1.0)))
        .Attribute("w:wrap", "none")
        .Attribute("w:hAnchor", "page")
        .Attribute("w:vAnchor", "page")
        .Attribute("w:x", WholeTwips(std::max(frame.left, 0.0)))
        .Attribute("w:y", WholeTwips(std::max(frame.top, 0.0)))
        .End();
}

void AppendTransparentFill(MarkupFragment &out, const unsigned char (&color)[4]) {
    out.Start("w14:textFill").Open();
    out.Start("w14:solidFill").Open();
    out.Start("w14:srgbClr").Attribute("w14:val", HexColor(color)).Open();
    out.Start("w14:alpha").Attribute("w14:val", "99999").End();
    out.Close();
    out.Close();
    out.Close();
}

namespace {

void appendRunProperties(MarkupFragment &out, const TextCharRecord &record,
                         RunPropertiesMemo *memo) {
    out.Start("w:rPr").Open();
    if (memo && memo->faceRecord && sameFace(*memo->faceRecord, record)) {
        out.Repeat(memo->face);
    } else {
        const MarkupFragment::Span begin = out.Here();
        AppendRunFace(out, record);
        if (memo) {
            memo->faceRecord = &record;
            memo->face = out.Since(begin);
        }
    }
    // No kerning and no proofing come from the document defaults, and no spacing is the
    // default: a run per character would repeat them hundreds of thousands of times.
    const int spacing =
        WholeNumber(record.charSpacing * kRunSpacingFactor, [](double v) { return std::round(v); });
    if (spacing != 0)
        out.Start("w:spacing").Attribute("w:val", spacing).End();
    if (record.horizScale != 1.0)
        out.Start("w:w").Attribute("w:val", WholePercent(record.horizScale)).End();
    if (record.hasVerticalOffset)
        out.Start("w:position")
            .Attribute("w:val", WholeHalfPoints(record.verticalOffset, -kMaxHalfPoints))
            .End();
    if (record.invisible)
        AppendTransparentFill(out, record.color);
    out.Close();
}
} // namespace

void AppendRun(MarkupFragment &out, const TextCharRecord &record, RunPropertiesMemo *memo) {
    const bool blank = IsBlankText(record.text);
    out.Start("w:r").OpenInline();
    if (memo && memo->record && sameRunProperties(*memo->record, record)) {
        out.Repeat(memo->properties);
    } else {
        const MarkupFragment::Span begin = out.Here();
        appendRunProperties(out, record, memo);
        if (memo) {
            memo->record = &record;
            memo->properties = out.Since(begin);
        }
    }

    // The run's properties come first, then its content.
    if (record.tabBefore && !blank)
        out.Start("w:tab").End();
    out.Start("w:t");
    if (blank)
        out.Attribute("xml:space", "preserve");
    out.Text(record.text);
    out.Close();
}

void WriteRun(CMarkup &xml, const TextCharRecord &record) {
    MarkupFragment run;
    AppendRun(run, record);
    xml.AddSubDoc(run);
}

void WriteRuns(CMarkup &xml, const std::vector<TextCharRecord *> &records) {
    MarkupFragment runs;
    RunPropertiesMemo memo;
    for (const TextCharRecord *record : records)
        AppendRun(runs, *record, &memo);
    if (!runs.empty())
        xml.AddSubDoc(runs);
}

} // namespace quillmark
