/*
 * Builds one small run of markup twice, with MarkupFragment and with CMarkup, and requires the
 * same bytes from both. In the fragment, Open and Close do the nesting that EnterElement and
 * LeaveElement do in the other.
 */
#include "writer/MarkupFragment.h"

#include "writer/CMarkup.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// The fragment writes what the same calls on a CMarkup produce: escaping, number formats, empty
// content and nesting included.
TEST(MarkupFragment, WritesTheBytesOfElementByElementEdits) {
    MarkupFragment f;
    f.Start("w:r").Open();
    f.Start("w:rPr").Open();
    f.Start("w:rFonts").Attribute("w:ascii", "A \"B\" & <C>").End();
    f.Start("w:sz").Attribute("w:val", 21).End();
    f.Start("w:kern").Attribute("w:val", -3).End();
    f.Close();
    // Empty text must still give the short form, an element closed in its own tag.
    f.Start("w:t").Attribute("xml:space", "preserve").Text("");
    f.Start("w:t").Text("a < b \x01 'c'");
    f.Close();

    CMarkup m;
    m.SetDocument("");
    m.AddElement("w:r");
    m.EnterElement();
    m.AddElement("w:rPr");
    m.EnterElement();
    m.AddElement("w:rFonts");
    m.SetAttribute("w:ascii", "A \"B\" & <C>");
    m.AddElement("w:sz");
    m.SetAttribute("w:val", 21);
    m.AddElement("w:kern");
    m.SetAttribute("w:val", -3);
    m.LeaveElement();
    m.AddElement("w:t");
    m.SetAttribute("xml:space", "preserve");
    m.SetContent("");
    m.AddElement("w:t");
    m.SetContent("a < b \x01 'c'");

    EXPECT_EQ(f.str(), m.GetDoc());
    // Equal results could be equally wrong, so two pieces are also checked against literal text.
    EXPECT_NE(f.str().find("w:val=\"21\""), std::string::npos);
    EXPECT_NE(f.str().find("<w:t xml:space=\"preserve\"/>"), std::string::npos);
}

} // namespace
} // namespace quillmark
