#pragma once

namespace quillmark {

class CMarkup;
struct PageGraphic;

// Writes a path record as a floating VML group run after the builder's current element, inside
// the paragraph that holds the page's graphics; leaves the builder on the run. Writes nothing
// for a path whose segments were all ignored.
void WriteShapeRun(CMarkup &xml, const PageGraphic &path);

} // namespace quillmark
