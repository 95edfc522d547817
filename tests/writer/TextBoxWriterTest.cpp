#include "writer/TextBoxWriter.h"
#include "text/RotatedText.h"
#include "writer/CMarkup.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace quillmark {
namespace {

// The number in `attribute="…"` or `name:…pt` of the box's markup.
double valueAfter(const std::string &xml, const std::string &pattern) {
    std::smatch match;
    if (!std::regex_search(xml, match, std::regex(pattern + "([0-9.]+)")))
        return -1;
    return std::stod(match[1]);
}

// The markup of the box that holds `line`.
std::string boxMarkup(const RotatedLine &line) {
    CMarkup xml;
    xml.SetDocument("");
    WriteTextBoxRun(xml, line);
    return xml.GetDoc();
}

// A column of Japanese set upright (ten characters of 9.59 pt, 9.586 pt apart) and the same
// characters turned a quarter: the vertical box sets its characters at the PDF's pitch, which is
// all LibreOffice goes by, and leaves the turned one its usual line.
TEST(TextBoxWriterTest, VerticalColumnKeepsThePdfPitchAndRoomForItsLastCharacter) {
    struct Case {
        const char *name;
        bool verticalWriting;
        double angle;
        double lineTwips;
    } cases[] = {
        // Whole twentieths, the fraction dropped: never longer than the pitch.
        {"vertical writing", true, 90, 191},
        {"turned text", false, 90, 230},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TextCharRecord>> owned;
        RotatedLine line;
        for (const char *text : {"わ", "た", "く", "し", "と", "い", "ふ", "現", "象", "は"}) {
            owned.push_back(std::make_unique<TextCharRecord>());
            owned.back()->text = text;
            owned.back()->fontName = "MS Mincho";
            owned.back()->fontSize = 9.59;
            owned.back()->horizScale = 1;
            line.records.push_back(owned.back().get());
        }
        line.verticalWriting = c.verticalWriting;
        line.angle = c.angle;
        line.x = 660.93;
        line.y = 56.23;
        line.width = 9.59;
        line.height = 95.86;
        const std::string doc = boxMarkup(line);
        EXPECT_NEAR(valueAfter(doc, "w:line=\""), c.lineTwips, 0.01) << doc;
        EXPECT_GE(valueAfter(doc, "height:"), 95.86);
        EXPECT_DOUBLE_EQ(valueAfter(doc, "width:"), 9.59);
    }
}

// A line set apart from the flow: its box puts the baseline of its largest characters where the
// PDF has it (four fifths down a line 1.2 font sizes high), whatever its glyph box says; a
// smaller character on another baseline does not move it.
TEST(TextBoxWriterTest, HorizontalBoxPutsTheBaselineInPlace) {
    std::vector<std::unique_ptr<TextCharRecord>> owned;
    RotatedLine line;
    const struct {
        const char *text;
        double size;
        double base;
    } characters[] = {{"2", 6, 495}, {"A", 10, 500}, {"B", 10, 500}};
    for (const auto &c : characters) {
        owned.push_back(std::make_unique<TextCharRecord>());
        owned.back()->text = c.text;
        owned.back()->fontName = "Arial";
        owned.back()->fontSize = c.size;
        owned.back()->base = c.base;
        owned.back()->horizScale = 1;
        line.records.push_back(owned.back().get());
    }
    line.x = 100;
    line.y = 488; // a glyph box reaching high over the baseline
    line.width = 20;
    line.height = 15;
    const std::string doc = boxMarkup(line);
    EXPECT_NEAR(valueAfter(doc, "margin-top:"), 500 - 0.8 * 12, 0.01) << doc;
    EXPECT_NEAR(valueAfter(doc, "height:"), 12, 0.01);
}

} // namespace
} // namespace quillmark
