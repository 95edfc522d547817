#include "text/TextOutputDev.h"

#include "engine/PageCaptureDevice.h"
#include "engine/PopplerRuntime.h"
#include "graphics/ImageOutputDev.h"
#include "support/TestPdf.h"
#include "writer/FontNameMapping.h"

#include <PDFDoc.h>
#include <goo/GooString.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quillmark {
namespace {

// Helvetica widths (1/1000 em) of the letters the tests draw.
constexpr double kWidthA = 0.667;
constexpr double kWidthV = 0.667;
constexpr double kWidthSpace = 0.278;

std::string Stream(const std::string &data, const std::string &dictExtra = "") {
    return "<< /Length " + std::to_string(data.size()) + dictExtra + " >>\nstream\n" + data +
           "\nendstream";
}

// A PDF whose pages show `contents` with the fonts of `fontDict` ("/F1 5 0 R ..."); `extra` are
// objects 5, 6, ... which the font dictionary may reference.
std::string MakeTextPdf(const std::vector<std::string> &contents, const std::string &fontDict,
                        const std::vector<std::string> &extra = {}) {
    const int pages = static_cast<int>(contents.size());
    const int firstPage = 5 + static_cast<int>(extra.size());
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(firstPage + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                      " >>");
    objects.push_back("<< /Font << " + fontDict + " >> >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    objects.insert(objects.end(), extra.begin(), extra.end());
    for (int i = 0; i < pages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R "
                          "/Contents " +
                          std::to_string(firstPage + 2 * i + 1) + " 0 R >>");
        objects.push_back(Stream(contents[static_cast<std::size_t>(i)]));
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string HelveticaPdf(const std::string &content) {
    return MakeTextPdf({content}, "/F1 4 0 R");
}

// A one-byte ToUnicode CMap; `pairs` holds `count` "<code> <UTF-16>" lines.
std::string ToUnicodeCMap(int count, const std::string &pairs) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CMapName /Test def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\n"
           "endcodespacerange\n" +
           std::to_string(count) + " beginbfchar\n" + pairs +
           "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
}

// A Helvetica-based font whose mapping gives code 1 "fi", code 2 a character outside the Basic
// Multilingual Plane, code 4 the ligature character "ffi", code 9 a tab and code 3 nothing; every
// code 1-9 is 500 units wide.
std::string MappedFontPdf(const std::string &content) {
    const std::string cmap =
        ToUnicodeCMap(4, "<01> <00660069>\n<02> <D83DDE00>\n<04> <FB03>\n<09> <0009>\n");
    return MakeTextPdf({content}, "/F1 4 0 R /F2 5 0 R",
                       {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 1 "
                        "/LastChar 9 /Widths [500 500 500 500 500 500 500 500 500] "
                        "/ToUnicode 6 0 R >>",
                        Stream(cmap)});
}

// An unembedded Chinese CID font (Identity-H): CID 2 is 500 units wide, CID 34 is "A".
std::vector<std::string> CidFontObjects() {
    return {"<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /Identity-H "
            "/DescendantFonts [6 0 R] >>",
            "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo "
            "<< /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor 7 0 R "
            "/DW 1000 /W [2 [500]] >>",
            "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 4 /FontBBox [0 -200 1000 900] "
            "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>"};
}

class TextCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePopplerRuntime(); }

    // The records of each page of `pdf`, captured as a conversion captures them.
    std::vector<CharacterList> CapturePages(const std::string &pdf, int pages = 1) {
        const auto path = folder_ / "in.pdf";
        test::WriteFile(path, pdf);
        PDFDoc doc(std::make_unique<GooString>(path.string()));
        EXPECT_TRUE(doc.isOk());
        std::vector<CharacterList> result;
        TextOutputDev device(fonts_);
        ImageOutputDev graphics(folder_ / "images");
        for (int page = 1; page <= pages; ++page) {
            EXPECT_TRUE(CapturePage(doc, page, device, graphics));
            graphics.resetPageGraphics();
            result.push_back(std::move(device.records()));
            device.resetPageRecords();
        }
        return result;
    }

