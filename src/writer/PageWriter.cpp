#include "writer/PageWriter.h"

#include "engine/ConverterSession.h"
#include "writer/CMarkup.h"

namespace quillmark {

const XmlNamespace kDocumentNamespaces[9] = {
    {"xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"xmlns:v", "urn:schemas-microsoft-com:vml"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
};

namespace {
constexpr const char *kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

int StartDocument(CConverterSession &session) {
    session.SetDocumentXmlPath(session.PackageFolder() / "word" / "document.xml");
    CMarkup xml;
    xml.SetDocument(kXmlDeclaration);
    xml.AddElement("w:document");
    for (const XmlNamespace &ns : kDocumentNamespaces)
        xml.SetAttribute(ns.attribute, ns.uri);
    xml.EnterElement();
    xml.AddElement("w:body");
    xml.EnterElement();
    return xml.SaveFile(session.DocumentXmlPath()) ? 0 : -1;
}

bool DemoteBodySectionProperties(std::string &text) {
    const std::size_t bodyEnd = text.rfind("</w:body>");
    if (bodyEnd == std::string::npos)
        return false;
    std::size_t end = bodyEnd;
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    static const std::string kClose = "</w:sectPr>";
    if (end < kClose.size() || text.compare(end - kClose.size(), kClose.size(), kClose) != 0)
        return false;
    std::size_t start = text.rfind("<w:sectPr", end - kClose.size());
    while (start != std::string::npos) {
        const char next = text[start + 9];
        if (next == '>' || next == '/' || isBlank(next))
            break;
        start = start == 0 ? std::string::npos : text.rfind("<w:sectPr", start - 1);
    }
    if (start == std::string::npos)
        return false;
    // The same bytes the builder writes for a section-break paragraph.
    text.insert(bodyEnd, "</w:pPr>\r\n</w:p>\r\n");
    text.insert(start, "<w:p>\r\n<w:pPr>\r\n");
    return true;
}

void WritePageSectionBreak(PageWriterState &state, CMarkup &xml, const SectionGeometry &geometry,
                           int index, int count) {
    if (state.lastPage && index == count - 1) {
        WriteSectionBreak(xml, geometry,
                          count == 1 ? SectionBreak::BodyLevel : SectionBreak::BodyLevelContinuous);
    } else if (state.breakPage == state.pageNumber) {
        WriteSectionBreak(xml, geometry, SectionBreak::ContinuousParagraph);
    } else {
        WriteSectionBreak(xml, geometry, SectionBreak::NewPageParagraph);
        state.breakPage = state.pageNumber;
    }
}

void ComposePage(PageWriterState &state, int pageNumber, CMarkup &xml,
                 const std::vector<SectionGeometry> &sections) {
    state.pageNumber = pageNumber;
    const int count = static_cast<int>(sections.size());
    for (int i = 0; i < count; ++i)
        WritePageSectionBreak(state, xml, sections[static_cast<std::size_t>(i)], i, count);
}

int WritePage(CConverterSession &session) {
    // Text and graphics capture fill the page's sections; a page with neither adds nothing, so
    // the document part is left as it is.
    const std::vector<SectionGeometry> sections;
    if (sections.empty())
        return 0;

    CMarkup xml;
    if (!xml.LoadFile(session.DocumentXmlPath()))
        return 0;
    std::string text = xml.GetDoc();
    if (DemoteBodySectionProperties(text))
        xml.SetDocument(text);
    xml.ResetPosition();
    if (!xml.FindElement() || !xml.EnterElement() || !xml.FindElement("w:body") ||
        !xml.EnterElement())
        return 0;

    PageWriterState state;
    state.lastPage =
        session.CurrentPage() == session.LastPage() || session.CurrentPage() == session.PageCount();
    ComposePage(state, session.CurrentPage(), xml, sections);

    xml.LeaveElement();
    xml.LeaveElement();
    xml.SaveFile(session.DocumentXmlPath());
    return 0;
}

} // namespace quillmark
