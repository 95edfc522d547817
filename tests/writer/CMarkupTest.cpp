/*
 * Checks an XML editor that holds a document as text together with an index of its elements, and
 * moves a cursor over that index. Most tests load text, place the cursor with FindElement and
 * EnterElement, edit there and compare the resulting bytes. Many then stamp numbers on the
 * elements of the edited object and of a fresh parse of its text, which exposes offsets or links
 * that no longer fit. The rest cover fragments, character handling, files in several encodings,
 * malformed input and very large or deep documents. File tests share a fixture that gives each one
 * its own temporary folder.
 */
#include "writer/CMarkup.h"

#include "writer/MarkupFragment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillmark {
namespace {

// Has no line break at its end, so each test chooses what follows the declaration.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Visits every element in document order with the cursor on it.
void walk(CMarkup &m, const std::function<void(CMarkup &)> &visit) {
    // Needs the cursor ahead of the level to visit, because the search only goes forward.
    // LeaveElement makes the parent current again, so the next FindElement moves on to its
    // sibling. The recursion is as deep as the elements are nested.
    while (m.FindElement()) {
        visit(m);
        m.EnterElement();
        walk(m, visit);
        m.LeaveElement();
    }
}

// Numbers every element through the index. Applied to an edited object and to a fresh parse of
// its text, the results agree only when the edits kept every offset and link right.
std::string stamped(CMarkup m) {
    // The parameter is a copy, so the numbering leaves the caller's text and cursor alone and a
    // test can go on editing afterwards. The reset is needed because an edit leaves the cursor
    // somewhere inside the document, and the walk would skip what lies before it.
    m.ResetPosition();
    int n = 0;
    walk(m, [&](CMarkup &at) { at.SetAttribute("n", n++); });
    return m.GetDoc();
}

// Matching text alone is not enough: an edit can write the right bytes and still leave wrong
// offsets for later elements. Numbering through such an index puts attributes in other places than
// numbering through a new one.
void expectIndexMatchesText(const CMarkup &edited) {
    CMarkup fresh;
    fresh.SetDocument(edited.GetDoc());
    EXPECT_EQ(stamped(edited), stamped(fresh));
}

// One edit on one document. The edit gets a newly loaded object, so it starts at the top level
// with no current element.
struct LayoutCase {
    const char *what;
    std::string doc;
    std::function<void(CMarkup &)> edit;
    std::string expected;
};

// Leaves the cursor inside the last named element with no child current, so a following AddElement
// appends behind the children already there. The assertion only returns from this helper; the
// calling test keeps running after a failure.
void enterPath(CMarkup &m, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        ASSERT_TRUE(m.FindElement(name)) << name;
        m.EnterElement();
    }
}

