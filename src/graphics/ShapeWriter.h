#pragma once

#include <string>
#include <vector>

namespace quillmark {

class CMarkup;
struct PageGraphic;

// Writes a path record as a floating VML group run after the builder's current element, inside
// the paragraph that holds the page's graphics; leaves the builder on the run. Writes nothing
// for a path whose segments were all ignored.
void WriteShapeRun(CMarkup &xml, const PageGraphic &path);

// Opens a floating group run after the builder's current element (w:r, w:pict, v:group with the
// given coordinate size, origin and style) and leaves the builder inside the group; CloseGroupRun
// ends the group with its no-wrap element and leaves the builder on the run. Pictures and path
// shapes share it, so LibreOffice stacks both by their z-index.
void OpenGroupRun(CMarkup &xml, const std::string &coordSize, const std::string &coordOrigin,
                  const std::string &style);
void CloseGroupRun(CMarkup &xml);

// The VML path text of a record's drawn segments, in twentieths of a point ("m0,0l4000,0xe"),
// or "e" alone when nothing is drawn. No blank precedes a number: LibreOffice misreads numbers
// that follow a space.
std::string VmlPathText(const PageGraphic &path);

// The VML dash style closest to a dash array (lengths in points) drawn with a line of
// `lineWidth` points: always a named style, since LibreOffice reads numeric dash lists as dots.
// Empty for an empty array.
std::string VmlDashStyle(const std::vector<double> &dashes, double lineWidth);

} // namespace quillmark