    CharacterList Capture(const std::string &pdf) { return std::move(CapturePages(pdf).front()); }

    static std::vector<std::string> Texts(const CharacterList &records) {
        std::vector<std::string> texts;
        for (const auto &r : records)
            texts.push_back(r->text);
        return texts;
    }

    InstalledFontList fonts_{std::vector<std::string>{"Arial", "宋体"}};
    test::TempFolder folder_;
};

TEST_F(TextCapture, LettersOfOneWordTileItFromTheFirstCharacter) {
    const auto records = Capture(HelveticaPdf("BT /F1 10 Tf 72 700 Td (Hello) Tj ET"));
    ASSERT_EQ(Texts(records), (std::vector<std::string>{"H", "e", "l", "l", "o"}));
    EXPECT_DOUBLE_EQ(records[0]->x, 72);
    EXPECT_NEAR(records[0]->width, 7.22, 1e-9);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_NEAR(records[i]->x, records[i - 1]->x + records[i - 1]->width, 1e-9) << i;
    const TextCharRecord &h = *records[0];
    EXPECT_DOUBLE_EQ(h.base, 92);
    EXPECT_DOUBLE_EQ(h.top, 82);
    EXPECT_LT(h.yMin, h.base);
    EXPECT_GT(h.yMax, h.base);
    EXPECT_DOUBLE_EQ(h.fontSize, 10);
    EXPECT_DOUBLE_EQ(h.pageWidth, 612);
    EXPECT_DOUBLE_EQ(h.pageHeight, 792);
    EXPECT_EQ(h.ctm, (std::array<double, 6>{1, 0, 0, -1, 0, 792}));
    EXPECT_EQ(h.textMatrix, (std::array<double, 6>{1, 0, 0, 1, 72, 700}));
    EXPECT_EQ(h.angle, 0);
    EXPECT_EQ(h.fontName, "Arial"); // Helvetica has a Windows counterpart
    EXPECT_FALSE(h.underline || h.doubleStrike);
    EXPECT_DOUBLE_EQ(h.spaceWidth, 10 * kWidthSpace);
    for (const auto &r : records)
        EXPECT_EQ(r->yMin, h.yMin);
}

TEST_F(TextCapture, GapsWithinAWordBelongToTheFollowingCharacter) {
    struct Case {
        const char *name;
        int kern; // TJ adjustment before V, thousandths of an em (negative moves right)
        double vWidth;
    } cases[] = {
        {"kerning gap joins the word", -50, 0.5 + 10 * kWidthV},
        {"wide gap starts a new word", -200, 10 * kWidthV},
        {"overlap within limits joins the word", 100, -1 + 10 * kWidthV},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = Capture(
            HelveticaPdf("BT /F1 10 Tf 72 700 Td [(A) " + std::to_string(c.kern) + " (V)] TJ ET"));
        ASSERT_EQ(Texts(records), (std::vector<std::string>{"A", "V"}));
        EXPECT_NEAR(records[1]->width, c.vWidth, 1e-9);
        EXPECT_NEAR(records[1]->x + records[1]->width,
                    72 + 10 * (kWidthA + kWidthV) - c.kern / 100.0, 1e-9);
    }
}

TEST_F(TextCapture, SpacesStayInTheWordWithoutTheirSpacing) {
    // Word spacing widens the drawn gap but not the space; the letter after it starts a new word.
    const auto records = Capture(HelveticaPdf("BT /F1 10 Tf 10 Tw 72 700 Td (A B) Tj ET"));
    ASSERT_EQ(Texts(records), (std::vector<std::string>{"A", " ", "B"}));
    EXPECT_NEAR(records[1]->x, 72 + 10 * kWidthA, 1e-9);
    EXPECT_NEAR(records[1]->width, 10 * kWidthSpace, 1e-9);
    EXPECT_NEAR(records[2]->x, 72 + 10 * (kWidthA + kWidthSpace) + 10, 1e-9);
    EXPECT_NEAR(records[2]->width, 10 * kWidthA, 1e-9);
}

