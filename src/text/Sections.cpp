#include "text/Sections.h"

namespace quillmark {

void detectColumnRegions(LineList &) {}

std::vector<TextSection> buildSections(LineList &lines) {
    std::vector<TextSection> sections;
    if (lines.empty())
        return sections;
    TextSection section;
    section.columns.emplace_back();
    for (LineGroup &line : lines)
        section.columns.front().push_back(&line);
    TextCharRecord &head = *lines.front().front();
    head.columnCount = 1;
    head.columnLefts[0] = 0;
    head.columnRights[0] = head.pageWidth;
    head.columnWidths[0] = head.pageWidth;
    sections.push_back(std::move(section));
    return sections;
}

} // namespace quillmark
