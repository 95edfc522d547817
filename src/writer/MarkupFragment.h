#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// Elements written by appending, in the fixed layout CMarkup gives inserted markup (one element
// per line, CR LF line ends, double-quoted attributes in the order set), for CMarkup::AddSubDoc;
// an element opened inline keeps its children on its own line.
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
    // Lengths and sizes are whole numbers in the file format: round them where they are made.
    MarkupFragment &Attribute(std::string_view name, double value) = delete;

    // The started element has no content: "/>".
    void End();
    // Child elements follow, up to the matching Close.
    void Open();
    // As Open, but the element and its children share one line: a run per character is a
    // dozen elements, and line ends between them cost readers a text node apiece.
    void OpenInline();
    // Ends the innermost opened element.
    void Close();
    // The started element holds `text` (escaped); without any text left it ends as End does.
    void Text(std::string_view text);

    // A stretch of whole elements written earlier, to write again at the current place: a run
    // per character mostly repeats the properties of the one before.
    struct Span {
        std::size_t textBegin = 0, textEnd = 0;
        std::size_t elementBegin = 0, elementEnd = 0;
    };
    // Where the next element will start.
    Span Here() const { return {text_.size(), text_.size(), elements_.size(), elements_.size()}; }
    // Closes a span begun at `begin` with what was written since.
    Span Since(const Span &begin) const {
        return {begin.textBegin, text_.size(), begin.elementBegin, elements_.size()};
    }
    // Appends the span's bytes and elements again; its top elements become children of the
    // innermost opened element.
    void Repeat(const Span &span);

    const std::string &str() const { return text_; }
    bool empty() const { return text_.empty(); }
    // True when every started element has been ended or closed.
    bool complete() const { return open_.empty() && !pending_; }
    void clear() {
        text_.clear();
        open_.clear();
        elements_.clear();
        pending_ = false;
        inlineDepth_ = 0;
    }

    // Where each element lies in str(), in document order, so that CMarkup can index the
    // fragment without reading it again. Lengths leave out the line end.
    struct Element {
        int start = 0;
        int length = 0;
        int startTagLength = 0;
        int endTagLength = 0;
        int parent = -1; // index in elements(), -1 for a top element
    };
    const std::vector<Element> &elements() const { return elements_; }

private:
    void openStarted(bool inlineContent);
    void endLine(); // the line end after an element, unless it sits inside an inline one

    std::string text_;
    struct Opened {
        int element;    // index in elements_; its name follows the '<' at its start
        int nameLength; // so the end tag is copied from the start tag, without a string apiece
        bool inlineContent;
    };
    std::vector<Opened> open_; // the opened elements, outermost first
    int inlineDepth_ = 0;      // how many of them keep their content on one line
    std::vector<Element> elements_;
    std::string_view started_; // the started element's name (a view of the caller's)
    bool pending_ = false;     // an element is started and not yet ended, opened or given text
};

} // namespace quillmark