TEST_F(TextCapture, TextStateIsRecordedAndSpacingLeavesTheGlyphExtent) {
    const auto records =
        Capture(HelveticaPdf("1 0 0 rg 2 0 0 2 0 0 cm BT /F1 10 Tf 2 Tc 150 Tz 36 350 Td (A) Tj "
                             "0.5 g (A) Tj 3 Tr (A) Tj ET"));
    ASSERT_EQ(records.size(), 3u); // invisible text is captured like any other
    const TextCharRecord &a = *records[0];
    EXPECT_DOUBLE_EQ(a.fontSize, 20);
    EXPECT_DOUBLE_EQ(a.charSpacing, 2);
    EXPECT_DOUBLE_EQ(a.horizScale, 1.5);
    EXPECT_NEAR(a.width, 2 * 10 * kWidthA * 1.5, 1e-9);
    EXPECT_NEAR(a.spaceWidth, (10 * kWidthSpace + 2) * 1.5 * 2, 1e-9);
    EXPECT_EQ(std::vector<int>(a.color, a.color + 4), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(records[1]->color, records[1]->color + 4),
              (std::vector<int>{128, 128, 128, 0}));
}

TEST_F(TextCapture, RecordsNeedAnOpenWord) {
    struct Case {
        const char *name;
        std::string content;
        std::vector<std::string> texts;
        double wordEnd; // where a second record ends: the open word's right edge
    } cases[] = {
        {"the first character opens the word it is recorded in", "/F1 10 Tf (A) Tj", {"A"}, 0},
        {"a dropped first character has no word", "/F1 10 Tf -600 0 Td (A) Tj", {}, 0},
        {"a character without Unicode opens no word", "/F2 10 Tf <03> Tj", {}, 0},
        {"a character without Unicode in an open word is empty",
         "/F2 10 Tf <0103> Tj",
         {"fi", ""},
         77},
        {"a character off the page is not recorded into the open word before it",
         "/F1 10 Tf (A) Tj 1000 0 Td (B) Tj 0 -1000 Td (C) Tj",
         {"A"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = Capture(MappedFontPdf("BT 72 700 Td " + c.content + " ET"));
        EXPECT_EQ(Texts(records), c.texts);
        if (records.size() == 2) {
            // the interpreter's advance as width, ending at the word's right edge
            EXPECT_NEAR(records[1]->x + records[1]->width, c.wordEnd, 1e-9);
            EXPECT_GT(records[1]->width, 0);
        }
    }
}

TEST_F(TextCapture, GlyphTextIsEveryUnicodeValueWhole) {
    // A ligature keeps both letters (the first alone would turn "find" into "fnd"); a ligature
    // character is its letters too, as the fonts Word sets text in lack most of them.
    const auto records = Capture(MappedFontPdf("BT /F2 10 Tf 72 700 Td <01090204> Tj ET"));
    ASSERT_EQ(Texts(records), (std::vector<std::string>{"fi", " ", "\xF0\x9F\x98\x80", "ffi"}));
    EXPECT_NEAR(records[0]->width, 5, 1e-9); // the whole ligature
    EXPECT_NEAR(records[1]->x, 77, 1e-9);
}

TEST_F(TextCapture, StyleComesFromDescriptorFlagsNameAndRenderMode) {
    struct Case {
        const char *baseFont;
        int flags;
        const char *renderMode; // text rendering mode operator, or nothing
        bool bold;
        bool italic;
        const char *fontName;
    } cases[] = {
        {"ABCDEF+Arial-BoldItalic", 32, "", true, true, "Arial"},
        {"Foo", 32 + (1 << 18) + (1 << 6), "", true, true, "Calibri"},
        {"Foo-Oblique", 32, "", false, true, "Calibri"},
        {"Foo", 32, "", false, false, "Calibri"},
        {"#CB#CE#CC#E5", 32, "", false, false, "宋体"}, // GBK bytes of the name
        // Filled and stroked glyphs are the bold a font without a bold face gets.
        {"Foo", 32, "0.4 w 2 Tr", true, false, "Calibri"},
        {"Foo", 32, "1 0 0 rg 1 0 0 RG 0.4 w 6 Tr", true, false, "Calibri"},
        {"Foo", 32, "0 Tr", false, false, "Calibri"},
        // Outlined rather than heavier: stroke only, a hairline, a stroke of another colour.
        {"Foo", 32, "0.4 w 1 Tr", false, false, "Calibri"},
        {"Foo", 32, "0 w 2 Tr", false, false, "Calibri"},
        {"Foo", 32, "0 g 1 G 0.4 w 2 Tr", false, false, "Calibri"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.baseFont) + " " + c.renderMode);
        const std::string pdf = MakeTextPdf(
            {std::string("BT /F2 10 Tf ") + c.renderMode + " 72 700 Td (A) Tj ET"}, "/F2 5 0 R",
            {std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + c.baseFont +
                 " /FirstChar 65 /LastChar 65 /Widths [600] /FontDescriptor 6 0 R >>",
             std::string("<< /Type /FontDescriptor /FontName /") + c.baseFont + " /Flags " +
                 std::to_string(c.flags) +
                 " /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 /Descent -200 "
                 "/CapHeight 700 /StemV 80 >>"});
        const auto records = Capture(pdf);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->bold, c.bold);
        EXPECT_EQ(records[0]->italic, c.italic);
        EXPECT_EQ(records[0]->fontName, c.fontName);
    }
}

