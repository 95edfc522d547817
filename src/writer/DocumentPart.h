#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmark {

// word/document.xml on disk, grown page by page. The part is complete and well-formed after
// every page, byte for byte what loading it into the XML builder, appending the page inside
// w:body and saving would give; but only the page's markup and the closing tail are written,
// so a page costs the same whatever came before it.
class DocumentPart {
public:
    // Writes the empty document (declaration, w:document with its namespaces, an empty w:body).
    bool Start(const std::filesystem::path &path);

    // Appends a page: `markup` is what the builder inserts in front of </w:body> (elements, each
    // ending with CR LF). When it ends with body-level section properties, give their offset in
    // `markup` as `bodySectionAt` (npos otherwise): if another page follows, they are turned into
    // a section-break paragraph so that exactly one body-level w:sectPr stays, last in w:body.
    bool AppendPage(std::string_view markup, std::size_t bodySectionAt = std::string::npos);

    const std::filesystem::path &Path() const { return path_; }

    // Receives, in order, every byte of the part that no later page rewrites, as soon as it is
    // on disk; what stays open (the closing tail, body-level section properties) follows only
    // when the job ends, to be read from FinalSize() to the end of the file. A failed write is
    // reported as an empty view with `failed` set: the bytes handed over then no longer match.
    using FinalBytesSink = std::function<void(std::string_view bytes, bool failed)>;
    void SetFinalBytesSink(FinalBytesSink sink) { sink_ = std::move(sink); }
    std::uintmax_t FinalSize() const { return finalSize_; }

private:
    bool writeFailed();
    void handOver(std::uintmax_t from, std::initializer_list<std::string_view> pieces,
                  std::uintmax_t upTo);

    std::filesystem::path path_;
    std::uintmax_t bodyOffset_ = 0; // where "<w:body/>" (while empty) or "</w:body>" starts
    bool bodyEmpty_ = true;
    std::string bodySection_; // body-level section properties written last, if any
    std::uintmax_t bodySectionOffset_ = 0;
    FinalBytesSink sink_;
    std::uintmax_t finalSize_ = 0;
};

// A page's body markup, left where the builder wrote it: a page runs to megabytes, and cutting
// the leading "<w:body>" off would move all of it.
struct BodyMarkup {
    std::string text;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view view() const { return std::string_view(text).substr(begin, end - begin); }
};

// The markup the builder would insert into w:body for what `compose` adds to an empty body.
template <typename Compose> BodyMarkup ComposeBodyMarkup(Compose &&compose);

} // namespace quillmark

#include "writer/CMarkup.h"

namespace quillmark {

template <typename Compose> BodyMarkup ComposeBodyMarkup(Compose &&compose) {
    CMarkup xml;
    xml.SetDocument("");
    xml.AddElement("w:body");
    xml.EnterElement();
    compose(xml);
    // Taken, not copied: a page of many shapes runs to megabytes.
    BodyMarkup body;
    body.text = xml.TakeDoc();
    static const std::string kOpen = "<w:body>\r\n";
    const std::size_t start = body.text.find(kOpen);
    const std::size_t end = body.text.rfind("</w:body>");
    if (start == std::string::npos || end == std::string::npos || end < start + kOpen.size())
        return {};
    body.begin = start + kOpen.size();
    body.end = end;
    return body;
}

} // namespace quillmark
