#pragma once

#include "text/TextCharRecord.h"

namespace quillmark {

// Joins the lines of each section that column detection laid out in several columns but that is
// a single row of text (a running title with its page number, a caption's parts set apart): they
// become one line, left to right, in a section of one column, whose gaps the reader sets as tabs
// instead of Word columns of one line each. Reads and sets the marks of detectColumnRegions;
// numbers the lines again.
void JoinOneRowSections(LineList &lines);

} // namespace quillmark