TEST(CMarkupLayout, InsertedMarkupFollowsTheLineRules) {
    // The rules shown here: a new element goes after the current one, or after the last child when
    // none is current, and brings its own CR LF. A break is also put before it when it is the
    // first thing inside a parent whose content does not already end a line. Existing breaks and
    // spacing are kept as they were.
    const std::vector<LayoutCase> cases = {
        {"declaration then root", kDecl + "\r\n", [](CMarkup &m) { m.AddElement("w:document"); },
         kDecl + "\r\n<w:document/>\r\n"},
        {"first child of an empty-tag parent keeps its attributes",
         kDecl + "\r\n<w:document xmlns:w=\"urn:w\"/>\r\n",
         [](CMarkup &m) {
             // The parent is written as an empty tag, so adding a child must turn it into a start
             // and an end tag with the attributes staying in the start tag.
             enterPath(m, {"w:document"});
             m.AddElement("w:body");
         },
         kDecl + "\r\n<w:document xmlns:w=\"urn:w\">\r\n<w:body/>\r\n</w:document>\r\n"},
        {"appended directly before the parent's end tag", "<a>\r\n<b/>\r\n</a>\r\n",
         [](CMarkup &m) {
             // Nothing is current inside "a" here, so "c" goes behind "b" and not in front of it,
             // although the cursor stands before the first child.
             enterPath(m, {"a"});
             m.AddElement("c");
         },
         "<a>\r\n<b/>\r\n<c/>\r\n</a>\r\n"},
        {"after the current element, before its next sibling", "<a>\r\n<b/>\r\n<d/>\r\n</a>",
         [](CMarkup &m) {
             enterPath(m, {"a"});
             // Makes "b" current, which is what puts "c" between the siblings. The new line goes
             // after the break that ends the line of "b", so "d" keeps a line of its own.
             m.FindElement("b");
             m.AddElement("c");
         },
         "<a>\r\n<b/>\r\n<c/>\r\n<d/>\r\n</a>"},
        {"between a start and an end tag", "<a></a>",
         [](CMarkup &m) {
             enterPath(m, {"a"});
             m.AddElement("c");
         },
         "<a>\r\n<c/>\r\n</a>"},
        {"into an element whose content already ends a line", "<a>\r\n</a>",
         [](CMarkup &m) {
             // The content is already a line break, so no second one is written after the start
             // tag, unlike in the case above.
             enterPath(m, {"a"});
             m.AddElement("c");
         },
         "<a>\r\n<c/>\r\n</a>"},
        {"one-line file keeps its line", "<a><b/><d/></a>",
         [](CMarkup &m) {
             enterPath(m, {"a"});
             // No break follows "b", and none is added in front of "c"; only the break that
             // belongs to "c" itself splits the line.
             m.FindElement("b");
             m.AddElement("c");
         },
         "<a><b/><c/>\r\n<d/></a>"},
        {"text after the element stays after the new line", "<a><b/>  x</a>",
         [](CMarkup &m) {
             enterPath(m, {"a"});
             m.FindElement("b");
             m.AddElement("c");
         },
         "<a><b/><c/>\r\n  x</a>"},
        {"top level: after the last element, in front of a comment", "<?x?>\r\n<r/>\r\n<!--e-->",
         [](CMarkup &m) { m.AddElement("s"); }, "<?x?>\r\n<r/>\r\n<s/>\r\n<!--e-->"},
        {"built from nothing", "",
         [](CMarkup &m) {
             // An added element becomes current, so EnterElement goes straight into it.
             // LeaveElement makes "p" current again, and "p2" therefore lands behind the whole of
             // "p", end tag and line break included.
             m.AddElement("root");
             m.EnterElement();
             m.AddElement("p");
             m.EnterElement();
             m.AddElement("r");
             m.LeaveElement();
             m.AddElement("p2");
         },
         "<root>\r\n<p>\r\n<r/>\r\n</p>\r\n<p2/>\r\n</root>\r\n"},
        {"attribute set twice keeps the second value, new ones in order", "<a/>",
         [](CMarkup &m) {
             m.FindElement("a");
             m.SetAttribute("b", "1");
             m.SetAttribute("c", "2");
             m.SetAttribute("b", "3");
         },
         "<a b=\"3\" c=\"2\"/>"},
        {"replaced value is double-quoted, new one after the last attribute",
         "<a x='1' y = \"2\" ><b/></a>",
         [](CMarkup &m) {
             // Only the value of "x" is rewritten. The spaces around the second equals sign and
             // before the closing bracket survive, and "z" goes right after the last value, ahead
             // of that space.
             m.FindElement("a");
             m.SetAttribute("x", "3");
             m.SetAttribute("z", "4");
         },
         "<a x=\"3\" y = \"2\" z=\"4\" ><b/></a>"},
        {"attribute after a quoted '>'", "<a k=\">\"><b/></a><c/>",
         [](CMarkup &m) {
             // Looking for the first '>' would end the tag inside the quoted value and put "y"
             // there. The sibling behind the element checks that offsets after it move as well.
             m.FindElement("a");
             m.SetAttribute("y", "1");
         },
         "<a k=\">\" y=\"1\"><b/></a><c/>"},
        {"escaping in attribute values", "<a/>",
         [](CMarkup &m) {
             m.FindElement();
             // The input is plain text, not markup, so an entity already in it is escaped again:
             // "&amp;" becomes "&amp;amp;". Both kinds of quote are escaped in attribute values,
             // while the next case shows that content leaves them alone.
             m.SetAttribute("v", "\"<>&'&amp;");
         },
         "<a v=\"&quot;&lt;&gt;&amp;&apos;&amp;amp;\"/>"},
        {"escaping in content", "<a/>",
         [](CMarkup &m) {
             m.FindElement();
             m.SetContent("\"<>&'&amp;");
         },
         "<a>\"&lt;&gt;&amp;'&amp;amp;</a>"},
        {"one space as content keeps the attribute", "<w:t xml:space=\"preserve\"/>",
         [](CMarkup &m) {
             m.FindElement("w:t");
             m.SetContent(" ");
         },
         "<w:t xml:space=\"preserve\"> </w:t>"},
        {"content replaced", "<a>old &amp; <!--c--> text</a>",
         [](CMarkup &m) {
             // A comment inside the element does not block the replacement and disappears with the
             // old text; only child elements make SetContent refuse.
             m.FindElement("a");
             m.SetContent("new");
         },
         "<a>new</a>"},
        {"empty content leaves an empty tag alone", "<a/>",
         [](CMarkup &m) {
             m.FindElement("a");
             m.SetContent("");
         },
         "<a/>"},
        {"numbers", "<a/>",
         [](CMarkup &m) {
             m.FindElement("a");
             m.SetAttribute("i", -42);
             m.SetAttribute("z", 0);
         },
         "<a i=\"-42\" z=\"0\"/>"},
        {"content then a sibling", "<a><b/></a>",
         [](CMarkup &m) {
             enterPath(m, {"a"});
             m.FindElement("b");
             // Growing "b" by its content moves the place where "c" must go. The attribute is then
             // set after the content of "c", so the text already written has to shift to the right
             // behind it.
             m.SetContent("x");
             m.AddElement("c");
             m.SetContent("y");
             m.SetAttribute("k", "v");
         },
         "<a><b>x</b><c k=\"v\">y</c>\r\n</a>"},
        {"edits deep inside move everything after them", "<a><b><c/></b><d>t</d></a><e/>",
         [](CMarkup &m) {
             enterPath(m, {"a", "b"});
             m.FindElement("c");
             // Lengthens a tag at depth three, then adds a child to it. The end tags of the
             // ancestors, "d" inside "a" and "e" after it all have to shift by the same amounts.
             m.SetAttribute("long", "value");
             m.EnterElement();
             m.AddElement("f");
         },
         "<a><b><c long=\"value\">\r\n<f/>\r\n</c></b><d>t</d></a><e/>"},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.what);
        CMarkup m;
        ASSERT_TRUE(m.SetDocument(c.doc));
        c.edit(m);
        EXPECT_EQ(m.GetDoc(), c.expected);
        // Runs after the text comparison because it takes the text as given and tests only the
        // index against it.
        expectIndexMatchesText(m);
    }
}

