#include "graphics/ShapeWriter.h"

namespace quillmark {

void WriteShapeRun(CMarkup &, const PageGraphic &) {}

} // namespace quillmark
