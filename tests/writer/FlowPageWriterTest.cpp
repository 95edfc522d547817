// The flowing layout through the session: small PDFs in, word/document.xml checked.
#include "support/ConvertDocument.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark {
namespace {

using test::Contains;
using test::CountOf;

std::string flow(const std::string &content) {
    return test::ConvertFlowPage(content);
}

// A page of `content` whose fonts /F1, /F2, ... are the given font dictionaries, in the flowing
// layout.
std::string flowWithFonts(const std::string &content, const std::vector<std::string> &fonts) {
    std::string names;
    for (std::size_t i = 0; i < fonts.size(); ++i)
        names += "/F" + std::to_string(i + 1) + " " + std::to_string(5 + i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + names +
            ">> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    objects.insert(objects.end(), fonts.begin(), fonts.end());
    return test::ConvertToDocumentXml(test::AssemblePdf(objects), {}, DocumentLayout::Flow);
}

// A running title whose two parts stand far apart on one line over a paragraph: one paragraph
// whose second part follows a tab, not two Word columns of a line each (LibreOffice moved a
// table further down the page to the next one after such a section).
TEST(FlowPageWriterTest, ThePiecesOfOneRowStayOneLine) {
    std::string content = "BT /F1 10 Tf 72 740 Td (Survey of mills) Tj ET "
                          "BT /F1 10 Tf 300 740 Td (Questionnaire, version 2) Tj ET";
    for (int y = 700; y >= 640; y -= 12)
        content += "BT /F1 10 Tf 72 " + std::to_string(y) +
                   " Td (Body text of a plain paragraph that runs over the width.) Tj ET ";
    const std::string xml = flow(content);
    EXPECT_FALSE(Contains(xml, "<w:cols")) << xml;
    EXPECT_TRUE(Contains(xml, "Survey of mills</w:t><w:tab/>")) << xml;
}

// A heading, a paragraph of three lines whose first line ends in a broken word, and a second
// paragraph after a larger gap: three Word paragraphs, the word joined with a soft hyphen.
TEST(FlowPageWriterTest, LinesOfAParagraphBecomeOneParagraphWithOneRun) {
    const std::string xml =
        flow("BT /F1 20 Tf 72 720 Td (Results) Tj ET "
             "BT /F1 12 Tf 72 690 Td (The quick brown fox jumps over the lazy dog and runn-) Tj "
             "0 -14.4 Td (ing across the wide green field until the sun goes down,) Tj "
             "0 -14.4 Td (at last.) Tj ET "
             "BT /F1 12 Tf 72 620 Td (A second paragraph.) Tj ET");
    EXPECT_EQ(CountOf(xml, "<w:p>"), 3u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:r>"), 3u) << xml;
    EXPECT_TRUE(Contains(xml, "<w:pStyle w:val=\"Heading1\"/>")) << xml;
    // The word is whole, its hyphen soft: the reader may break it where the PDF did.
    EXPECT_TRUE(
        Contains(xml, "and runn</w:t><w:softHyphen/><w:t xml:space=\"preserve\">ing across"))
        << xml;
    EXPECT_TRUE(Contains(xml, "goes down, at last.</w:t>")) << xml;
    EXPECT_TRUE(Contains(xml, ">A second paragraph.</w:t>")) << xml;
    // The paragraph keeps the PDF's pitch; nothing is fitted character by character, though the
    // joined word may make its one run a little narrower to keep the PDF's lines.
    EXPECT_TRUE(Contains(xml, "w:line=\"288\" w:lineRule=\"exact\"")) << xml;
    EXPECT_LE(CountOf(xml, "<w:spacing w:val="), 1u) << xml;
}

// The lines of a paragraph of several lines end where the PDF's widest line ends: room past it
// would let the reader take up words of the next lines and set the paragraph shorter. Helvetica
// 10 pt: "0" is 5.56 pt wide and a space 2.78 pt, so the lines end at 72 + 88.96 pt. The space
// many producers set after each line's last word ends no line.
TEST(FlowPageWriterTest, AParagraphsLinesEndWhereThePdfsDo) {
    for (const std::string end : {"", " "}) {
        const std::string line = "(00000 00000 00000" + end + ") Tj ";
        const std::string xml = flow("BT /F1 10 Tf 72 700 Td " + line + "0 -12 Td " + line +
                                     "0 -12 Td " + line + "0 -12 Td (00000) Tj ET");
        ASSERT_EQ(CountOf(xml, "<w:p>"), 1u) << xml;
        EXPECT_TRUE(Contains(xml, "<w:ind w:left=\"1440\" w:right=\"9021\"")) << end << xml;
    }
}

// A typesetter that hangs stops into the margin ends some lines of a justified paragraph a little
// past the others (here the middle line's stop, pulled back 1.5 pt, ends 1.28 pt past): the
// paragraph ends at the edge most of its lines share, as every other line would be stretched past
// the PDF's to the protruding one's end.
TEST(FlowPageWriterTest, AJustifiedParagraphEndsWhereMostOfItsLinesDo) {
    const std::string xml = flow("BT /F1 10 Tf 72 700 Td (00000 00000 00000) Tj "
                                 "0 -12 Td [(00000 00000 00000) 150 (.)] TJ "
                                 "0 -12 Td (00000 00000 00000) Tj 0 -12 Td (00000) Tj ET");
    ASSERT_EQ(CountOf(xml, "<w:p>"), 1u) << xml;
    EXPECT_TRUE(Contains(xml, "<w:jc w:val=\"both\"/>")) << xml;
    EXPECT_TRUE(Contains(xml, "<w:ind w:left=\"1440\" w:right=\"9021\"")) << xml;
}

// A column of tight labels of alternating sizes, each a paragraph of its own and each a little
// taller as the reader sets it than the PDF's step: in the flow they would add up past the
// page's foot and push the next page, so the page's paragraphs stand framed at their places.
TEST(FlowPageWriterTest, APageThatWouldRunPastItsFootIsFramed) {
    std::string content;
    for (int i = 0; i < 100; ++i)
        content += "BT /F1 " + std::string(i % 2 ? "9" : "7") + " Tf 72 " +
                   std::to_string(770 - 7 * i) + " Td (Label " + std::to_string(i) + ") Tj ET ";
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:framePr "), 100u) << xml;
    EXPECT_TRUE(Contains(xml, ">Label 99</w:t>")) << xml;
}

// The same labels, fewer, over a line at the page's foot: they would not run past the page's
// foot, but past the top of the foot's line, which stands framed at its place, and the reader
// would move that line to a page of its own. The page's paragraphs stand framed at their places.
TEST(FlowPageWriterTest, APageWhoseTextWouldRunIntoItsFootLineIsFramed) {
    std::string content;
    for (int i = 0; i < 94; ++i)
        content += "BT /F1 " + std::string(i % 2 ? "9" : "7") + " Tf 72 " +
                   std::to_string(770 - 7 * i) + " Td (Label " + std::to_string(i) + ") Tj ET ";
    content += "BT /F1 9 Tf 72 40 Td (Foot line of the page) Tj ET";
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:framePr "), 95u) << xml;
}

// A page whose text is invisible, as a scan's recognised text is, keeps its paragraphs framed at
// their places over the picture; the same text drawn visibly flows.
TEST(FlowPageWriterTest, RecognisedTextOfAScanStaysAtItsPlaces) {
    const std::string lines = "/F1 10 Tf 72 700 Td (Recognised text of a scanned page) Tj "
                              "0 -40 Td (A second paragraph of it) Tj ET";
    EXPECT_EQ(CountOf(flow("BT 3 Tr " + lines), "<w:framePr "), 2u);
    EXPECT_EQ(CountOf(flow("BT " + lines), "<w:framePr "), 0u);
}

// A justified paragraph whose first line the PDF squeezed (narrower spaces) and whose second it
// did not: the first line's run is condensed to hold its words, the second less so as not to take
// up the third line's word, and the third goes on in the second's run; one paragraph still.
TEST(FlowPageWriterTest, ASqueezedLineGetsASpacingOfItsOwn) {
    const std::string xml =
        flow("BT /F1 10 Tf 72 700 Td -2 Tw (0000 0000 0000 0000 0000 0000) Tj "
             "0 Tw 0 -12 Td (0000 0000 0000 0000 0000) Tj 0 -12 Td (0000) Tj ET");
    ASSERT_EQ(CountOf(xml, "<w:p>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:r>"), 2u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:spacing w:val=\"-8\"/>"), 1u) << xml;
}

// A line centred on the text block is centred, a line of another size is a paragraph of its
// own, and a hyphen that does not break a word stays, joining its compound (Helvetica 12 pt: the
// first body line is 208.8 pt wide, so the text block spans 72 to 280.8 pt and "Centred", 42.7 pt,
// sits at 155).
TEST(FlowPageWriterTest, KeepsWhatDoesNotReadAsOneParagraphApart) {
    const std::string xml =
        flow("BT /F1 12 Tf 155.05 700 Td (Centred) Tj ET "
             "BT /F1 12 Tf 72 660 Td (Long line of running text that ends in X-) Tj "
             "0 -14.4 Td (Ray of the same paragraph.) Tj ET "
             "BT /F1 9 Tf 72 600 Td (Small print) Tj ET");
    EXPECT_EQ(CountOf(xml, "<w:p>"), 3u) << xml;
    EXPECT_TRUE(Contains(xml, "<w:jc w:val=\"center\"/>")) << xml;
    EXPECT_TRUE(Contains(xml, "in X-Ray of")) << xml;
}

// A producer that sets its hyphens as the Unicode hyphen (U+2010), at line ends and in compounds
// alike: a word it broke at the line end reads whole, with a soft hyphen; a compound keeps it.
TEST(FlowPageWriterTest, AUnicodeHyphenAtALineEndJoinsTheWord) {
    const std::string xml = flowWithFonts(
        "BT /F1 12 Tf 72 700 Td (The situation is not filled with self\310made and promising "
        "op\310) "
        "Tj 0 -14.4 Td (portunities for effective donor intervention at last.) Tj ET",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding "
         "/WinAnsiEncoding /Differences [200 /uni2010] >> >>"});
    EXPECT_TRUE(Contains(xml, "promising op</w:t><w:softHyphen/><w:t xml:space=\"preserve\">"
                              "portunities"))
        << xml;
    EXPECT_TRUE(Contains(xml, "self\u2010made")) << xml;
}

// Chinese text breaks its lines between any two characters and sets no space there: its lines
// join without one.
TEST(FlowPageWriterTest, ChineseLinesJoinWithoutASpace) {
    const std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                             "/CMapName /Test def\n/CMapType 2 def\n1 begincodespacerange\n"
                             "<0000> <FFFF>\nendcodespacerange\n1 beginbfrange\n"
                             "<0001> <0010> <4E00>\nendbfrange\nendcmap\n"
                             "CMapName currentdict /CMap defineresource pop\nend\nend";
    // Twice the characters U+4E00 to U+4E08, a line 324 pt wide.
    const std::string line =
        "000100020003000400050006000700080009000100020003000400050006000700080009";
    const std::string content = "BT /F1 18 Tf 72 700 Td <" + line + "> Tj 0 -24 Td <" + line +
                                "> Tj 0 -24 Td <000100020003> Tj ET";
    const std::string xml =
        flowWithFonts(content, {"<< /Type /Font /Subtype /Type0 /BaseFont /SongTest /Encoding "
                                "/Identity-H /DescendantFonts [6 0 R] /ToUnicode 7 0 R >>",
                                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SongTest "
                                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                "/Supplement 0 >> /DW 1000 >>",
                                test::PdfStream(cmap)});
    EXPECT_EQ(CountOf(xml, "<w:p>"), 1u) << xml;
    EXPECT_FALSE(Contains(xml, " \u4E00")) << xml;
    EXPECT_TRUE(Contains(xml, "\u4E08\u4E00\u4E01")) << xml; // a line's last, the next's first
}

// Type condensed or expanded, by the horizontal scaling or by a text matrix wider than it is
// high, keeps its width as a character scale; within a few percent it is upright.
TEST(FlowPageWriterTest, CondensedTypeKeepsItsWidth) {
    struct Case {
        const char *name;
        const char *setting;
        const char *scale; // expected w:w, or nothing
    } cases[] = {
        {"horizontal scaling", "/F1 10 Tf 80 Tz 1 0 0 1 72 700 Tm", "80"},
        {"text matrix", "/F1 1 Tf 12 0 0 10 72 700 Tm", "120"},
        {"both", "/F1 1 Tf 90 Tz 8 0 0 10 72 700 Tm", "72"},
        {"nearly upright", "/F1 10 Tf 98 Tz 1 0 0 1 72 700 Tm", nullptr},
        {"slanted", "/F1 10 Tf 1 0 0.4 1 72 700 Tm", nullptr},
        {"invisible, as a scan's recognised text", "/F1 10 Tf 3 Tr 80 Tz 1 0 0 1 72 700 Tm",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = flow(std::string("BT ") + c.setting +
                                     " (A line of condensed text in a paragraph.) Tj ET");
        if (c.scale)
            EXPECT_TRUE(Contains(xml, std::string("<w:w w:val=\"") + c.scale + "\"/>")) << xml;
        else
            EXPECT_FALSE(Contains(xml, "<w:w ")) << xml;
    }
}

// A paragraph's last line, short and mostly code set a point smaller than its text, goes on the
// paragraph; a smaller line of its own after it does not.
TEST(FlowPageWriterTest, ALineMostlyOfSmallerCodeGoesOnItsParagraph) {
    const std::string xml = flowWithFonts(
        "BT /F1 12 Tf 72 700 Td (To get the same results on any system, call the method) Tj "
        "0 -15 Td (use the call ) Tj /F2 11 Tf (path.win32.basename) Tj /F1 12 Tf (:) Tj ET "
        "BT /F2 11 Tf 72 640 Td (path.win32.basename[name];) Tj ET",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    EXPECT_EQ(CountOf(xml, "<w:p>"), 2u) << xml;
    EXPECT_TRUE(Contains(xml, "call the method use the call ")) << xml;
}

// In a narrow column a line ends well short of the edge when the next word is long: the lines
// still run on as one paragraph. A listing's lines, in a fixed-pitch face, stay apart however
// long the next line's first word (Helvetica 10 pt: the first line ends at 266.5, the second
// 54.5 short of it before a 62.8 pt word, the third 37.8 short before a 51.7 pt word).
TEST(FlowPageWriterTest, LinesOfANarrowColumnRunOnBeforeALongWord) {
    const std::string prose =
        flow("BT /F1 10 Tf 72 700 Td (the quick brown fox jumps over the lazy dog) Tj "
             "0 -12 Td (then it ran over the hill and then) Tj "
             "0 -12 Td (extraordinarily far away to the north) Tj "
             "0 -12 Td (everywhere and then it stopped.) Tj ET");
    EXPECT_EQ(CountOf(prose, "<w:p>"), 1u) << prose;
    // Under a paragraph that sets the column's width, a listing's short line before a long one.
    const std::string listing = flowWithFonts(
        "BT /F1 10 Tf 72 700 Td (the quick brown fox jumps over the lazy dog) Tj "
        "0 -12 Td (and ran on.) Tj ET "
        "BT /F2 10 Tf 72 660 Td (total = 10;) Tj 0 -12 Td (recomputeEverythingAgainNow\\(\\);) Tj "
        "ET",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    EXPECT_EQ(CountOf(listing, "<w:p>"), 3u) << listing;
}

// Text set double-spaced: its lines step twice as far as usual and still run on, where the
// column's full lines keep that step.
TEST(FlowPageWriterTest, DoubleSpacedLinesRunOn) {
    std::string content = "BT /F1 10 Tf 72 700 Td ";
    for (int i = 0; i < 5; ++i)
        content += std::string(i ? "0 -23 Td " : "") +
                   "(the quick brown fox jumps over the lazy dog and the cat) Tj ";
    content += "0 -23 Td (and stops.) Tj ET";
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:p>"), 1u) << xml;
}

// A quotation set narrower than the column, justified between indents on both sides: its lines
// end together short of the column's edge and still run on as one paragraph.
TEST(FlowPageWriterTest, AQuotationIndentedOnBothSidesIsOneParagraph) {
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += "(the quick brown fox jumps over the lazy dog and the cat sat on the mat once "
                "more) Tj 0 -12 Td ";
    body += "(and on.) Tj ";
    // Set at the body's pitch right under it, the quotation is one block with it.
    std::string quote = "BT /F1 10 Tf 108 640 Td ";
    for (int i = 0; i < 3; ++i)
        quote +=
            std::string(i ? "0 -12 Td " : "") + "(the quick brown fox jumps over the lazy dog) Tj ";
    quote += "0 -12 Td (ran away.) Tj ET ";
    const std::string xml = flow("BT /F1 10 Tf 72 700 Td " + body + "ET " + quote);
    EXPECT_EQ(CountOf(xml, "<w:p>"), 2u) << xml;
}

// A ragged quotation indented from the column's text: its lines end short of the column's edge,
// before words that would not fit its own widest line, and run on as one paragraph (Helvetica
// 10 pt: the body reaches 435, the quotation's lines from 144 to 337.4, 353.6, 346.3).
TEST(FlowPageWriterTest, ARaggedIndentedQuotationIsOneParagraph) {
    const std::string xml =
        flow("BT /F1 10 Tf 72 700 Td (the quick brown fox jumps over the lazy dog and the cat sat "
             "on the mat once more) Tj 0 -12 Td (and on.) Tj ET "
             "BT /F1 10 Tf 144 650 Td (a quiet river runs past the old mill and on by) Tj "
             "0 -12 Td (towards the sea where the boats wait at anchor) Tj "
             "0 -12 Td (through the long summer and into the autumn) Tj "
             "0 -12 Td (of the year.) Tj ET");
    EXPECT_EQ(CountOf(xml, "<w:p>"), 2u) << xml;
}

// Centred lines broken short by hand (a name over its address) stay a paragraph each: joined,
// Word would break them where it likes.
TEST(FlowPageWriterTest, CentredLinesJoinOnlyAfterAFullLine) {
    const std::string body = "BT /F1 10 Tf 72 560 Td (Body text of this page that runs on from "
                             "margin to margin, wide) Tj 0 -12 Td (and on.) Tj ET ";
    const std::string xml = flow("BT /F1 10 Tf 211.6 700 Td (Ann Author) Tj -30.55 -12 Td "
                                 "(University of Somewhere) Tj ET " +
                                 body);
    EXPECT_TRUE(Contains(xml, ">Ann Author</w:t>")) << xml;
    EXPECT_TRUE(Contains(xml, ">University of Somewhere</w:t>")) << xml;

    // A centred title of two lines, the first as wide as the page's text: one paragraph.
    const std::string title = flow("BT /F1 10 Tf 72 700 Td (Spinodal decomposition as a possible "
                                   "void initialization mechanism for) Tj ET "
                                   "BT /F1 10 Tf 187.88 688 Td (spallation in melts) Tj ET " +
                                   body);
    EXPECT_TRUE(Contains(title, "mechanism for spallation in melts")) << title;
}

// A bullet starts a paragraph of its own, also after an item whose line runs to the edge.
TEST(FlowPageWriterTest, EachBulletedItemIsAParagraph) {
    const std::string xml =
        flow("BT /F1 10 Tf 72 700 Td (\\267 First item of a list whose line runs "
             "from margin to margin) Tj 0 -12 Td (\\267 Second item) Tj ET");
    EXPECT_EQ(CountOf(xml, "<w:p>"), 2u) << xml;
}

// A list's bullet or a heading's number set apart from its text by more than a space is followed
// by a tab to a stop where the PDF's text starts; a line of its own hangs there, as a list's item
// does. Gaps that are no wider than the line's others (stretched justified spaces), and words
// that are no labels, keep their spaces. Text at 86 pt: 1720 twips.
TEST(FlowPageWriterTest, ALabelsTextStartsAtATabStop) {
    const struct {
        const char *what;
        std::string content;
        bool tab;
    } cases[] = {
        {"bullet", "BT /F1 10 Tf 72 700 Td (\\267) Tj 14 0 Td (First item) Tj ET", true},
        {"number", "BT /F1 10 Tf 62 700 Td (2.1) Tj 24 0 Td (Results) Tj ET", true},
        {"stretched spaces", "BT /F1 10 Tf 72 700 Td (a) Tj 14 0 Td (b) Tj 14 0 Td (c) Tj ET",
         false},
        {"no label", "BT /F1 10 Tf 72 700 Td (Table) Tj 34 0 Td (of contents) Tj ET", false},
    };
    for (const auto &c : cases) {
        const std::string xml = flow(c.content);
        EXPECT_EQ(Contains(xml, "<w:tab w:val=\"left\" w:pos=\"1720\"/>"), c.tab) << c.what << xml;
        EXPECT_EQ(Contains(xml, "<w:tab/>"), c.tab) << c.what << xml;
        if (c.tab) {
            EXPECT_TRUE(Contains(xml, "<w:ind w:left=\"1720\" ")) << c.what << xml;
            EXPECT_EQ(CountOf(xml, "<w:r>"), 1u) << "label and text in one face, one run" << xml;
        }
    }
}

// A list item whose marker a tab sets apart from its text, as word processors set lists: its
// wrapped line, set under its text, runs on in the same paragraph; the next item, and a line at
// the markers' edge, start paragraphs of their own. Rows of figures set at tabs stay lines of
// their own.
TEST(FlowPageWriterTest, AnItemsLinesRunOnAfterTheTabOfItsMarker) {
    const std::string item = flow(
        "BT /F1 10 Tf 72 700 Td (\\267) Tj 28 0 Td (First item of a list whose text runs on "
        "over two lines of the) Tj 0 -12 Td (page.) Tj -28 -12 Td ((ii)) Tj 28 0 Td (Second "
        "item of a list whose text runs on over two lines of) Tj -28 -12 Td (iii\\) Third item) Tj "
        "ET");
    EXPECT_EQ(CountOf(item, "<w:p>"), 3u) << item;
    EXPECT_TRUE(Contains(item, "two lines of the page.")) << item;
    const std::string figures =
        flow("BT /F1 10 Tf 72 700 Td (80.0) Tj 38 0 Td (149.12 61.4 114.43 49.8 92.846 41.9 "
             "78.102 36.2 67.402) Tj ET BT /F1 10 Tf 72 688 Td (28.4) Tj 38 0 Td (52.9) Tj ET");
    EXPECT_EQ(CountOf(figures, "<w:p>"), 2u) << figures;
}

// A word in a fixed-pitch face amid proportional text, the gap after it a proportional space
// wide: the space is written in the face of the word after it, whose space is as wide, and not
// in the fixed-pitch one, whose space is more than twice as wide.
TEST(FlowPageWriterTest, ASpaceBetweenTwoFacesTakesTheOneNearestItsWidth) {
    const std::string xml = flowWithFonts(
        "BT /F2 10 Tf 72 700 Td (alias) Tj ET BT /F1 10 Tf 104.8 700 Td (element of the file.) Tj "
        "ET",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    EXPECT_TRUE(Contains(xml, ">alias</w:t>")) << xml;
    EXPECT_TRUE(Contains(xml, "> element of the file.</w:t>")) << xml;
}

// A contents entry's page number stands at a right tab stop where the PDF's ends (Helvetica
// 10 pt: "12" ends at 520 + 11.12 pt, 10622 twips). A row of dots, as a word processor draws a
// tab's leader, becomes the tab's dotted leader again; dots set apart by spaces, as a typesetter
// sets them, stay text before the tab.
TEST(FlowPageWriterTest, AContentsEntrysPageNumberStandsAtARightTabStop) {
    const std::string rowOfDots =
        flow("BT /F1 10 Tf 72 700 Td (Introduction) Tj 60 0 Td (" + std::string(137, '.') +
             ") Tj ET BT /F1 10 Tf 520 700 Td (12) Tj ET");
    EXPECT_TRUE(Contains(rowOfDots, "<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"10622\"/>"))
        << rowOfDots;
    EXPECT_FALSE(Contains(rowOfDots, "....")) << rowOfDots;
    EXPECT_TRUE(Contains(rowOfDots, "<w:tab/><w:t xml:space=\"preserve\">12</w:t>")) << rowOfDots;

    std::string spaced;
    for (int i = 0; i < 68; ++i)
        spaced += ". ";
    const std::string setApart = flow("BT /F1 10 Tf 72 700 Td (Introduction) Tj 60 0 Td (" +
                                      spaced + ") Tj ET BT /F1 10 Tf 520 700 Td (12) Tj ET");
    EXPECT_TRUE(Contains(setApart, "<w:tab w:val=\"right\" w:pos=\"10622\"/>")) << setApart;
    EXPECT_TRUE(Contains(setApart, ". . . .")) << setApart;
    EXPECT_TRUE(Contains(setApart, "<w:tab/><w:t xml:space=\"preserve\">12</w:t>")) << setApart;
}

// A page whose producer wrote its word spaces as no-break spaces (code 240, named nbspace): they
// become plain spaces, at which the reader may break the lines as the PDF did. On a page of plain
// word spaces, a no-break space is the author's own and stays.
TEST(FlowPageWriterTest, NoBreakSpacesThatStandForWordSpacesBecomePlainOnes) {
    const auto convert = [](const std::string &content) {
        return flowWithFonts(content, {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                       "/Encoding << /BaseEncoding /WinAnsiEncoding /Differences "
                                       "[160 /nbspace] >> >>"});
    };
    const std::string words =
        convert("BT /F1 10 Tf 72 700 Td (The\\240quick\\240brown\\240fox\\240jumps) Tj 0 -12 Td "
                "(over\\240the\\240lazy\\240dog.) Tj ET");
    EXPECT_TRUE(Contains(words, "The quick brown fox jumps over the lazy dog.")) << words;
    const std::string own = convert("BT /F1 10 Tf 72 700 Td (See Fig.\\2401 of the report.) Tj ET");
    EXPECT_TRUE(Contains(own, "See Fig.\xC2\xA0"
                              "1 of the report."))
        << own;
}

// A line that leaves room for the next line's first word was broken by hand, though it ends near
// the text's edge: items of a list without bullets stay paragraphs of their own.
TEST(FlowPageWriterTest, LinesBrokenByHandStayApart) {
    const std::string xml = flow(
        "BT /F1 10 Tf 72 700 Td (Crews meet the standards of the agency and of the nation for:) "
        "Tj 0 -12 Td (a. Mobilization and dispatch time frames of the crews of all) Tj "
        "0 -12 Td (b. Purchase authority) Tj ET");
    EXPECT_TRUE(Contains(xml, ">b. Purchase authority</w:t>")) << xml;
}

// Lines that end at one edge read as one paragraph, though the column's text reaches further
// (a running head over a text beside a picture), though they sit in the column like centred
// lines (an indented abstract), and though one of them hangs a little past the edge. Helvetica
// 10 pt: a line of nine "000" is 172 pt wide.
TEST(FlowPageWriterTest, LinesEndingAtOneEdgeAreOneParagraph) {
    const std::string line = "(000 000 000 000 000 000 000 000 000) Tj ";
    const std::string block = line + "0 -12 Td " + line + "0 -12 Td 0.05 Tc " + line +
                              "0 Tc 0 -12 Td " + line + "0 -12 Td (000) Tj ET ";
    const struct {
        const char *what;
        std::string content;
    } cases[] = {
        {"beside a running head",
         "BT /F1 10 Tf 400 760 Td (Annual Report 2009-10) Tj ET BT /F1 10 Tf 72 700 Td " + block},
        {"indented from the body text",
         "BT /F1 10 Tf 100 700 Td " + block +
             "BT /F1 10 Tf 72 600 Td (Body text of this page that runs on from margin to margin, "
             "and wider) Tj 0 -12 Td (and on.) Tj ET"},
    };
    for (const auto &c : cases) {
        const std::string xml = flow(c.content);
        std::string joined;
        for (int i = 0; i < 37; ++i)
            joined += i ? " 000" : ">000";
        EXPECT_TRUE(Contains(xml, joined + "<")) << c.what << "\n" << xml;
        EXPECT_TRUE(Contains(xml, "<w:jc w:val=\"both\"/>")) << c.what << "\n" << xml;
    }
}

} // namespace
} // namespace quillmark

namespace quillmark {
namespace {

// A line at the page's foot, well below the text, stands framed at its place: nothing Word sets
// taller above it can push it onto a page of its own. Text that merely runs on into the foot
// stays in the flow.
TEST(FlowPageWriterTest, TheFootOfAPageStandsAtItsPlace) {
    std::string body = "BT /F1 12 Tf 72 720 Td (A short paragraph of body text.) Tj ET ";
    const std::string footer = "BT /F1 9 Tf 72 30 Td (Confidential - page one) Tj ET";
    const std::string framed = flow(body + footer);
    EXPECT_EQ(CountOf(framed, "<w:framePr "), 1u) << framed;
    const std::size_t frame = framed.find("<w:framePr ");
    EXPECT_LT(framed.find(">A short paragraph"), frame) << "the body stays in the flow";
    EXPECT_GT(framed.find(">Confidential - page one</w:t>"), frame);
    EXPECT_TRUE(Contains(framed, "w:hAnchor=\"page\" w:vAnchor=\"page\""));

    // Lines at an even pitch down to the foot are one body of text.
    std::string full;
    for (int y = 720; y >= 30; y -= 14)
        full += "BT /F1 12 Tf 72 " + std::to_string(y) + " Td (Line of running text) Tj ET ";
    EXPECT_FALSE(Contains(flow(full), "<w:framePr ")) << flow(full);
}

} // namespace
} // namespace quillmark

namespace quillmark {
namespace {

// Two columns that start level, below a heading line: the gap above the columns stands in a
// paragraph of its own, as a reader repeats a section's first spacing at the top of each column,
// and the column break has a paragraph of its own, as the mark after a break opens the next
// column with a line of its paragraph's height.
TEST(FlowPageWriterTest, ColumnsStartLevel) {
    std::string content = "BT /F1 16 Tf 72 740 Td (A title across the page) Tj ET ";
    for (int x : {72, 320})
        for (int y = 650; y >= 560; y -= 14)
            content += "BT /F1 10 Tf " + std::to_string(x) + " " + std::to_string(y) +
                       " Td (Column text of some length here) Tj ET ";
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "w:type=\"column\""), 1u) << xml;
    const std::size_t brk = xml.find("w:type=\"column\"");
    const std::size_t open = xml.rfind("<w:p>", brk);
    const std::size_t close = xml.find("</w:p>", brk);
    EXPECT_FALSE(Contains(xml.substr(open, close - open), "<w:t")) << xml;
    // Both columns' first paragraphs start at the top of their column.
    const std::size_t first = xml.find("<w:t", xml.find("A title"));
    const std::size_t firstParagraph = xml.rfind("<w:p>", xml.find("Column text"));
    EXPECT_TRUE(Contains(xml.substr(firstParagraph, first - firstParagraph), "w:before=\"0\""));
}

} // namespace
} // namespace quillmark

namespace quillmark {
namespace {

std::string textAt(int x, int y, const std::string &s) {
    return "BT /F1 10 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + s + ") Tj ET ";
}

// A ruled table of three rows in the left column of a page, from 600 down to 540 (PDF y up).
std::string leftColumnTable() {
    std::string content = "0.5 w ";
    for (int x : {72, 152, 232})
        content += std::to_string(x) + " 600 m " + std::to_string(x) + " 540 l S ";
    for (int y : {600, 580, 560, 540})
        content += "72 " + std::to_string(y) + " m 232 " + std::to_string(y) + " l S ";
    const char *cells[3][2] = {{"Name", "Count"}, {"Apples", "12"}, {"Pears", "7"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            content += textAt(78 + 80 * c, 586 - 20 * r, cells[r][c]);
    return content;
}

// A ruled table in the left column of a two-column page, text running on beside it in the right
// column: the table stands in the left column's flow, in the one section of the page, instead of
// a section of its own that would push the right column's text down below it.
TEST(FlowPageWriterTest, ATableInAColumnStaysInTheColumnsFlow) {
    std::string content = leftColumnTable();
    for (int y = 700; y >= 620; y -= 12)
        content += textAt(72, y, "Left column text above the table");
    for (int y = 520; y >= 440; y -= 12)
        content += textAt(72, y, "Left column text below the table");
    for (int y = 700; y >= 440; y -= 12)
        content += textAt(320, y, "Right column text beside it all");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    EXPECT_EQ(CountOf(xml, "<w:sectPr>"), 1u) << xml;
    const std::size_t table = xml.find("<w:tbl>");
    EXPECT_LT(xml.find("text above the table"), table) << xml;
    EXPECT_GT(xml.find("text below the table"), table) << xml;
    EXPECT_GT(xml.find("w:type=\"column\""), xml.find("text below the table")) << xml;
    EXPECT_GT(xml.find("Right column text"), xml.find("w:type=\"column\"")) << xml;
}

// The same with no text beside the table in its own column, only a heading above it: the right
// column's text, which starts below the heading, runs beside the table in its section (the
// table's column looked empty there, and the right column's first lines went above the table).
TEST(FlowPageWriterTest, ATableAloneInItsColumnStaysInTheColumnsFlow) {
    std::string content = leftColumnTable();
    content += textAt(72, 612, "A table in column one:");
    for (int y = 520; y >= 440; y -= 12)
        content += textAt(72, y, "Left column text below the table");
    for (int y = 596; y >= 440; y -= 12)
        content += textAt(320, y, "Right column text beside it all");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    const std::size_t table = xml.find("<w:tbl>");
    const std::size_t right = xml.find("Right column text");
    EXPECT_LT(xml.find("A table in column one"), table) << xml;
    EXPECT_GT(xml.find("text below the table"), table) << xml;
    EXPECT_GT(right, xml.find("w:type=\"column\"", table)) << xml;
    EXPECT_GT(xml.find("<w:sectPr>", table), right) << "one section holds both columns\n" << xml;
}

// A chart: a data line of slanted segments over a ruled grid, with tick labels on its left and
// below. Its labels stand in boxes where the PDF has them, the grid makes no table, and the text
// around it still flows as paragraphs.
TEST(FlowPageWriterTest, TheTextOfAChartStaysOnTheChart) {
    std::string content = "0.5 w ";
    for (int x = 150; x <= 350; x += 50)
        content += std::to_string(x) + " 400 m " + std::to_string(x) + " 560 l S ";
    for (int y = 400; y <= 560; y += 40)
        content += "150 " + std::to_string(y) + " m 350 " + std::to_string(y) + " l S ";
    content += "1 w 150 420 m";
    for (int k = 1; k <= 20; ++k)
        content += " " + std::to_string(150 + 10 * k) + " " +
                   std::to_string(420 + 6 * k + 5 * (k % 2)) + " l";
    content += " S ";
    for (int y = 400; y <= 560; y += 40)
        content += textAt(126, y - 3, std::to_string(y / 4));
    for (int x = 150; x <= 350; x += 50)
        content += textAt(x - 6, 386, std::to_string(x - 150));
    content += textAt(72, 640, "A paragraph of body text above the chart on this page");
    content += textAt(72, 340, "A paragraph of body text below the chart on this page");
    const std::string xml = flow(content);
    EXPECT_EQ(CountOf(xml, "<w:tbl>"), 0u) << xml;
    // Five labels of the y axis, and those of the x axis on one line.
    EXPECT_EQ(CountOf(xml, "<w:txbxContent>"), 6u) << xml;
    const std::size_t firstBox = xml.find("<w:txbxContent>");
    EXPECT_LT(xml.find("above the chart"), firstBox) << xml;
    EXPECT_EQ(xml.find("above the chart", firstBox), std::string::npos) << xml;
}

// The words of a chart's titles, drawn one by one without a space between them, keep apart in
// their boxes, across and turned up the axis alike.
TEST(FlowPageWriterTest, TheWordsOfAChartsTitlesKeepApart) {
    std::string content = "0.5 w ";
    for (int x = 150; x <= 350; x += 50)
        content += std::to_string(x) + " 400 m " + std::to_string(x) + " 560 l S ";
    for (int y = 400; y <= 560; y += 40)
        content += "150 " + std::to_string(y) + " m 350 " + std::to_string(y) + " l S ";
    content += textAt(200, 386, "Days") + textAt(228, 386, "after");
    content += "BT /F1 10 Tf 0 1 -1 0 140 440 Tm (Inverse) Tj ET "
               "BT /F1 10 Tf 0 1 -1 0 140 482 Tm (usage) Tj ET ";
    content += textAt(72, 640, "A paragraph of body text above the chart on this page");
    const std::string xml = flow(content);
    std::string text; // of every w:t
    for (std::size_t at = 0; (at = xml.find("<w:t", at)) != std::string::npos;) {
        at += 4;
        if (xml[at] != '>' && xml[at] != ' ')
            continue;
        const std::size_t open = xml.find('>', at) + 1;
        at = xml.find('<', open);
        text += xml.substr(open, at - open);
    }
    EXPECT_TRUE(Contains(text, "Days after")) << text;
    EXPECT_TRUE(Contains(text, "Inverse usage")) << text;
}

// A ruled table beside a block of lines no taller than itself, on a page of one column: the block
// and the table go side by side into the two cells of a table without borders, instead of one
// below the other, which would take the height of both.
TEST(FlowPageWriterTest, ATableBesideABlockOfItsHeightStandsSideBySideWithIt) {
    std::string content = "0.5 w ";
    for (int x : {300, 380, 460})
        content += std::to_string(x) + " 600 m " + std::to_string(x) + " 520 l S ";
    for (int y : {600, 580, 560, 540, 520})
        content += "300 " + std::to_string(y) + " m 460 " + std::to_string(y) + " l S ";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            content += textAt(306 + 80 * c, 586 - 20 * r, c == 0 ? "Item" : "42");
    content += textAt(72, 700, "A paragraph across the page above the table and its block");
    for (int y = 590; y >= 530; y -= 15)
        content += textAt(72, y, "Block line beside");
    content += textAt(72, 450, "A paragraph across the page below the table and its block");
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 2u) << xml;
    const std::size_t outer = xml.find("<w:tbl>");
    const std::size_t inner = xml.find("<w:tbl>", outer + 1);
    EXPECT_GT(xml.find("Block line beside"), outer) << xml;
    EXPECT_LT(xml.find("Block line beside"), inner) << xml;
    EXPECT_GT(xml.find("Item"), inner) << xml;
    EXPECT_LT(xml.find("above the table"), outer) << xml;
    EXPECT_GT(xml.find("below the table"), xml.rfind("</w:tbl>")) << xml;
}

} // namespace
} // namespace quillmark

namespace quillmark {
namespace {

// Entries of a contents page run to the text's right edge at an even pitch, as the lines of one
// paragraph do; their dot leaders (spaced or not) keep each a paragraph of its own.
TEST(FlowPageWriterTest, EntriesOfAContentsPageStayParagraphsOfTheirOwn) {
    for (const std::string dots :
         {"......................................", ". . . . . . . . . . . ."}) {
        SCOPED_TRACE(dots);
        const std::string xml = flow("BT /F1 12 Tf 72 700 Td (Introduction " + dots +
                                     " 1) Tj "
                                     "0 -14.4 Td (Methods " +
                                     dots +
                                     " 5) Tj "
                                     "0 -14.4 Td (Results " +
                                     dots + " 9) Tj ET");
        EXPECT_EQ(CountOf(xml, "<w:p>"), 3u) << xml;
    }
}

} // namespace
} // namespace quillmark

namespace quillmark {
namespace {

// The sum of a table's row heights, in twips, and whether every row is exact.
struct RowHeights {
    int twips = 0;
    bool exact = true;
};

RowHeights rowHeightsOf(const std::string &xml) {
    RowHeights rows;
    for (std::size_t at = xml.find("<w:trHeight "); at != std::string::npos;
         at = xml.find("<w:trHeight ", at + 1)) {
        const std::size_t value = xml.find("w:val=\"", at) + 7;
        rows.twips += std::stoi(xml.substr(value));
        const std::size_t end = xml.find("/>", at);
        rows.exact = rows.exact && Contains(xml.substr(at, end - at), "\"exact\"");
    }
    return rows;
}

// A scan's page, its recognised text invisible and so framed at its places: a line at the very
// top of the page, a grey box and a ruled table of three 20 pt rows at the foot, whose last cell
// holds a figure in large type, more than its row. The table keeps the PDF's rows, exactly, and
// ends above the page's foot, as what is framed around it does not move; a frame stands below the
// body's top (the reader would set one at the top in the flow), and the box floats from a paragraph
// of the flow (a frame would grow round it).
TEST(FlowPageWriterTest, AFramedPagesTableAndFramesKeepTheirPlaces) {
    std::string content = "0.8 g 300 300 200 100 re f 0 g 0.5 w ";
    for (int x : {72, 200, 330})
        content += std::to_string(x) + " 62 m " + std::to_string(x) + " 2 l S ";
    for (int y : {62, 42, 22, 2})
        content += "72 " + std::to_string(y) + " m 330 " + std::to_string(y) + " l S ";
    content += "BT 3 Tr /F1 10 Tf 72 785 Td (A line at the top of the page) Tj ET "
               "BT 3 Tr /F1 10 Tf 76 48 Td (Name) Tj 128 0 Td (Count) Tj ET "
               "BT 3 Tr /F1 10 Tf 76 28 Td (Apples) Tj 128 0 Td (12) Tj ET "
               "BT 3 Tr /F1 10 Tf 76 8 Td (Pears) Tj /F1 22 Tf 128 -2 Td (7) Tj ET";
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    const RowHeights rows = rowHeightsOf(xml);
    EXPECT_TRUE(rows.exact) << xml;
    EXPECT_LE(rows.twips, 1200) << xml;
    EXPECT_GT(rows.twips, 1100) << xml;
    EXPECT_FALSE(Contains(xml, "w:y=\"0\"")) << xml;
    const std::size_t box = xml.find("<v:");
    ASSERT_NE(box, std::string::npos) << xml;
    const std::size_t paragraph = xml.rfind("<w:p>", box);
    EXPECT_FALSE(Contains(xml.substr(paragraph, box - paragraph), "<w:framePr")) << xml;
}

// Figures set in the middle of their cells, but 3 pt left of the centre (Helvetica 10 pt: "12" is
// 11.12 pt wide, set from 256.44 in a cell from 200 to 330): centred, with what the gaps differ
// as the right indent, so they stay where the PDF has them.
TEST(FlowPageWriterTest, CentredCellTextKeepsItsCentre) {
    std::string content = "0 g 0.5 w ";
    for (int x : {72, 200, 330})
        content += std::to_string(x) + " 700 m " + std::to_string(x) + " 640 l S ";
    for (int y : {700, 680, 660, 640})
        content += "72 " + std::to_string(y) + " m 330 " + std::to_string(y) + " l S ";
    for (int row = 0; row < 3; ++row)
        content += "BT /F1 10 Tf 76 " + std::to_string(686 - 20 * row) +
                   " Td (Name) Tj 180.44 0 Td (12) Tj ET ";
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    ASSERT_EQ(CountOf(xml, "<w:jc w:val=\"center\"/>"), 3u) << xml;
    // Within half a point of 6 pt, as the cell's text area ends inside its rules.
    for (std::size_t at = xml.find("<w:jc w:val=\"center\"/>"); at != std::string::npos;
         at = xml.find("<w:jc w:val=\"center\"/>", at + 1)) {
        const std::string head = "<w:ind w:left=\"0\" w:right=\"";
        const std::size_t indent = xml.rfind(head, at);
        ASSERT_NE(indent, std::string::npos) << xml;
        const int right = std::stoi(xml.substr(indent + head.size()));
        EXPECT_GE(right, 120) << xml;
        EXPECT_LE(right, 130) << xml;
    }
}

// A table of recognised text without rules at a scan's foot, whose last row holds a mark set so
// large that it runs past the page's foot (a corner mark of a form): the table is cut to end above
// the foot.
TEST(FlowPageWriterTest, AFramedPagesTableEndsAboveItsFoot) {
    std::string content = "BT 3 Tr /F1 10 Tf 72 700 Td (Recognised text above the table) Tj ET ";
    const char *cells[3][3] = {
        {"Name", "Count", "Price"}, {"Apples", "12", "3.50"}, {"Pears", "7", "4.10"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            content += "BT 3 Tr /F1 10 Tf " + std::to_string(76 + 128 * c) + " " +
                       std::to_string(50 - 16 * r) + " Td (" + cells[r][c] + ") Tj ET ";
    content += "BT 3 Tr /F1 10 Tf 76 2 Td (Plums) Tj 128 0 Td (3) Tj 128 0 Td (2.20) Tj "
               "/F1 60 Tf 60 0 Td (\\267) Tj ET";
    const std::string xml = flow(content);
    ASSERT_EQ(CountOf(xml, "<w:tbl>"), 1u) << xml;
    const RowHeights rows = rowHeightsOf(xml);
    EXPECT_TRUE(rows.exact) << xml;
    // The spacer paragraph before the table holds the gap above it.
    const std::size_t table = xml.find("<w:tbl>");
    const std::size_t spacer = xml.rfind("w:line=\"", table) + 8;
    EXPECT_LE(std::stoi(xml.substr(spacer)) + rows.twips, 792 * 20) << xml;
}

} // namespace
} // namespace quillmark