// Random edits on a document that mixes loaded layout with inserted lines.
TEST(CMarkupLayout, IndexFollowsRandomEdits) {
    // The fixed seed gives the same sequence of edits on each run, so a failure can be repeated.
    std::mt19937 random(7);
    CMarkup m;
    m.SetDocument(kDecl + "\n<r a='1'>\n  <p>t &amp; u</p>\n  <q/><p></p>text<s>\n</s>\n</r>\n");
    const char *names[] = {"p", "q", "s", "w:t"};
    for (int step = 0; step < 600; ++step) {
        const char *name = names[random() % 4];
        // Results are ignored on purpose of the mix: many steps meet a state in which the
        // operation is refused, such as content for an element with children, and that must leave
        // the index intact too. AddElement has two of the nine outcomes.
        switch (random() % 9) {
        case 0:
            m.FindElement(random() % 2 != 0 ? name : "");
            break;
        case 1:
            m.EnterElement();
            break;
        case 2:
            m.LeaveElement();
            break;
        case 3:
        case 4:
            m.AddElement(name);
            break;
        case 5:
            // Lengths run from 0 to 4, so setting the same name again can grow, shrink or empty
            // the value, and offsets have to move in both directions.
            m.SetAttribute(name, std::string(random() % 5, 'v'));
            break;
        case 6:
            m.SetContent(std::string(random() % 5, 'c'));
            break;
        case 7:
            // Two top elements, one with children, ending with a line break as AddSubDoc demands.
            // A single insertion thus adds four elements at two levels to the index.
            m.AddSubDoc(std::string("<") + name + " k=\"v\">\r\n<q/>\r\n<p>t</p>\r\n</" + name +
                        ">\r\n<s/>\r\n");
            break;
        default:
            m.ResetPosition();
            break;
        }
        // True at steps 99, 199 and so on up to 599, which makes six comparisons, each after
        // another hundred edits.
        if (step % 100 == 99)
            expectIndexMatchesText(m);
    }
    const std::string text = m.GetDoc();
    // Loads the object from its own text. The copy taken on the line above stays independent of
    // the object, so the comparison still means something if the reload damages the text.
    m.SetDocument(m.GetDoc());
    EXPECT_EQ(m.GetDoc(), text);
}

// A sub-document lands where the same elements added one by one would, with the same bytes, and
// the cursor ends on its last top element, whatever the parent looked like.
TEST(CMarkupSubDoc, SameBytesAndIndexAsElementByElement) {
    // The function only positions the cursor. It runs on two objects holding the same document, so
    // both ways of inserting start from the same place.
    struct Case {
        const char *what;
        std::string doc;
        std::function<void(CMarkup &)> place;
    };
    const std::vector<Case> cases = {
        {"after the last child", "<a>\r\n<b/>\r\n</a>\r\n",
         [](CMarkup &m) { enterPath(m, {"a"}); }},
        {"between two siblings", "<a>\r\n<b/>\r\n<d/>\r\n</a>\r\n",
         [](CMarkup &m) {
             enterPath(m, {"a"});
             m.FindElement("b");
         }},
        {"into an empty-tag parent", "<a>\r\n<b k=\"1\"/>\r\n</a>\r\n",
         [](CMarkup &m) {
             enterPath(m, {"a", "b"});
         }},
        {"into a parent with no children", "<a>\r\n<b></b>\r\n</a>\r\n",
         [](CMarkup &m) {
             enterPath(m, {"a", "b"});
         }},
        {"into a parent whose content ends a line", "<a>\r\n<b>\r\n</b>\r\n</a>\r\n",
         [](CMarkup &m) {
             enterPath(m, {"a", "b"});
         }},
        {"at the top", kDecl + "\r\n", [](CMarkup &) {}},
    };
    // AddElement makes the new element current, so the attribute and content calls apply to the
    // element just added. The last LeaveElement returns to the first "w:r", which makes the second
    // one its sibling and leaves the cursor there.
    const auto oneByOne = [](CMarkup &m) {
        m.AddElement("w:r");
        m.EnterElement();
        m.AddElement("w:rPr");
        m.EnterElement();
        m.AddElement("w:sz");
        m.SetAttribute("w:val", "a<b");
        m.LeaveElement();
        m.AddElement("w:t");
        m.SetContent("x & y");
        m.LeaveElement();
        m.AddElement("w:r");
    };
    // Each element with children puts its tags on separate lines, while one with text stays on a
    // single line. The final line break is required, since a sub-document that does not end its
    // line is refused.
    const std::string subDoc = "<w:r>\r\n<w:rPr>\r\n<w:sz w:val=\"a&lt;b\"/>\r\n</w:rPr>\r\n"
                               "<w:t>x &amp; y</w:t>\r\n</w:r>\r\n<w:r/>\r\n";
    // The same elements built as a fragment, indexed from its own record of them.
    MarkupFragment fragment;
    // Open calls for a matching Close, while End and Text finish their element themselves. The
    // first Close therefore ends "w:rPr" and the second ends the outer "w:r", not "w:t".
    fragment.Start("w:r").Open();
    fragment.Start("w:rPr").Open();
    fragment.Start("w:sz").Attribute("w:val", "a<b").End();
    fragment.Close();
    fragment.Start("w:t").Text("x & y");
    fragment.Close();
    fragment.Start("w:r").End();
    // Stops here if the fragment's text differs, because the comparisons below rely on both forms
    // carrying the same bytes.
    ASSERT_EQ(fragment.str(), subDoc);
    for (const Case &c : cases) {
        for (const bool fromText : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fromText ? " (text)" : " (fragment)"));
            CMarkup expected, actual;
            expected.SetDocument(c.doc);
            actual.SetDocument(c.doc);
            c.place(expected);
            // Both objects need the same cursor before the insertion; the results could not be
            // compared otherwise.
            c.place(actual);
            oneByOne(expected);
            ASSERT_TRUE(fromText ? actual.AddSubDoc(subDoc) : actual.AddSubDoc(fragment));
            EXPECT_EQ(actual.GetDoc(), expected.GetDoc());
            expectIndexMatchesText(actual);
            // The cursor is on the last inserted element in both, and edits go on from there.
            for (CMarkup *m : {&expected, &actual}) {
                m->SetAttribute("last", "1");
                m->AddElement("after");
            }
            EXPECT_EQ(actual.GetDoc(), expected.GetDoc());
            expectIndexMatchesText(actual);
        }
    }
    // An element left open is refused.
    MarkupFragment open;
    open.Start("w:r").Open();
    CMarkup m;
    m.SetDocument("<a/>\r\n");
    // The fragment was opened and not closed, so it has no end tag for "w:r". The check after this
    // one shows that the refusal leaves the document's bytes untouched.
    EXPECT_FALSE(m.AddSubDoc(open));
    EXPECT_EQ(m.GetDoc(), "<a/>\r\n");
}