TEST_F(TextCapture, TextOfTheInvisibleRenderModesIsMarked) {
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        const auto records = Capture(HelveticaPdf("BT /F1 10 Tf " + std::to_string(mode) +
                                                  " Tr 72 700 Td (A) Tj 0 Tr (V) Tj ET"));
        ASSERT_EQ(Texts(records), (std::vector<std::string>{"A", "V"}));
        EXPECT_EQ(records[0]->invisible, mode == 3 || mode == 7) << "neither filled nor stroked";
        EXPECT_FALSE(records[1]->invisible);
    }
}

TEST_F(TextCapture, ControlCharactersOfABrokenMapGiveWayToTheEncoding) {
    // The map sends "c" (whose glyph name no list knows) to a carriage return and "d" (named
    // eacute) to a control code; "e" keeps its own mapping.
    const std::string cmap = ToUnicodeCMap(3, "<63> <000D>\n<64> <0001>\n<65> <0078>\n");
    const std::string pdf =
        MakeTextPdf({"BT /F2 10 Tf 72 700 Td (cde) Tj ET"}, "/F2 5 0 R",
                    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << "
                     "/BaseEncoding /WinAnsiEncoding /Differences [99 /CR /eacute] >> "
                     "/ToUnicode 6 0 R >>",
                     Stream(cmap)});
    EXPECT_EQ(Texts(Capture(pdf)), (std::vector<std::string>{"c", "\xC3\xA9", "x"}));
}

