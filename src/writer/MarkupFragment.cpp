/*
 * Builds XML by appending to one string while recording each element's offsets and parent in an
 * index. Start leaves a tag unfinished; End, Open, OpenInline or Text must finish it before the
 * next Start, since they take the last indexed element to be the pending one. Opened elements wait
 * on a stack, which gives new elements their parent and Close its target.
 */
#include "writer/MarkupFragment.h"

#include "writer/XmlEscape.h"

#include <charconv>
#include <system_error>

namespace quillmark {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

MarkupFragment &MarkupFragment::Start(std::string_view name) {
    Element element;
    // Offsets are kept as int, so the text must stay below 2 GiB.
    element.start = static_cast<int>(text_.size());
    element.parent = open_.empty() ? -1 : open_.back().element;
    elements_.push_back(element);
    pending_ = true;
    text_.append("<").append(name);
    // Only a view: the caller's name must outlive the call that finishes the tag.
    started_ = name;
    return *this;
}

MarkupFragment &MarkupFragment::Attribute(std::string_view name, std::string_view value) {
    text_.append(" ").append(name).append("=\"");
    AppendEscapedXml(text_, value, true);
    text_.append("\"");
    return *this;
}

MarkupFragment &MarkupFragment::Attribute(std::string_view name, int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(" ").append(name).append("=\"").append(buffer, result.ptr).append("\"");
    return *this;
}

void MarkupFragment::End() {
    text_.append("/>");
    Element &e = elements_.back();
    e.length = e.startTagLength = static_cast<int>(text_.size()) - e.start;
    endLine();
    pending_ = false;
}

void MarkupFragment::Open() {
    openStarted(false);
}

void MarkupFragment::OpenInline() {
    openStarted(true);
}

void MarkupFragment::openStarted(bool inlineContent) {
    text_.append(">");
    Element &e = elements_.back();
    e.startTagLength = static_cast<int>(text_.size()) - e.start;
    if (inlineContent)
        ++inlineDepth_;
    else
        endLine();
    open_.push_back(
        {static_cast<int>(elements_.size()) - 1, static_cast<int>(started_.size()), inlineContent});
    pending_ = false;
}

void MarkupFragment::endLine() {
    if (inlineDepth_ == 0)
        text_.append(kLineEnd);
}

void MarkupFragment::Close() {
    if (open_.empty())
        return;
    const Opened opened = open_.back();
    Element &e = elements_[static_cast<std::size_t>(opened.element)];
    const std::size_t endTag = text_.size();
    // For w:p started at offset 40, this copies the three characters from 41.
    text_.append("</")
        .append(text_, static_cast<std::size_t>(e.start) + 1,
                static_cast<std::size_t>(opened.nameLength))
        .append(">");
    e.endTagLength = static_cast<int>(text_.size() - endTag);
    e.length = static_cast<int>(text_.size()) - e.start;
    // Lowered before endLine, so that the outermost inline element still ends its line.
    if (opened.inlineContent)
        --inlineDepth_;
    endLine();
    open_.pop_back();
}

void MarkupFragment::Text(std::string_view text) {
    const std::size_t mark = text_.size();
    text_.append(">");
    AppendEscapedXml(text_, text, false);
    // Only the '>' was added, so escaping left no text: it is cut off again and End finishes the
    // tag.
    if (text_.size() == mark + 1) {
        text_.resize(mark);
        End();
        return;
    }
    Element &e = elements_.back();
    e.startTagLength = static_cast<int>(mark + 1) - e.start;
    const std::size_t endTag = text_.size();
    text_.append("</").append(started_).append(">");
    e.endTagLength = static_cast<int>(text_.size() - endTag);
    e.length = static_cast<int>(text_.size()) - e.start;
    endLine();
    pending_ = false;
}

void MarkupFragment::Repeat(const Span &span) {
    const int shift = static_cast<int>(text_.size() - span.textBegin);
    const int indexShift = static_cast<int>(elements_.size() - span.elementBegin);
    const int parent = open_.empty() ? -1 : open_.back().element;
    const int firstInSpan = static_cast<int>(span.elementBegin);
    elements_.reserve(elements_.size() + (span.elementEnd - span.elementBegin));
    for (std::size_t i = span.elementBegin; i < span.elementEnd; ++i) {
        Element e = elements_[i];
        e.start += shift;
        // A parent before the span marks a top element. With a span from index 3 and 8 elements at
        // the call, parent 3 becomes 8, while parent 2 becomes the innermost opened element.
        e.parent = e.parent < firstInSpan ? parent : e.parent + indexShift;
        elements_.push_back(e);
    }
    // Bytes are copied as they stand, line ends included, so the layout fits only where the inline
    // state matches that of the first writing.
    text_.append(text_, span.textBegin, span.textEnd - span.textBegin);
}

} // namespace quillmark
