/*
 * Collects the face names a document uses and writes them out as the font table part. Add fills an
 * ordered set that drops repeats, Markup turns it into XML with one entry per name, and Save
 * writes that XML in binary mode.
 */
#include "writer/FontTablePart.h"

#include "writer/FontNameMapping.h"
#include "writer/XmlEscape.h"

#include <fstream>

namespace quillmark {

void FontTablePart::Add(std::string_view faceName) {
    if (!faceName.empty() && names_.find(faceName) == names_.end())
        names_.emplace(faceName);
}

std::string FontTablePart::Markup() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<w:fonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                      "2006/main\">";
    for (const std::string &name : names_) {
        const WordFontClass kind = DescribeWordFont(name);
        xml += "<w:font w:name=\"";
        AppendEscapedXml(xml, name, true);
        xml += "\"><w:charset w:val=\"";
        xml += kind.charset;
        xml += "\"/><w:family w:val=\"";
        xml += kind.family;
        xml += "\"/><w:pitch w:val=\"";
        xml += kind.fixedPitch ? "fixed" : "variable";
        xml += "\"/></w:font>";
    }
    xml += "</w:fonts>";
    return xml;
}

bool FontTablePart::Save(const std::filesystem::path &path) const {
    const std::string xml = Markup();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    // Closing flushes what is still buffered, so an error that shows only then, such as a full
    // disk, still makes the result false.
    out.close();
    return static_cast<bool>(out);
}

} // namespace quillmark
