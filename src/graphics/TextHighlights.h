#pragma once

#include "graphics/PageGraphic.h"
#include "text/TableModel.h"

namespace quillmark {

// Boxes filled behind a stretch of one line's text, about as tall as the line (a highlighter's
// mark, a coloured label), become that text's shading, so that they move with the text as Word
// sets it; the boxes are no longer drawn. Boxes the tables took are left alone.
void TakeTextHighlights(CharacterList &records, const PageRules &rules, GraphicsList &graphics);

} // namespace quillmark
