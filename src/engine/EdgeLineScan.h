#pragma once

#include "text/RunningText.h"

#include <vector>

class PDFDoc;

namespace quillmark {

// Reads the lines near the top and the foot of up to `samples` pages spread evenly over
// first..last, with Poppler's own quick text reader: enough to tell running titles and page
// numbers before the first page is written, for a small share of the document's time.
std::vector<PageEdgeLines> ScanEdgeLines(PDFDoc &doc, int first, int last, int samples = 16);

} // namespace quillmark