TEST_F(TextCapture, TextUnderAnOpaqueImageIsHidden) {
    // A 2 x 2 grey image; "A" and "V" sit at 72 700 and 72 600, 10 pt Helvetica.
    const std::string image = "BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x80\xC0\xFF EI";
    const struct {
        const char *name;
        std::string content;
        bool aHidden;
    } cases[] = {
        {"painted over it", "q 200 0 0 40 60 690 cm " + image + " Q", true},
        {"painted elsewhere", "q 200 0 0 40 60 400 cm " + image + " Q", false},
        {"half transparent", "q /Half gs 200 0 0 40 60 690 cm " + image + " Q", false},
        {"turned", "q 141 141 -141 141 120 600 cm " + image + " Q", false},
        {"clipped away", "q 60 740 200 20 re W n 200 0 0 40 60 690 cm " + image + " Q", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf =
            test::MakeResourcePdf({"BT /F1 10 Tf 72 700 Td (A) Tj ET\n" + c.content +
                                   "\nBT /F1 10 Tf 72 705 Td (V) Tj ET"},
                                  "/Font << /F1 5 0 R >> /ExtGState << /Half << /ca 0.5 >> >>",
                                  {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
        const auto records = Capture(pdf);
        ASSERT_EQ(Texts(records), (std::vector<std::string>{"A", "V"}));
        EXPECT_EQ(records[0]->invisible, c.aHidden);
        EXPECT_FALSE(records[1]->invisible) << "text painted after the image shows";
    }
}

TEST_F(TextCapture, AngleFollowsTheBaselineOnThePage) {
    const struct {
        const char *tm;
        double angle;
    } cases[] = {
        {"1 0 0 1 300 300", 0},
        {"0 1 -1 0 300 300", 270}, // turned counter-clockwise: reads upward
        {"0 -1 1 0 300 300", 90},
        {"-1 0 0 -1 300 300", 180},
        // A producer's rounding that tilts a line by a millionth of a degree leaves it level:
        // else it would be set apart as turned text.
        {"1 0.0000034 -0.0000034 1 300 300", 0},
        {"1 -0.0000034 0.0000034 1 300 300", 0},
        {"1 0.0035 -0.0035 1 300 300", 359.8}, // a fifth of a degree is a tilt
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tm);
        const auto records =
            Capture(HelveticaPdf(std::string("BT /F1 10 Tf ") + c.tm + " Tm (AB) Tj ET"));
        ASSERT_FALSE(records.empty());
        for (const auto &r : records)
            EXPECT_NEAR(r->angle, c.angle, 0.01);
    }
}

TEST_F(TextCapture, RaisedSmallerTextStartsItsOwnWord) {
    const auto records =
        Capture(HelveticaPdf("BT /F1 12 Tf 72 700 Td (x) Tj /F1 8 Tf 5 Ts (2) Tj ET"));
    ASSERT_EQ(Texts(records), (std::vector<std::string>{"x", "2"}));
    const TextCharRecord &x = *records[0];
    const TextCharRecord &two = *records[1];
    EXPECT_DOUBLE_EQ(two.base, x.base - 5);
    EXPECT_DOUBLE_EQ(two.top, two.base - 8);
    EXPECT_DOUBLE_EQ(two.fontSize, 8);
    EXPECT_NEAR(two.x, x.x + x.width, 1e-9);
    EXPECT_NEAR(two.width, 8 * 0.556, 1e-9);
    EXPECT_EQ(two.textMatrix[5], 700); // the text matrix does not include the rise
}

TEST_F(TextCapture, SpaceEstimateIsHalvedWhenOnlyCidFontsAreAtHand) {
    const struct {
        const char *name;
        const char *fontDict;
        double size;
        double spaceWidth; // negative: the character's own width
    } cases[] = {
        {"CID font only", "/F1 5 0 R", 10, 2.5},
        {"a simple font is preferred", "/F1 5 0 R /F2 4 0 R", 10, 10 * kWidthSpace},
        {"tiny estimate falls back to the width", "/F1 5 0 R", 1.5, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto records = Capture(
            MakeTextPdf({"BT /F1 " + std::to_string(c.size) + " Tf 72 700 Td <00220022> Tj ET"},
                        c.fontDict, CidFontObjects()));
        ASSERT_EQ(Texts(records), (std::vector<std::string>{"A", "A"}));
        const double expected = c.spaceWidth < 0 ? records[0]->width : c.spaceWidth;
        EXPECT_NEAR(records[0]->spaceWidth, expected, 1e-9);
    }
}

TEST_F(TextCapture, EachCharacterOfAFontOfNoKnownCollectionPicksItsScriptsStandIn) {
    // An unknown CID font with an Identity collection that sets a figure before its Han text:
    // the figure takes the default face, the Han character a Chinese serif face, and so do the
    // font's quotes after it and its full-width comma anywhere.
    fonts_ = InstalledFontList{std::vector<std::string>{"Arial", "Noto Serif CJK SC"}};
    const std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                             "/CMapName /Test def\n/CMapType 2 def\n1 begincodespacerange\n"
                             "<0000> <FFFF>\nendcodespacerange\n4 beginbfchar\n<0001> <0032>\n"
                             "<0002> <4E2D>\n<0003> <201C>\n<0004> <FF0C>\nendbfchar\nendcmap\n"
                             "CMapName currentdict /CMap defineresource pop\nend\nend";
    const auto records = Capture(MakeTextPdf(
        {"BT /F1 10 Tf 72 700 Td <00040001000200030001> Tj ET"}, "/F1 5 0 R",
        {"<< /Type /Font /Subtype /Type0 /BaseFont /NEU-BZ-Regular /Encoding /Identity-H "
         "/DescendantFonts [6 0 R] /ToUnicode 7 0 R >>",
         "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /NEU-BZ-Regular /CIDSystemInfo "
         "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 1000 >>",
         Stream(cmap)}));
    ASSERT_EQ(Texts(records),
              (std::vector<std::string>{"\xEF\xBC\x8C", "2", "\xE4\xB8\xAD", "\xE2\x80\x9C", "2"}));
    const std::vector<std::string> faces = {"Noto Serif CJK SC", "Calibri", "Noto Serif CJK SC",
                                            "Noto Serif CJK SC", "Calibri"};
    for (std::size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(records[i]->fontName, faces[i]) << i;
}

TEST_F(TextCapture, ActualTextSpansKeepTheirGlyphsAtTheOpenWord) {
    // The span's glyphs sit at the right edge of the word open before it; the replacement text
    // extends that word, so the next character reaches across the span.
    const auto records = Capture(HelveticaPdf(
        "BT /F1 10 Tf 72 700 Td (X) Tj /Span << /ActualText (Y) >> BDC (ab) Tj EMC (Z) Tj ET"));
    ASSERT_EQ(Texts(records), (std::vector<std::string>{"X", "a", "b", "Z"}));
    const double xEnd = records[0]->x + records[0]->width;
    EXPECT_NEAR(records[1]->x + records[1]->width, xEnd, 1e-9);
    EXPECT_NEAR(records[2]->x + records[2]->width, xEnd, 1e-9);
    EXPECT_NEAR(records[3]->x, xEnd, 1e-9);
    EXPECT_NEAR(records[3]->width, 10 * (0.556 + 0.556 + 0.611), 1e-9);

    // An empty replacement leaves the glyphs ordinary text.
    const auto plain = Capture(
        HelveticaPdf("BT /F1 10 Tf 72 700 Td /Span << /ActualText () >> BDC (ab) Tj EMC ET"));
    ASSERT_EQ(Texts(plain), (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(plain[1]->x, 72 + 5.56, 1e-9);
}

// Type 3 glyphs named without a letter (as converters name them, "g1234") size the word box by
// their width: a Hangul glyph an em wide is an em, a Latin one is taken as half an em wide.
TEST_F(TextCapture, Type3GlyphOfASquareScriptSizesItsBoxAsAnEm) {
    const auto type3 = [](const std::string &toUnicode) {
        const std::string cmap = ToUnicodeCMap(1, "<01> <" + toUnicode + ">\n");
        return MakeTextPdf({"BT /F2 12 Tf 72 700 Td <01> Tj ET"}, "/F1 4 0 R /F2 5 0 R",
                           {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                            "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /g7 6 0 R >> "
                            "/Encoding << /Type /Encoding /Differences [1 /g7] >> /FirstChar 1 "
                            "/LastChar 1 /Widths [1000] /ToUnicode 7 0 R >>",
                            Stream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"), Stream(cmap)});
    };
    const auto hangul = Capture(type3("AC00"));
    const auto latin = Capture(type3("0041"));
    ASSERT_EQ(Texts(hangul), std::vector<std::string>{"\xEA\xB0\x80"});
    ASSERT_EQ(Texts(latin), std::vector<std::string>{"A"});
    const double hangulHeight = hangul[0]->yMax - hangul[0]->yMin;
    const double latinHeight = latin[0]->yMax - latin[0]->yMin;
    EXPECT_GT(hangulHeight, 0);
    EXPECT_NEAR(latinHeight, 2 * hangulHeight, 1e-9);
    EXPECT_NEAR(hangul[0]->base - hangul[0]->top, 12, 1e-9);
}

// A Type 3 font's size is that of the em its glyphs show: Tf alone where the glyph space is the
// usual 1/1000, else from the height a letter's procedure declares (capitals 0.7 em, small
// letters 0.5 em), else from its width (a letter half an em wide). Every case shows a 12 pt em.
TEST_F(TextCapture, Type3FontSizeIsTheEmItsGlyphsShow) {
    struct Case {
        const char *name;
        const char *size;       // Tf
        const char *fontMatrix; // FontMatrix
        const char *glyph;      // the procedure of the glyph named "g7"
        const char *width;      // its /Widths entry
        const char *letter;     // what it stands for (UTF-16)
        bool measured;
    } cases[] = {
        {"usual glyph space", "12", "0.001 0 0 0.001 0 0", "600 0 0 0 500 900 d1", "600", "0048",
         false},
        {"capital in a 1/100 space", "6", "0.01 0 0 0.01 0 0", "120 0 0 0 110 140 d1", "120",
         "0048", true},
        {"small letter, space flipped", "24", "1 0 0 -1 0 0", "0.3 0 0 -0.25 0.3 0 d1", "0.3",
         "0078", true},
        {"no declared box: the width", "0.5", "1 0 0 1 0 0", "12 0 d0", "12", "006D", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cmap = ToUnicodeCMap(1, std::string("<01> <") + c.letter + ">\n");
        const auto records = Capture(MakeTextPdf(
            {std::string("BT /F2 ") + c.size + " Tf 72 700 Td <01> Tj ET"}, "/F1 4 0 R /F2 5 0 R",
            {std::string("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [") +
                 c.fontMatrix +
                 "] /CharProcs << /g7 6 0 R >> /Encoding << /Type /Encoding /Differences [1 /g7] "
                 ">> /FirstChar 1 /LastChar 1 /Widths [" +
                 c.width + "] /ToUnicode 7 0 R >>",
             Stream(c.glyph), Stream(cmap)}));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NEAR(records[0]->fontSize, 12, 1e-6);
        if (c.measured) {
            EXPECT_NEAR(records[0]->base - records[0]->top, 12, 1e-6);
        }
    }
}

// Capitals and ascenders vary less in height between typefaces than small letters do: where both
// are drawn, the capitals tell the em, however many small letters there are. TeX's Computer
// Modern, whose x-height is 0.43 em, came out 14% too small when its small letters counted.
TEST_F(TextCapture, Type3FontSizeComesFromCapitalsBeforeSmallLetters) {
    const std::string cmap = ToUnicodeCMap(3, "<01> <0048>\n<02> <0078>\n<03> <006F>\n");
    const auto records = Capture(MakeTextPdf(
        {"BT /F2 6 Tf 72 700 Td <010203> Tj ET"}, "/F1 4 0 R /F2 5 0 R",
        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.01 0 0 0.01 0 0] "
         "/CharProcs << /g1 6 0 R /g2 8 0 R /g3 9 0 R >> /Encoding << /Type /Encoding "
         "/Differences [1 /g1 /g2 /g3] >> /FirstChar 1 /LastChar 3 /Widths [120 80 80] "
         "/ToUnicode 7 0 R >>",
         Stream("120 0 0 0 110 140 d1"), Stream(cmap), Stream("80 0 0 0 70 86 d1"),
         Stream("80 0 0 -2 70 84 d1")}));
    ASSERT_EQ(Texts(records), (std::vector<std::string>{"H", "x", "o"}));
    for (const auto &record : records)
        EXPECT_NEAR(record->fontSize, 12, 1e-6);
}

} // namespace
} // namespace quillmark
