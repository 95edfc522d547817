#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Joins the lines of each section that column detection laid out in several columns but that is
// a single row of text of a running title's kind (two or three pieces with words, on one
// baseline, in about one size, set well apart, as a title and its page number): they become one
// line, left to right, in a section of one column, each piece after the first marked
// `tabBefore` so that the gap analysis sets a tab or at least a space before it, instead of Word
// columns of one line each. Reads and sets the marks of detectColumnRegions; numbers the lines
// again.
void JoinOneRowSections(LineList &lines);

} // namespace quillmark
