#pragma once

#include "text/TextCharRecord.h"

#include <string_view>

namespace quillmark {

inline constexpr double kPi = 3.14159265358979323846;

// True for the characters a C library's iswspace accepts in a UTF-8 locale: tab, line feed,
// vertical tab, form feed, carriage return, space and the Unicode spaces (the no-break spaces
// excluded). Fixed here so the result does not depend on the process locale.
bool IsWhiteSpace(char32_t c);

// True when the UTF-8 text is empty or holds only white space; a text that is not valid UTF-8 is
// not blank.
bool IsBlankText(std::string_view utf8);

// True for a character of a script whose glyphs are an em square: Han, kana, Hangul, their
// punctuation and full-width forms. Lines of such text may break after any of them.
bool IsSquareScript(char32_t c);

// True for a character of Chinese or Japanese text, which breaks its lines between any two
// characters and sets no space there: such a line joins the next without one. Korean, which
// spaces its words, is not.
bool BreaksWithoutSpace(char32_t c);

// True for an opening quote or bracket, after which no line breaks. CJK type sets one back into
// the cell of the character before it, its glyph standing in the right half of its own cell.
bool OpensQuoteOrBracket(char32_t c);

// True for a closing quote or bracket or a mark that ends a clause, before which no line of
// Chinese or Japanese breaks.
bool ClosesClause(char32_t c);

// True when a line ending in `lineEnd` goes on in a line starting with `nextStart` (UTF-8 texts
// of their last and first characters) without a space between them.
bool JoinsWithoutSpace(std::string_view lineEnd, std::string_view nextStart);

// U+00AD, a hyphen shown only where a line breaks at it.
inline constexpr std::string_view kSoftHyphen = "\xC2\xAD";

// The baseline of the line that `head` heads: the line's main baseline, also when the head itself
// is raised or lowered against it (a footnote mark, an affiliation number).
inline double LineBaseline(const TextCharRecord &head) {
    return head.hasVerticalOffset ? head.base + head.verticalOffset : head.base;
}

// True for a character that reads along a horizontal baseline: not turned, not set vertically.
// Only such characters give a horizontal line its height and baseline; a turned one that joined
// the line spans it sideways.
inline bool IsUpright(const TextCharRecord &record) {
    return record.angle == 0 && !record.verticalWriting;
}

// Removes the lines that were emptied when their records went elsewhere (a table, a box).
void DropEmptyLines(LineList &lines);

// Where the character's pen stands on the page (its origin on the baseline), in points: unlike
// `x` and `base`, meaningful for turned and vertical text too.
void PenPosition(const TextCharRecord &record, double &x, double &y);

// How much wider the PDF draws the record's glyphs than upright ones of its font size: its
// horizontal scaling times the width over the height of its text matrix on the page (type
// condensed by the matrix, as some typesetters do). 1 for a record without matrices.
double GlyphWidthScale(const TextCharRecord &record);

// The middle of the character's glyph on the page, in points, whatever its direction.
void GlyphCentre(const TextCharRecord &record, double &x, double &y);

} // namespace quillmark
