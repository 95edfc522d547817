#pragma once

#include "text/RunningText.h"
#include "writer/PageWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillmark {

class RelationshipsPart;

// The running titles and page numbers of a document in the flowing layout: taken off every
// page that shows them and written once, into a header part and a footer part that every
// section names, each item a framed paragraph at its place on the page, its page number a
// PAGE field.
class HeaderFooterParts {
public:
    // Takes the items found for the document whose first written page is PDF page `firstPage`.
    void SetItems(std::vector<RunningItem> items, int firstPage);

    // Names the parts in the document's relationships; call once, before the first page.
    void Register(RelationshipsPart &relationships);
    // The PDF page whose section starts Word's page numbering over, and the number it starts
    // with; -1 to leave the numbering alone.
    int PageNumberPage() const { return pageNumberPage_; }
    int PageNumberStart() const { return pageNumberStart_; }

    // Whether every piece of the line is a running item of PDF page `page`.
    bool IsRunningLine(const LineGroup &line, int page) const;

    // Empties the lines of PDF page `page` that are running items, and returns the parts its
    // sections show. A page shows a header (or footer) only when it shows every item of it;
    // other pages keep their lines and show an empty part. The first occurrence of each item
    // lends it its face and width.
    SectionParts TakeRunningLines(PageLayout &layout, int page);

    // Writes the registered parts (word/header1.xml, word/footer1.xml and their empty
    // counterparts) and their content types. False when a part cannot be written.
    bool Save(const std::filesystem::path &packageFolder) const;

private:
    struct Part {
        RunningItem item;
        bool seen = false;
        TextCharRecord face; // the head of its first occurrence
        double width = 0;
    };
    // Whether every piece of the line is a running item of the page; `items` takes the item of
    // each piece, as far as they are.
    bool runningItems(const LineGroup &line, int page, std::vector<std::size_t> &items) const;

    std::vector<Part> items_;
    int pageNumberPage_ = -1, pageNumberStart_ = -1;
    // Relationship ids of the parts with the items and of the empty ones.
    std::string headerId_, footerId_, emptyHeaderId_, emptyFooterId_;
};

} // namespace quillmark
