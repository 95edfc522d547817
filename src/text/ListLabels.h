#pragma once

#include <string>

namespace quillmark {

// Whether a line's first word is a bullet, which marks an item of a list.
bool IsBullet(const std::string &word);

// Whether the text is a list item's label: a bullet, or a number or letter with its brackets and
// stops ("3.", "(b)", "iv)", "2.1").
bool IsListLabel(const std::string &text);

// Whether the text marks a list's item beyond doubt: a bullet or a symbol, or a label closed by a
// stop or a bracket ("3.", "b)", "(iv)"), not a bare number that may be a figure ("80.0").
bool IsItemMarker(const std::string &text);

} // namespace quillmark
