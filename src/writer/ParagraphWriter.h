#pragma once

#include "writer/MarkupFragment.h"

#include "text/TextCharRecord.h"

#include <functional>
#include <string>

namespace quillmark {

// The font of blank and spacer paragraphs, SimSun by its Chinese name.
inline constexpr const char *kBlankParagraphFontName = "\xE5\xAE\x8B\xE4\xBD\x93";

class CMarkup;
struct PageWriterState;

// Each writer appends at the builder's cursor and leaves the cursor on the element it added.

// One line as a paragraph: exact line height from the line's top to its baseline, `spacingBefore`
// points above it (negative counts as 0), left indent and tab stops relative to the line's
// column, then one run per record. The first line paragraph of page `pageNumber` (while
// state.graphicsPage differs from it) also receives the page's graphics after its text runs:
// `graphicsRuns`, when set, is called with the cursor inside the paragraph and must leave it there.
void WriteLineParagraph(CMarkup &xml, const LineGroup &line, double spacingBefore,
                        PageWriterState &state, int pageNumber,
                        const std::function<void(CMarkup &)> &graphicsRuns);

// An empty paragraph exactly 10 pt high, indented like `reference`; `columnBreak` starts it with
// a column break.
void WriteBlankParagraph(CMarkup &xml, const TextCharRecord &reference, bool columnBreak);

// An empty paragraph exactly `points` high (at least 0.05), indented like `reference`.
void WriteSpacerParagraph(CMarkup &xml, const TextCharRecord &reference, double points);

// An empty paragraph of the least height that starts with a column break: it passes a Word
// column that holds no text.
void WriteColumnBreakParagraph(CMarkup &xml);

// A run holding a column break.
void WriteColumnBreak(CMarkup &xml);

// One record as a run with its own font, size, colour, style, spacing, scale and baseline shift.
void WriteRun(CMarkup &xml, const TextCharRecord &record);

// The records as runs, one after another, inserted at once.
void WriteRuns(CMarkup &xml, const std::vector<TextCharRecord *> &records);

// The last run properties written into a fragment, so that runs in a row that share them copy
// the bytes instead of formatting them again.
// The run properties of a record's face: font, size, colour, weight and slant.
void AppendRunFace(MarkupFragment &out, const TextCharRecord &record);

// A colour's first three bytes (red, green, blue) as six hexadecimal digits, "1F2E3D".
std::string HexColor(const unsigned char *rgb);

// A plain fill of colour `rgb` behind a run or a cell.
void AppendShading(MarkupFragment &out, const unsigned char *rgb);

// A paragraph's w:spacing: `beforeTwips` above it, nothing after, lines of exactly `lineTwips`.
void AppendExactSpacing(MarkupFragment &out, int beforeTwips, int lineTwips);

// Where a framed paragraph stands on its page, in points: it takes no room in the flow of text,
// so nothing above it can push it, nor it what follows. The flow runs under it unwrapped: a table
// (which no reader sets beside a frame) would otherwise move below it, onto the next page.
struct PageFrame {
    double left = 0, top = 0, width = 0;
};
void AppendPageFrame(MarkupFragment &out, const PageFrame &frame);

// Text the PDF does not paint stays in the document for search and copy, but transparent, so a
// scanned page shows through it. LibreOffice paints a run of 100 % transparency opaque; at
// 99.999 % both it and Word leave nothing to see.
void AppendTransparentFill(MarkupFragment &out, const unsigned char (&color)[4]);

struct RunPropertiesMemo {
    const TextCharRecord *record = nullptr; // whose properties are `properties`
    MarkupFragment::Span properties;
    // Runs fitted to the PDF's positions mostly differ in their spacing alone: the font, size,
    // colour, weight and slant elements of `faceRecord` are kept apart to be written again.
    const TextCharRecord *faceRecord = nullptr;
    MarkupFragment::Span face;
};

// One record's run appended to `out`, as WriteRun writes it. With a memo, the runs appended to
// the same fragment in a row share it.
void AppendRun(MarkupFragment &out, const TextCharRecord &record,
               RunPropertiesMemo *memo = nullptr);

} // namespace quillmark