// A run opened inline is one line; indexed from the fragment or parsed from its text, the
// document is the same and edits after it keep the line rules.
TEST(CMarkupSubDoc, InlineElementsKeepOneLine) {
    MarkupFragment fragment;
    // Everything below this element stays on its line, even "w:rPr", which is opened the ordinary
    // way. The break comes only after its end tag, and the next top element then starts a new
    // line.
    fragment.Start("w:r").OpenInline();
    fragment.Start("w:rPr").Open();
    fragment.Start("w:b").End();
    fragment.Close();
    fragment.Start("w:t").Text("x");
    fragment.Close();
    fragment.Start("w:r").End();
    ASSERT_EQ(fragment.str(), "<w:r><w:rPr><w:b/></w:rPr><w:t>x</w:t></w:r>\r\n<w:r/>\r\n");
    CMarkup fromText, fromFragment;
    for (CMarkup *m : {&fromText, &fromFragment}) {
        m->SetDocument("<w:p/>\r\n");
        m->FindElement("w:p");
        m->EnterElement();
    }
    ASSERT_TRUE(fromText.AddSubDoc(fragment.str()));
    ASSERT_TRUE(fromFragment.AddSubDoc(fragment));
    EXPECT_EQ(fromFragment.GetDoc(), fromText.GetDoc());
    expectIndexMatchesText(fromFragment);
    // The insertion left the cursor on the second "w:r", so this one follows it as a third line
    // inside "w:p".
    fromFragment.AddElement("w:r");
    EXPECT_EQ(fromFragment.GetDoc(), "<w:p>\r\n<w:r><w:rPr><w:b/></w:rPr><w:t>x</w:t></w:r>\r\n"
                                     "<w:r/>\r\n<w:r/>\r\n</w:p>\r\n");
    // Goes down to the text of the inline run through the index taken from the fragment. A wrong
    // offset or child link there would fail to find "w:t" or return something other than "x".
    fromFragment.ResetPosition();
    ASSERT_TRUE(fromFragment.FindElement("w:p") && fromFragment.EnterElement());
    ASSERT_TRUE(fromFragment.FindElement("w:r") && fromFragment.EnterElement());
    ASSERT_TRUE(fromFragment.FindElement("w:t"));
    EXPECT_EQ(fromFragment.GetContent(), "x");
}

TEST(CMarkupNavigation, FindEnterLeave) {
    CMarkup m;
    m.SetDocument(kDecl + "\r\n<!-- c --><root><a>1</a><b>2</b><a>3</a><B>4</B></root>\r\n");
    // Right after loading, no element is current and there is no parent, so neither move is
    // possible.
    EXPECT_FALSE(m.EnterElement());
    EXPECT_FALSE(m.LeaveElement());
    ASSERT_TRUE(m.FindElement("root"));
    ASSERT_TRUE(m.EnterElement());
    ASSERT_TRUE(m.FindElement("a"));
    EXPECT_EQ(m.GetContent(), "1");
    // The search starts behind the current element, so the same name now finds the second "a". A
    // third search fails because only "B" is left, and names must match in case.
    ASSERT_TRUE(m.FindElement("a"));
    EXPECT_EQ(m.GetContent(), "3");
    EXPECT_FALSE(m.FindElement("a"));
    EXPECT_EQ(m.GetContent(), "3") << "a failed search keeps the cursor";
    ASSERT_TRUE(m.FindElement("B"));
    EXPECT_EQ(m.GetContent(), "4");

    // Makes "root" the current element again. Being already at the top level, a second call fails
    // and keeps it current.
    ASSERT_TRUE(m.LeaveElement());
    EXPECT_EQ(m.GetContent(), "") << "root has children";
    EXPECT_FALSE(m.LeaveElement());
    EXPECT_FALSE(m.FindElement()) << "root is the last top-level element";

    // Entering again starts before the first child, so "b" can be found although the cursor had
    // earlier passed it.
    ASSERT_TRUE(m.EnterElement());
    ASSERT_TRUE(m.FindElement("b")) << "names compare with case";
    EXPECT_EQ(m.GetContent(), "2");
    ASSERT_TRUE(m.FindElement());
    EXPECT_EQ(m.GetContent(), "3");

    m.ResetPosition();
    // The search does not go down into children. Its failure leaves the position as it was, so
    // "root" is still found on the next line.
    EXPECT_FALSE(m.FindElement("a")) << "search starts among the top-level elements";
    EXPECT_TRUE(m.FindElement("root"));
}

