#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// Elements written by appending, in the fixed layout CMarkup gives inserted markup (one element
// per line, CR LF line ends, double-quoted attributes in the order set), for CMarkup::AddSubDoc.
// A page holds thousands of small elements (a run per character): built here they cost a few
// appends each instead of an edit of the document apiece, with the same bytes.
class MarkupFragment {
public:
    // Begins "<name"; attributes may follow, then one of End, Open or Text.
    MarkupFragment &Start(std::string_view name);
    MarkupFragment &Attribute(std::string_view name, std::string_view value); // escaped
    MarkupFragment &Attribute(std::string_view name, const char *value) {
        return Attribute(name, std::string_view(value));
    }
    MarkupFragment &Attribute(std::string_view name, int value);
    MarkupFragment &Attribute(std::string_view name, double value); // six decimals, "." as point

    // The started element has no content: "/>".
    void End();
    // Child elements follow, up to the matching Close.
    void Open();
    // Ends the innermost opened element.
    void Close();
    // The started element holds `text` (escaped); without any text left it ends as End does.
    void Text(std::string_view text);

    const std::string &str() const { return text_; }
    bool empty() const { return text_.empty(); }
    void clear() {
        text_.clear();
        open_.clear();
    }

private:
    std::string text_;
    std::vector<std::string> open_; // names of the opened elements, outermost first
    std::string_view started_;      // the started element's name (a view of the caller's)
};

} // namespace quillmark
