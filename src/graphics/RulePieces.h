#pragma once

#include "graphics/PageGraphic.h"

namespace quillmark {

// Joins rules drawn in pieces along one line (the sides of a box drawn a text line at a time, a
// table's rules a cell at a time) into one rule per run of touching pieces of the same paint and
// thickness. A reader makes a shape of every path, and thousands of them make a document slow to
// open and awkward to edit. A piece joins only when no other graphic painted between the two
// overlaps it, so what is drawn over what stays as it was.
void JoinRulePieces(GraphicsList &graphics);

} // namespace quillmark