TEST(CMarkupEditing, RefusedOperationsChangeNothing) {
    const std::string doc = "<a><b/>x</a>";
    // Where an entry first calls FindElement, that call succeeds on this document, so the false
    // result comes from the edit after it.
    const std::vector<std::pair<const char *, std::function<bool(CMarkup &)>>> cases = {
        {"attribute without current element", [](CMarkup &m) { return m.SetAttribute("k", "v"); }},
        {"content without current element", [](CMarkup &m) { return m.SetContent("t"); }},
        {"content of an element with children",
         [](CMarkup &m) { return m.FindElement("a") && m.SetContent("t"); }},
        {"element name with markup in it", [](CMarkup &m) { return m.AddElement("a><b"); }},
        {"empty element name", [](CMarkup &m) { return m.AddElement(""); }},
        {"attribute name with a quote",
         [](CMarkup &m) { return m.FindElement("a") && m.SetAttribute("k\"", "v"); }},
        {"sub-document of text only", [](CMarkup &m) { return m.AddSubDoc("text\r\n"); }},
        {"sub-document with text before its element",
         [](CMarkup &m) { return m.AddSubDoc("x<c/>\r\n"); }},
        {"sub-document with an unclosed element",
         [](CMarkup &m) { return m.AddSubDoc("<c>\r\n<d/>\r\n"); }},
        {"sub-document not ending its line", [](CMarkup &m) { return m.AddSubDoc("<c/>"); }},
        {"empty sub-document", [](CMarkup &m) { return m.AddSubDoc(""); }},
    };
    for (const auto &[what, op] : cases) {
        SCOPED_TRACE(what);
        CMarkup m;
        // Reloaded for each case so that a cursor or change from one operation cannot affect the
        // next.
        m.SetDocument(doc);
        EXPECT_FALSE(op(m));
        EXPECT_EQ(m.GetDoc(), doc);
    }
}

TEST(CMarkupEditing, TakenDocumentLeavesAnEmptyBuilderThatStillWorks) {
    CMarkup m;
    m.SetDocument("<a/>");
    ASSERT_TRUE(m.FindElement("a"));
    ASSERT_TRUE(m.SetAttribute("k", "v"));
    // Taken before TakeDoc, which hands the text over and leaves the object empty.
    const std::string expected = m.GetDoc();
    EXPECT_EQ(m.TakeDoc(), expected);
    EXPECT_EQ(m.GetDoc(), "");
    EXPECT_FALSE(m.FindElement("a")); // no stale index into the text that left
    EXPECT_TRUE(m.AddElement("b"));
    EXPECT_EQ(m.GetDoc(), "<b/>\r\n");
}

TEST(CMarkupContent, GetContentDecodesReferences) {
    // The five named entities and numeric references are decoded, CDATA is taken literally, and
    // comments and processing instructions are left out. For example, "&#233;" becomes the bytes
    // C3 A9. Unknown names and numbers that are zero, surrogates or above 10FFFF stay as written.
    // An element with a child gives an empty result even if it also has text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<a>&amp; &#x41;&#65;&lt;&gt;&quot;&apos;</a>", "& AA<>\"'"},
        {"<a>&#x1F600;&#233;</a>", "\xF0\x9F\x98\x80\xC3\xA9"},
        {"<a><![CDATA[<x>&amp;]]></a>", "<x>&amp;"},
        {"<a>x<!-- c -->y<?pi z?></a>", "xy"},
        {"<a>&unknown; &#xD800; &#0; &#; &#x110000; & b</a>",
         "&unknown; &#xD800; &#0; &#; &#x110000; & b"},
        {"<a/>", ""},
        {"<a></a>", ""},
        {"<a>t<b/></a>", ""},
    };
    for (const auto &[doc, content] : cases) {
        SCOPED_TRACE(doc);
        CMarkup m;
        m.SetDocument(doc);
        ASSERT_TRUE(m.FindElement("a"));
        EXPECT_EQ(m.GetContent(), content);
    }
}

