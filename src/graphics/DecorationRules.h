#pragma once

#include "graphics/PageGraphic.h"
#include "text/TableModel.h"

namespace quillmark {

// Rules drawn just under a stretch of one line's text (a link's or a heading's underline) or
// through its middle (struck-out words) become that text's underline or strike-through, so that
// they move with the text as Word sets it; the rules are no longer drawn. Rules the tables took
// are left alone.
void TakeDecorationRules(CharacterList &records, const PageRules &rules, GraphicsList &graphics);

} // namespace quillmark
