#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Marks the records of each line that sit above or below the baseline of the line's tallest
// record (superscripts and subscripts) with their baseline shift in points, positive upward.
void MarkVerticalOffsets(LineList &lines);

// Gives every record of a line the width of the line's first space character, when it has one.
void SetLineSpaceWidths(LineList &lines);

// Turns the horizontal gaps between neighbouring records into what Word can reproduce: a gap of
// five space widths or more becomes a left tab stop on the line head (at most kMaxTabStops per
// line) and a tab before the right-hand record; a gap above 1 pt becomes an inserted space record
// whose character spacing makes up the exact width. Inserted records go into `records`, which
// owns them. Once a line has kMaxTabStops tab stops its further wide gaps become space records.
// A record marked `tabBefore` beforehand (where pieces of text were joined into one line) gets at
// least a space before it, however narrow its gap.
void AnalyseGaps(LineList &lines, CharacterList &records);

// As AnalyseGaps, for a line set in a box of its own, which keeps no tab stops: each of its gaps
// becomes a space record, so that its words stay apart.
void AnalyseBoxGaps(LineGroup &line, CharacterList &records);

} // namespace quillmark