TEST(CMarkupContent, CharactersXmlForbidsAreDropped) {
    // The first literal is split because "b" is a hexadecimal digit and would otherwise join the
    // escape before it. The entry with a zero byte passes its length, since the text would end at
    // that byte without it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\x01"
         "b\x0B\x0C\x1F",
         "ab"},
        {std::string("x\0y", 3), "xy"},
        {"\t\r\n", "\t\r\n"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", ""},                                 // U+FFFE, U+FFFF
        {"\xED\xA0\x80\xED\xBF\xBF", ""},                                 // encoded surrogates
        {"\xC0\xAF\xE0\x80\xAF", ""},                                     // overlong forms
        {"\xF4\x90\x80\x80", ""},                                         // beyond U+10FFFF
        {"x\xE2\x82", "x"},                                               // cut-off sequence
        {"\x80y\xFF", "y"},                                               // stray bytes
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80"}, // euro sign, emoji
        {"\x7F\xC2\x85\xEF\xBF\xBD", "\x7F\xC2\x85\xEF\xBF\xBD"},         // allowed by XML 1.0
    };
    for (const auto &[input, kept] : cases) {
        // Printed in escaped form because several inputs contain control characters or bytes that
        // are not valid UTF-8.
        SCOPED_TRACE(::testing::PrintToString(input));
        CMarkup m;
        m.SetDocument("<a></a>");
        m.FindElement("a");
        // The same input goes through the attribute and the content path, which must drop the same
        // characters. None of the kept strings needs escaping, so they can be put into the
        // expected text directly.
        m.SetAttribute("v", input);
        m.SetContent(input);
        EXPECT_EQ(m.GetDoc(), "<a v=\"" + kept + "\">" + kept + "</a>");
        EXPECT_EQ(m.GetContent(), kept);
    }
}

// ---- Files -------------------------------------------------------------------------------------

class CMarkupFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs and tests that go on at the same time out of each
        // other's folders. The removal below clears what an interrupted run with the same id may
        // have left, and does nothing if there is no such folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("cmarkup-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string &name, const std::string &bytes) {
        const std::filesystem::path path = dir_ / name;
        // Binary mode keeps line breaks and marks exactly as given. The temporary stream is
        // destroyed at the end of this statement, so the file is closed before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string read(const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

TEST_F(CMarkupFile, AmendedFileDiffersOnlyByInsertedMarkup) {
    // Mixes what an amended file has to keep: bare line feeds, tabs, single quotes, a '>' inside
    // an entity value and CDATA. It ends after the indentation of the next line, which is where
    // the new paragraph is expected.
    const std::string head = kDecl + "\n"
                                     "<!DOCTYPE w [<!ENTITY e \"v>\">]>\n"
                                     "<w:document xmlns:w='urn:w'>\n"
                                     "\t<w:body>\n"
                                     "\t\t<w:p><w:r><w:t xml:space=\"preserve\">A &amp; "
                                     "B<![CDATA[<c>]]></w:t></w:r></w:p>\n"
                                     "\t\t";
    // Stops inside the tag of "w:sectPr", right after its last attribute, so the added attribute
    // falls exactly between this part and the tail.
    const std::string middle = "<!-- keep -->\n"
                               "\t\t<w:sectPr w:x='1'";
    const std::string tail = "/>\n"
                             "\t</w:body>\n"
                             "</w:document>";
    const std::filesystem::path path = write("document.xml", head + middle + tail);

    CMarkup m;
    ASSERT_TRUE(m.LoadFile(path));
    m.ResetPosition();
    enterPath(m, {"w:document", "w:body"});
    ASSERT_TRUE(m.FindElement("w:p"));
    m.AddElement("w:p");
    m.EnterElement();
    m.AddElement("w:r");
    m.EnterElement();
    m.AddElement("w:t");
    m.SetContent("x<y");
    // These two calls lead from "w:t" through "w:r" back to the new "w:p". The attribute is thus
    // set on an element that already has content, and the search after it continues among that
    // paragraph's siblings.
    m.LeaveElement();
    m.LeaveElement();
    m.SetAttribute("w:rsid", "00AB");
    ASSERT_TRUE(m.FindElement("w:sectPr"));
    m.SetAttribute("w:y", 2);
    ASSERT_TRUE(m.SaveFile(path));

    // The new paragraph takes over the old indentation and brings CR LF breaks, so the kept
    // comment begins its own line without tabs.
    EXPECT_EQ(read(path), head +
                              "<w:p w:rsid=\"00AB\">\r\n<w:r>\r\n<w:t>x&lt;y</w:t>\r\n</w:r>\r\n"
                              "</w:p>\r\n" +
                              middle + " w:y=\"2\"" + tail);
    CMarkup reloaded;
    ASSERT_TRUE(reloaded.LoadFile(path));
    EXPECT_EQ(stamped(reloaded), stamped(m));
}

TEST_F(CMarkupFile, Utf8ByteOrderMarkIsKeptOrLeftOut) {
    // The mark is not part of the text that GetDoc returns, yet it has to come back on saving. The
    // object must therefore remember it apart from the document and across edits.
    for (const std::string bom : {"\xEF\xBB\xBF", ""}) {
        SCOPED_TRACE(bom.empty() ? "without mark" : "with mark");
        const std::filesystem::path path = write("part.xml", bom + "<r/>");
        CMarkup m;
        ASSERT_TRUE(m.LoadFile(path));
        EXPECT_EQ(m.GetDoc(), "<r/>");
        m.AddElement("x");
        ASSERT_TRUE(m.SaveFile(path));
        EXPECT_EQ(read(path), bom + "<r/><x/>\r\n");
    }
}

