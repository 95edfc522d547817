#pragma once

#include "engine/ConverterSession.h"

#include <string>
#include <vector>

namespace quillmark::test {

// Converts the given pages of a PDF (all when empty) in `layout` and returns word/document.xml
// of the result; failures are reported through the test framework.
std::string ConvertToDocumentXml(const std::string &pdf, std::vector<int> pages = {},
                                 DocumentLayout layout = DocumentLayout::Exact);

} // namespace quillmark::test
