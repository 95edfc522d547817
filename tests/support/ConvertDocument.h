#pragma once

#include "engine/ConverterSession.h"

#include <cstddef>
#include <string>
#include <vector>

namespace quillmark::test {

// Converts the given pages of a PDF (all when empty) in `layout` and returns word/document.xml
// of the result; failures are reported through the test framework.
std::string ConvertToDocumentXml(const std::string &pdf, std::vector<int> pages = {},
                                 DocumentLayout layout = DocumentLayout::Exact);

// One page of PDF content converted in the flowing layout: its word/document.xml.
std::string ConvertFlowPage(const std::string &pageContent);

// Converts every page of a PDF in `layout` and returns the named entries of the package (empty
// for an entry it does not hold).
std::vector<std::string> ConvertToEntries(const std::string &pdf, DocumentLayout layout,
                                          const std::vector<std::string> &entries);

// How often `what` occurs in `text`, and whether it does.
std::size_t CountOf(const std::string &text, const std::string &what);
inline bool Contains(const std::string &text, const std::string &what) {
    return text.find(what) != std::string::npos;
}

} // namespace quillmark::test
