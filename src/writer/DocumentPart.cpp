#include "writer/DocumentPart.h"

#include "writer/CMarkup.h"
#include "writer/PageWriter.h"
#include "writer/SectionProperties.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string_view>

namespace quillmark {
namespace {

constexpr const char *kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char *kTail = "</w:body>\r\n</w:document>\r\n";
const std::string kParagraphOpen = std::string("<w:p>\r\n<w:pPr>\r\n") + kSectionBreakLine + "\r\n";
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

// Hands the sink the bytes of `pieces` (written from `from` on) that lie before `upTo`.
void DocumentPart::handOver(std::uintmax_t from, std::initializer_list<std::string_view> pieces,
                            std::uintmax_t upTo) {
    if (!sink_ || upTo <= from)
        return;
    std::uintmax_t at = from;
    for (std::string_view piece : pieces) {
        if (at >= upTo)
            break;
        sink_(piece.substr(
                  0, static_cast<std::size_t>(std::min<std::uintmax_t>(piece.size(), upTo - at))),
              false);
        at += piece.size();
    }
    finalSize_ = upTo;
}

// The bytes handed over no longer match the part on disk.
bool DocumentPart::writeFailed() {
    if (sink_)
        sink_({}, true);
    return false;
}

bool DocumentPart::Start(const std::filesystem::path &path) {
    path_ = path;
    CMarkup xml;
    xml.SetDocument(kDeclaration);
    xml.AddElement("w:document");
    for (const XmlNamespace &ns : kDocumentNamespaces)
        xml.SetAttribute(ns.attribute, ns.uri);
    // Readers older than Word 2010 skip the w14 effects (transparent text) instead of failing.
    xml.SetAttribute("ve:Ignorable", "w14");
    xml.EnterElement();
    xml.AddElement("w:body");
    xml.EnterElement();
    bodyOffset_ = xml.GetDoc().rfind("<w:body/>");
    bodyEmpty_ = true;
    bodySection_.clear();
    finalSize_ = 0;
    if (!xml.SaveFile(path_))
        return writeFailed();
    handOver(0, {xml.GetDoc()}, bodyOffset_);
    return true;
}

bool DocumentPart::AppendPage(std::string_view markup, std::size_t bodySectionAt) {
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
        return writeFailed();

    bodyEmpty_ = false;
    bodyOffset_ = tailOffset;
    if (bodySectionAt != std::string::npos && bodySectionAt < markup.size()) {
        bodySection_ = std::string(markup.substr(bodySectionAt));
        bodySectionOffset_ = markupOffset + bodySectionAt;
    } else {
        bodySection_.clear();
    }
    // Everything up to the tail is final, except body-level section properties, which the next
    // page would turn into a section-break paragraph.
    handOver(at, {lead, markup}, bodySection_.empty() ? tailOffset : bodySectionOffset_);
    return true;
}

} // namespace quillmark
