#pragma once

#include "text/TextCharRecord.h"

#include <vector>

namespace quillmark {

// A run of characters that does not read left to right on a horizontal baseline: turned text
// (a table heading set upward) or vertical writing (Japanese set in columns). Such text does not
// fit the page's paragraphs; it becomes a text box placed where the PDF shows it.
struct RotatedLine {
    std::vector<TextCharRecord *> records; // in reading order; non-owning
    double angle = 0;                      // reading direction on the page, degrees (90: downward)
    bool verticalWriting = false;          // glyphs stacked upright, as in vertical CJK
    // The box on the page that holds the line, in points.
    double x = 0, y = 0, width = 0, height = 0;
};

// Collects the rotated and vertically written characters that no horizontal line took, grouped
// into lines in drawing order. `lines` tells which records the horizontal lines hold. Spaces
// put between words the PDF sets apart without one go into `records`, which owns them.
std::vector<RotatedLine> CollectRotatedLines(CharacterList &records, const LineList &lines);

} // namespace quillmark
