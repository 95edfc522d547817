#pragma once

#include "text/TableModel.h"

#include <string>
#include <vector>

namespace quillmark {

// Follows a table from page to page: a page's first table that has the columns of the last table
// of the page before and starts with the same rows of text goes on with it, and those rows are
// its head, repeated at the top of each page.
class TableContinuation {
public:
    // Marks the head rows of the page's first table when it goes on with the table that ended
    // the page before, then remembers the page's last table.
    void Follow(std::vector<PageTable> &tables);

private:
    std::vector<double> columns_;
    std::vector<std::string> rows_; // text of the first rows, cells apart
};

} // namespace quillmark