// Writes each 16-bit unit as two bytes in the chosen order: U+00E9 gives 00 E9 in big-endian and
// E9 00 in little-endian. A character beyond the basic plane is already two units in the string,
// and each is split on its own.
std::string utf16Bytes(const std::u16string &text, bool bigEndian) {
    std::string out;
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST_F(CMarkupFile, Utf16FilesRoundTrip) {
    const std::u16string text16 =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r a=\"\u00E9\">\U0001F600</r>\r\n";
    // The same document as UTF-8. The accented letter takes two bytes and the emoji, a surrogate
    // pair in the other form, takes four. The declaration still says UTF-16, because loading
    // converts the characters but does not edit the text.
    const std::string text8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                              "<r a=\"\xC3\xA9\">\xF0\x9F\x98\x80</r>\r\n";
    const std::u16string added16 = u"<x/>\r\n";
    struct Case {
        const char *what;
        // Empty when the file has no mark; the byte order must then be recognised from the content
        // itself.
        std::string mark;
        bool bigEndian;
    };
    for (const Case &c : {Case{"little-endian with mark", "\xFF\xFE", false},
                          Case{"big-endian with mark", "\xFE\xFF", true},
                          Case{"little-endian, declaration only", "", false},
                          Case{"big-endian, declaration only", "", true}}) {
        SCOPED_TRACE(c.what);
        const std::string original = c.mark + utf16Bytes(text16, c.bigEndian);
        const std::filesystem::path path = write("part.xml", original);
        CMarkup m;
        ASSERT_TRUE(m.LoadFile(path));
        EXPECT_EQ(m.GetDoc(), text8);
        // Saving without an edit must give back the same bytes, including the byte order and the
        // presence or absence of a mark.
        ASSERT_TRUE(m.SaveFile(path));
        EXPECT_EQ(read(path), original);

        m.AddElement("x");
        ASSERT_TRUE(m.SaveFile(path));
        EXPECT_EQ(read(path), c.mark + utf16Bytes(text16 + added16, c.bigEndian));
    }
}

TEST_F(CMarkupFile, NewDocumentsAreWrittenInTheDeclaredEncodingWithoutMark) {
    CMarkup m;
    m.SetDocument(kDecl + "\r\n");
    m.AddElement("r");
    ASSERT_TRUE(m.SaveFile(dir_ / "a.xml"));
    EXPECT_EQ(read(dir_ / "a.xml"), kDecl + "\r\n<r/>\r\n");

    // The encoding name counts in lower case as well. With no earlier file to set a byte order,
    // the result is little-endian and has no mark.
    m.SetDocument("<?xml version=\"1.0\" encoding=\"utf-16\"?><r/>");
    ASSERT_TRUE(m.SaveFile(dir_ / "b.xml"));
    EXPECT_EQ(read(dir_ / "b.xml"),
              utf16Bytes(u"<?xml version=\"1.0\" encoding=\"utf-16\"?><r/>", false));
}

TEST_F(CMarkupFile, FailedLoadLeavesAnEmptyDocument) {
    CMarkup m;
    // Sets up state that could leak into the failed loads: a remembered mark, an index and a
    // cursor inside an element.
    ASSERT_TRUE(m.LoadFile(write("bom.xml", "\xEF\xBB\xBF<old><child/></old>")));
    m.FindElement("old");
    m.EnterElement();

    // Two ways to fail: a file that does not exist, and a folder given in place of a file.
    for (const std::filesystem::path &bad : {dir_ / "missing.xml", dir_}) {
        SCOPED_TRACE(bad.string());
        EXPECT_FALSE(m.LoadFile(bad));
        EXPECT_EQ(m.GetDoc(), "");
        EXPECT_FALSE(m.FindElement());
        EXPECT_FALSE(m.EnterElement());
    }
    EXPECT_TRUE(m.AddElement("r"));
    ASSERT_TRUE(m.SaveFile(dir_ / "out.xml"));
    EXPECT_EQ(read(dir_ / "out.xml"), "<r/>\r\n") << "no mark from the earlier file";
}

TEST_F(CMarkupFile, SaveToAnUnwritablePathFails) {
    CMarkup m;
    m.SetDocument("<r/>");
    // SaveFile does not create the missing parent folder. The second call fails because the target
    // is itself a folder.
    EXPECT_FALSE(m.SaveFile(dir_ / "no-such-folder" / "r.xml"));
    EXPECT_FALSE(m.SaveFile(dir_));
}

TEST_F(CMarkupFile, LargeDocumentLoadsAndAmends) {
    // Makes 210,000 elements, and both this count and the number of siblings under "w:body" exceed
    // the 65,535 that 16 bits can hold.
    constexpr int kParagraphs = 70000; // three elements each
    std::string doc = kDecl + "\r\n<w:document>\r\n<w:body>\r\n";
    for (int i = 0; i < kParagraphs; ++i)
        doc += "<w:p><w:r><w:t>" + std::to_string(i) + "</w:t></w:r></w:p>\r\n";
    doc += "<w:sectPr/>\r\n</w:body>\r\n</w:document>\r\n";
    const std::filesystem::path path = write("document.xml", doc);

    CMarkup m;
    ASSERT_TRUE(m.LoadFile(path));
    enterPath(m, {"w:document", "w:body"});
    // The empty body is intended. The failed search at the end keeps the cursor on the last
    // paragraph, so the new one goes after it and ahead of "w:sectPr".
    while (m.FindElement("w:p")) {
    }
    m.AddElement("w:p");
    m.SetAttribute("last", 1);
    ASSERT_TRUE(m.SaveFile(path));

    const std::string saved = read(path);
    const std::string tail = "<w:t>69999</w:t></w:r></w:p>\r\n<w:p last=\"1\"/>\r\n<w:sectPr/>";
    EXPECT_NE(saved.find(tail), std::string::npos);
    // Together with the search above this shows that the file grew by exactly the new line, with
    // nothing lost or doubled elsewhere.
    EXPECT_EQ(saved.size(), doc.size() + std::string("<w:p last=\"1\"/>\r\n").size());
}

// ---- Malformed input ---------------------------------------------------------------------------

TEST(CMarkupMalformed, IndexesWhatItCan) {
    // The names are searched in order from the top, after which no further top-level element may
    // be left.
    struct Case {
        std::string doc;
        std::vector<const char *> topLevel;
    };
    // An end tag closes its element even if a child is still open, and a stray one is ignored. A
    // '<' inside an unfinished tag drops that tag and starts anew, so "<a <b/>" yields only "b".
    // An open quote, comment or processing instruction runs to the end of the text. In the last
    // entry a length of 7 covers the zero byte, the FF byte and "</", so the end tag is cut short.
    const std::vector<Case> cases = {
        {"<a><b></a><c/>", {"a", "c"}},
        {"</x><a/></a><b/>", {"a", "b"}},
        {"<a x='>'/><b/>", {"a", "b"}},
        {"< a/><b/>", {"b"}},
        {"<a <b/>", {"b"}},
        {"<a", {}},
        {"<a x=\"1/><b/>", {}},
        {"<!DOCTYPE d [<!ENTITY e '<a/>'> <!-- ]> -->]><r/>", {"r"}},
        {"<!-- <a/> --><r/><!-- unterminated <b/>", {"r"}},
        {"<![CDATA[<a/>]]><r/><?pi <b/>", {"r"}},
        {"<a><b><c>", {"a"}},
        {"text only & < >", {}},
        {std::string("<a>\0\xFF</a>", 7), {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.doc));
        CMarkup m;
        ASSERT_TRUE(m.SetDocument(c.doc));
        // Loading accepts malformed text and does not repair it.
        EXPECT_EQ(m.GetDoc(), c.doc);
        for (const char *name : c.topLevel)
            EXPECT_TRUE(m.FindElement(name)) << name;
        EXPECT_FALSE(m.FindElement());
    }
}

// Every operation at every element of mangled documents must stay inside the text.
TEST(CMarkupMalformed, EditingMangledDocumentsIsSafe) {
    const std::string base =
        kDecl + "\r\n<w:document a=\"1\"><w:body>\r\n<w:p><w:r><w:t>x &amp; y</w:t></w:r></w:p>"
                "<!-- c --><w:p/><![CDATA[z]]><w:tbl><w:tr b='2'/></w:tbl></w:body></w:document>";
    // Mostly characters that mean something in markup, so a single insertion can open a tag, a
    // quote or a comment.
    const std::string noise = "<>/\"'=!?-[]& \r\n";
    std::mt19937 random(12345);
    for (int round = 0; round < 400; ++round) {
        std::string doc = base;
        for (int edits = 1 + static_cast<int>(random() % 6); edits > 0; --edits) {
            // The range includes the end of the text, where inserting is possible but there is
            // nothing to erase; in that case the step falls through to the insertion. An erase
            // takes 1 to 8 characters and is cut off at the end by std::string.
            const std::size_t at = random() % (doc.size() + 1);
            if (random() % 2 != 0 && at < doc.size())
                doc.erase(at, 1 + random() % 8);
            else
                doc.insert(at, 1, noise[random() % noise.size()]);
        }
        SCOPED_TRACE(doc);
        CMarkup m;
        m.SetDocument(doc);
        // Edits while walking, so each step forward depends on links that the previous edit has
        // just adjusted. Results are not checked, because an element with children refuses new
        // content.
        walk(m, [&](CMarkup &at) {
            at.GetContent();
            at.SetAttribute("q", "1");
            if (random() % 3 == 0)
                at.SetContent("t");
        });
        // Mangling can leave a document without elements, so any of these calls may be refused.
        // The sequence must run in both situations.
        m.ResetPosition();
        m.FindElement();
        m.EnterElement();
        m.FindElement();
        m.AddElement("n");
        m.LeaveElement();
        m.AddElement("m");
        m.EnterElement();
        m.AddElement("k");
        walk(m, [](CMarkup &at) { at.GetContent(); });
    }
}

TEST(CMarkupMalformed, DeepNestingNeedsNoRecursion) {
    // Parsing with one call per level would need this many stack frames. The loop below counts the
    // levels itself, since the walk helper also recurses.
    constexpr int kDepth = 100000;
    std::string open, close;
    for (int i = 0; i < kDepth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    // In the first document the new child goes between the innermost start and end tags. In the
    // second nothing is closed, so it follows the text after an added line break, and no end tags
    // are supplied.
    const std::pair<std::string, std::string> cases[] = {
        {open + close, "<a>\r\n<b/>\r\n</a></a>"},
        {open + "unclosed", "<a>unclosed\r\n<b/>\r\n"},
    };
    for (const auto &[doc, added] : cases) {
        CMarkup m;
        m.SetDocument(doc);
        int depth = 0;
        // Inside the innermost element the search finds nothing and the loop ends there, with that
        // element as the parent for the insertion that follows.
        while (m.FindElement("a") && m.EnterElement())
            ++depth;
        EXPECT_EQ(depth, kDepth);
        EXPECT_TRUE(m.AddElement("b"));
        EXPECT_NE(m.GetDoc().find(added), std::string::npos);
    }
}

} // namespace
} // namespace quillmark
