#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Groups the page's records (in drawing order) into lines: runs of consecutive records on one
// text line that follow each other closely. Lines with no visible character and lines that would
// start at a rotated record are left out. Each line is sorted left to right, the lines top to
// bottom, and the line head (first record) gets lineIndex, lineTop, lineBottom, lineTop2 and
// lineWidth (up to the first white-space record after the last visible one: padding past that
// stays in the line but shows nothing). The records stay owned by `records`.
LineList buildPageLines(const CharacterList &records);

// Clears what a record carries as a line, column, region or section head, so that a former head
// (of a line joined to another, or copied for an inserted space) is not taken for one.
void ClearHeadFields(TextCharRecord &r);

// Sets the line head's extents from the line's records (sorted left to right) and its index:
// lineIndex, lineTop, lineBottom, lineTop2 and lineWidth.
void SetLineExtents(LineGroup &line, int index);

} // namespace quillmark
