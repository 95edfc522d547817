/*
 * Checks the XML templates that go into a .docx, byte for byte where their layout matters and with
 * a small parser for the rest. checkTemplate reads a file, cuts off the declaration and the line
 * break at the end, and passes what remains to checkRootElement. That function walks the tags with
 * a stack of open elements and returns a description of the first fault. The final test runs this
 * over a table of templates.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace quillmark {
namespace {

const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const std::string kCrLf = "\r\n";

// The body parts and the document skeleton must agree on these, in this order.
const std::string kWordNamespaces =
    R"(xmlns:ve="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:o="urn:schemas-microsoft-com:office:office" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math" )"
    R"(xmlns:v="urn:schemas-microsoft-com:vml" )"
    R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
    R"(xmlns:w10="urn:schemas-microsoft-com:office:word" )"
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:wne="http://schemas.microsoft.com/office/word/2006/wordml")";

std::string readTemplate(const std::string &name) {
    // A file that cannot be opened gives an empty string, which checkTemplate rejects before it
    // looks at anything else.
    std::ifstream in(std::string(QUILLMARK_SOURCE_DIR) + "/resources/templates/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isNameChar(char c) {
    // The null character counts as an end because indexing a string at its size yields it. The
    // scanning loops rely on this to stop at the end of the text.
    return c != '\0' && std::string(" \t\r\n/>=\"'<&").find(c) == std::string::npos;
}

std::string prefixOf(const std::string &qualifiedName) {
    std::size_t colon = qualifiedName.find(':');
    // "w:body" gives "w"; a plain name such as "Types" gives the empty prefix, which is always
    // taken as declared.
    return colon == std::string::npos ? std::string() : qualifiedName.substr(0, colon);
}

bool validReferences(const std::string &text) {
    for (std::size_t amp = text.find('&'); amp != std::string::npos;
         amp = text.find('&', amp + 1)) {
        std::size_t semi = text.find(';', amp);
        if (semi == std::string::npos || semi == amp + 1)
            return false;
        std::string ref = text.substr(amp + 1, semi - amp - 1);
        static const std::set<std::string> kNamed = {"amp", "lt", "gt", "quot", "apos"};
        // Numeric references such as &#13; pass on the "#" alone; their digits are not looked at.
        // An empty reference was refused above, so ref[0] exists.
        if (kNamed.count(ref) == 0 && ref[0] != '#')
            return false;
    }
    return true;
}

// Checks the root element for well-formedness and declared namespace prefixes; returns the
// fault found, or an empty text. The root name is stored in rootName.
std::string checkRootElement(const std::string &xml, std::string &rootName) {
    struct Open {
        std::string name;
        // Prefixes in force inside this element: its own and those taken over from its parents.
        std::set<std::string> prefixes;
    };
    std::vector<Open> open;
    const std::set<std::string> predefined = {"", "xml"};
    std::size_t pos = 0;
    bool rootClosed = false;
    while (pos < xml.size()) {
        std::size_t lt = xml.find('<', pos);
        // Each turn takes the text up to the next "<" and then a single tag. Without another "<",
        // the text runs to the end and the loop stops after checking it.
        std::string text = xml.substr(pos, (lt == std::string::npos ? xml.size() : lt) - pos);
        if (!validReferences(text))
            return "bad character data: " + text;
        // Even a line break counts here, so the caller has to strip the declaration and the breaks
        // around the root first.
        if (open.empty() && !text.empty())
            return "text outside the root element";
        if (lt == std::string::npos)
            break;
        if (rootClosed)
            return "content after the root element";
        pos = lt + 1;
        bool closing = xml[pos] == '/';
        if (closing)
            ++pos;
        std::size_t nameStart = pos;
        while (isNameChar(xml[pos]))
            ++pos;
        std::string name = xml.substr(nameStart, pos - nameStart);
        if (name.empty())
            return "markup without a name at offset " + std::to_string(lt);
        if (closing) {
            // The ">" must follow the name directly, and the name must be that of the innermost
            // open element: <a><b></a> fails at </a>.
            if (open.empty() || open.back().name != name || xml[pos] != '>')
                return "unbalanced end tag </" + name + ">";
            open.pop_back();
            rootClosed = open.empty();
            ++pos;
            continue;
        }
        // A copy of the parent's set, so a prefix declared here holds for the children but is
        // forgotten once the element is closed.
        Open element{name, open.empty() ? predefined : open.back().prefixes};
        std::set<std::string> attributes;
        std::vector<std::string> prefixesUsed = {prefixOf(name)};
        for (;;) {
            std::size_t spaceStart = pos;
            while (xml[pos] == ' ')
                ++pos;
            if (xml.compare(pos, 2, "/>") == 0 || xml[pos] == '>')
                break;
            // No space was skipped although the tag goes on, as in a="1"b="2".
            if (pos == spaceStart)
                return "attributes not separated in <" + name + ">";
            std::size_t attrStart = pos;
            while (isNameChar(xml[pos]))
                ++pos;
            std::string attr = xml.substr(attrStart, pos - attrStart);
            // The order of the tests matters: the character after "=" is read when "=" is really
            // there, so the index stays within the string. Values in single quotes are refused.
            if (attr.empty() || xml[pos] != '=' || xml[pos + 1] != '"')
                return "malformed attribute in <" + name + ">";
            std::size_t valueEnd = xml.find('"', pos + 2);
            if (valueEnd == std::string::npos)
                return "unterminated attribute value in <" + name + ">";
            std::string value = xml.substr(pos + 2, valueEnd - pos - 2);
            if (value.find('<') != std::string::npos || !validReferences(value))
                return "bad attribute value " + attr + " in <" + name + ">";
            // insert reports false when the name is already in the set.
            if (!attributes.insert(attr).second)
                return "duplicate attribute " + attr + " in <" + name + ">";
            // "xmlns:w" is 6 characters and a prefix, so substr(6) leaves "w".
            if (attr.compare(0, 6, "xmlns:") == 0)
                element.prefixes.insert(attr.substr(6));
            else if (attr != "xmlns")
                prefixesUsed.push_back(prefixOf(attr));
            pos = valueEnd + 1;
        }
        // Waits until the whole tag is read, because an element may use a prefix that it declares
        // itself, even in a later attribute.
        for (const std::string &prefix : prefixesUsed)
            if (element.prefixes.count(prefix) == 0)
                return "undeclared prefix " + prefix + " in <" + name + ">";
        if (open.empty() && rootName.empty())
            rootName = name;
        else if (open.empty())
            return "second root element <" + name + ">";
        if (xml[pos] == '>') {
            open.push_back(element);
            ++pos;
        } else {
            // An element closed by "/>" never goes on the stack. With nothing open it was the root
            // itself, and nothing may follow it.
            rootClosed = open.empty();
            pos += 2;
        }
    }
    // The text ended while elements were still waiting for their end tags.
    if (!open.empty())
        return "unclosed element <" + open.back().name + ">";
    if (rootName.empty())
        return "no root element";
    return {};
}

struct TemplateCase {
    const char *file;
    const char *root;
    bool lineBreakAfterDeclaration;
    bool trailingLineBreak;
    bool wordNamespaces;
};

// An ASSERT here leaves this function alone, so one bad template does not keep the others from
// being checked.
void checkTemplate(const TemplateCase &c) {
    SCOPED_TRACE(c.file);
    std::string bytes = readTemplate(c.file);
    ASSERT_FALSE(bytes.empty());

    std::string head = kDeclaration + (c.lineBreakAfterDeclaration ? kCrLf : "");
    ASSERT_EQ(bytes.compare(0, head.size(), head), 0) << "declaration layout";
    std::string tail = c.trailingLineBreak ? kCrLf : "";
    // Keeps the lengths below from going under zero and leaves at least one character for the
    // root.
    ASSERT_GT(bytes.size(), head.size() + tail.size());
    ASSERT_EQ(bytes.compare(bytes.size() - tail.size(), tail.size(), tail), 0) << "file end";
    std::string root = bytes.substr(head.size(), bytes.size() - head.size() - tail.size());
    EXPECT_EQ(root.find_first_of("\r\n"), std::string::npos) << "root spans several lines";

    std::string rootName;
    EXPECT_EQ(checkRootElement(root, rootName), "");
    EXPECT_EQ(rootName, c.root);
    if (c.wordNamespaces) {
        // Offset 0 and the ">" right after the list mean that the root carries these declarations
        // in this order and no other attribute.
        EXPECT_EQ(root.find("<" + std::string(c.root) + " " + kWordNamespaces + ">"), 0u);
    }
}

TEST(TemplateParts, EveryPartHasTheDeclaredLayoutAndParses) {
    // The flags are, in order: line break after the declaration, line break at the end, and the
    // full list of Word namespaces on the root. package.rels is the one with no break after its
    // declaration.
    const TemplateCase cases[] = {
        {"content-types.xml", "Types", true, false, false},
        {"app.xml", "Properties", true, true, false},
        {"core.xml", "cp:coreProperties", true, true, false},
        {"document.xml.rels", "Relationships", true, false, false},
        {"theme1.xml", "a:theme", true, false, false},
        {"document.xml", "w:document", true, false, true},
        {"endnotes.xml", "w:endnotes", true, false, true},
        {"footnotes.xml", "w:footnotes", true, false, true},
        {"settings.xml", "w:settings", true, false, false},
        {"styles.xml", "w:styles", true, false, false},
        {"webSettings.xml", "w:webSettings", true, false, false},
        {"package.rels", "Relationships", false, false, false},
    };
    for (const TemplateCase &c : cases)
        checkTemplate(c);
    // Written verbatim by the package writer, which relies on this length.
    EXPECT_EQ(readTemplate("package.rels").size(), 588u);
}

} // namespace
} // namespace quillmark
