#pragma once

#include <string>
#include <vector>

namespace quillmark {

class CMarkup;
class MarkupFragment;
struct PageGraphic;

// Writes a path record as a floating VML group run after the builder's current element, inside
// the paragraph that holds the page's graphics; leaves the builder on the run. Writes nothing
// for a path whose segments were all ignored. AppendShapeRun appends the same run to `out`.
void WriteShapeRun(CMarkup &xml, const PageGraphic &path);
void AppendShapeRun(MarkupFragment &out, const PageGraphic &path);

// Opens a floating group run (w:r, w:pict, v:group with the given coordinate size, origin and
// style) for the group's content to follow; CloseGroupRun ends the group with its no-wrap element
// and closes the run. Pictures and path shapes share it, so LibreOffice stacks both by their
// z-index.
void OpenGroupRun(MarkupFragment &out, const std::string &coordSize, const std::string &coordOrigin,
                  const std::string &style);
void CloseGroupRun(MarkupFragment &out);

// The VML path text of a record's drawn segments, in twentieths of a point ("m0,0l4000,0xe"),
// or "e" alone when nothing is drawn. No blank precedes a number: LibreOffice misreads numbers
// that follow a space.
std::string VmlPathText(const PageGraphic &path);

// The VML dash style closest to a dash array (lengths in points) drawn with a line of
// `lineWidth` points: always a named style, since LibreOffice reads numeric dash lists as dots.
// Empty for an empty array.
std::string VmlDashStyle(const std::vector<double> &dashes, double lineWidth);

} // namespace quillmark
