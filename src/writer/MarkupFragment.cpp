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
    element.start = static_cast<int>(text_.size());
    element.parent = open_.empty() ? -1 : open_.back().element;
    elements_.push_back(element);
    pending_ = true;
    text_.append("<").append(name);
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

MarkupFragment &MarkupFragment::Attribute(std::string_view name, double value) {
    char buffer[400]; // DBL_MAX in fixed notation with six decimals needs 316
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (result.ec == std::errc())
        text_.append(" ").append(name).append("=\"").append(buffer, result.ptr).append("\"");
    return *this;
}

void MarkupFragment::End() {
    text_.append("/>");
    Element &e = elements_.back();
    e.length = e.startTagLength = static_cast<int>(text_.size()) - e.start;
    text_.append(kLineEnd);
    pending_ = false;
}

void MarkupFragment::Open() {
    text_.append(">");
    Element &e = elements_.back();
    e.startTagLength = static_cast<int>(text_.size()) - e.start;
    text_.append(kLineEnd);
    open_.push_back({std::string(started_), static_cast<int>(elements_.size()) - 1});
    pending_ = false;
}

void MarkupFragment::Close() {
    if (open_.empty())
        return;
    const std::size_t endTag = text_.size();
    text_.append("</").append(open_.back().name).append(">");
    Element &e = elements_[static_cast<std::size_t>(open_.back().element)];
    e.endTagLength = static_cast<int>(text_.size() - endTag);
    e.length = static_cast<int>(text_.size()) - e.start;
    text_.append(kLineEnd);
    open_.pop_back();
}

void MarkupFragment::Text(std::string_view text) {
    const std::size_t mark = text_.size();
    text_.append(">");
    AppendEscapedXml(text_, text, false);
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
    text_.append(kLineEnd);
    pending_ = false;
}

} // namespace quillmark
