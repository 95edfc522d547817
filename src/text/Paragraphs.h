#pragma once

#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

enum class ParagraphAlignment { Left, Centre, Right, Justified };

// Consecutive lines of one column that read as one paragraph, for the flowing layout. Lengths
// are points; indents are measured from the column's edges.
struct FlowParagraph {
    std::vector<const LineGroup *> lines;
    ParagraphAlignment alignment = ParagraphAlignment::Left;
    double leftIndent = 0;      // of every line but the first
    double firstLineIndent = 0; // the first line against the others (negative: hanging)
    double rightIndent = 0;
    double slack = 0;       // room past the right indent ragged lines may take to keep their lines
    double columnWidth = 0; // of the Word column the indents are measured in
    double pitch = 0;       // baseline to baseline; for one line, the line's own height
    double fontSize = 0;    // the size most of its characters have
    int headingLevel = 0;   // 1 to 3 for a heading, else 0
    bool keepsTabs = false; // a line set with tab stops stays a paragraph of its own
    // A list's label or a heading's number set apart from its text by more than a space: the
    // index in the first line of the text's first character, which a tab takes to its place,
    // and that place, from the column's edge (a tab stop). 0 and -1 for none.
    std::size_t labelEnd = 0;
    double labelStop = -1;
    // A contents entry's dots leading to its page number: the dots (and the blanks around them)
    // are the first line's records [leaderFrom, leaderTo); a tab takes the number to a right tab
    // stop where it ends, from the column's edge (-1 for none). Dots drawn as one row are a word
    // processor's tab leader and become one again; dots set apart by spaces, as typesetters set
    // them, stay text (`keepsDots`).
    std::size_t leaderFrom = 0, leaderTo = 0;
    double leaderStop = -1;
    bool keepsDots = false;
};

// One column's paragraphs, top to bottom.
using ColumnParagraphs = std::vector<FlowParagraph>;

// Groups the lines of each column of `section` into paragraphs: lines of one size and face that
// share their left edge (or follow a first-line indent), are set at a regular pitch and continue
// a line that ran to the column's text edge. `bodySize` is the size of the page's running text,
// against which headings are told.
std::vector<ColumnParagraphs> BuildParagraphs(const TextSection &section, double bodySize);

// Groups the lines of one table cell, whose text area runs from `left` to `right`, into
// paragraphs as a column's; indents keep the text inside the cell, and no line is a heading.
ColumnParagraphs BuildCellParagraphs(const LineList &lines, double left, double right);

// The font size most characters of the page's lines have (0 for none).
double BodyFontSize(const LineList &lines);

} // namespace quillmark
