#include "writer/DocumentPart.h"

#include "writer/CMarkup.h"
#include "writer/PageWriter.h"

#include <fstream>
#include <initializer_list>
#include <string_view>

namespace quillmark {
namespace {

constexpr const char *kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char *kTail = "</w:body>\r\n</w:document>\r\n";
constexpr const char *kParagraphOpen = "<w:p>\r\n<w:pPr>\r\n";
constexpr const char *kParagraphClose = "</w:pPr>\r\n</w:p>\r\n";

// Writes the pieces one after another from `offset` on, without joining them first: a page's
// markup can run to megabytes, and a joined copy would double the peak memory of that page.
bool writeAt(const std::filesystem::path &path, std::uintmax_t offset,
             std::initializer_list<std::string_view> pieces) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    file.seekp(static_cast<std::streamoff>(offset));
    for (std::string_view piece : pieces)
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    file.close();
    return static_cast<bool>(file);
}

} // namespace

bool DocumentPart::Start(const std::filesystem::path &path) {
    path_ = path;
    CMarkup xml;
    xml.SetDocument(kDeclaration);
    xml.AddElement("w:document");
    for (const XmlNamespace &ns : kDocumentNamespaces)
        xml.SetAttribute(ns.attribute, ns.uri);
    xml.EnterElement();
    xml.AddElement("w:body");
    xml.EnterElement();
    bodyOffset_ = xml.GetDoc().rfind("<w:body/>");
    bodyEmpty_ = true;
    bodySection_.clear();
    return xml.SaveFile(path_);
}

bool DocumentPart::AppendPage(const std::string &markup, std::size_t bodySectionAt) {
    if (markup.empty())
        return true;
    std::string lead;
    std::uintmax_t at = bodyOffset_;
    if (bodyEmpty_) {
        lead = "<w:body>\r\n";
        at = bodyOffset_;
    } else if (!bodySection_.empty()) {
        // The page before closed the body; it becomes a section break in a paragraph.
        at = bodySectionOffset_;
        lead = kParagraphOpen + bodySection_ + kParagraphClose;
    }
    const std::uintmax_t markupOffset = at + lead.size();
    const std::uintmax_t tailOffset = markupOffset + markup.size();
    if (!writeAt(path_, at, {lead, markup, kTail}))
        return false;

    bodyEmpty_ = false;
    bodyOffset_ = tailOffset;
    if (bodySectionAt != std::string::npos && bodySectionAt < markup.size()) {
        bodySection_ = markup.substr(bodySectionAt);
        bodySectionOffset_ = markupOffset + bodySectionAt;
    } else {
        bodySection_.clear();
    }
    return true;
}

} // namespace quillmark
