#include "text/DuplicateText.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

std::unique_ptr<TextCharRecord> glyph(const char *text, double x, double base, double size = 12) {
    auto r = std::make_unique<TextCharRecord>();
    r->text = text;
    r->x = x;
    r->base = base;
    r->fontSize = size;
    r->ctm = {1, 0, 0, 1, 0, 0};
    r->textMatrix = {1, 0, 0, 1, x, base}; // the pen stands at (x, base)
    return r;
}

TEST(DuplicateTextTest, CopiesDrawnOnTopOfEachOtherGoOnce) {
    CharacterList records;
    records.push_back(glyph("A", 100, 200));
    records.push_back(glyph("B", 108, 200));
    records.push_back(glyph("A", 100.3, 200.2)); // fake bold: a copy shifted a little
    records.push_back(glyph("B", 108.3, 200.2));
    records.push_back(glyph("A", 103.9, 200));   // 3.9 pt away: another letter A
    records.push_back(glyph("C", 100, 200));     // other text at the same place stays
    records.push_back(glyph("A", 100, 200, 20)); // other size stays
    records.push_back(glyph(" ", 100, 200));
    records.push_back(glyph(" ", 100, 200)); // spaces are never taken for copies
    // turned text: the same x and baseline, but the pen moved down the page
    auto down = glyph("l", 300, 100);
    down->textMatrix = {0, 1, -1, 0, 300, 110};
    auto below = glyph("l", 300, 100);
    below->textMatrix = {0, 1, -1, 0, 300, 114};
    records.push_back(std::move(down));
    records.push_back(std::move(below));
    RemoveDuplicateCharacters(records);
    std::string texts;
    for (const auto &r : records)
        texts += r->text;
    EXPECT_EQ(texts, "ABACA  ll");
    EXPECT_EQ(records[0]->x, 100) << "the first copy is kept";
}

TEST(DuplicateTextTest, PrintedCopyWinsOverInvisibleText) {
    CharacterList records;
    auto hidden = [](const char *text, double x) {
        auto r = glyph(text, x, 200);
        r->invisible = true;
        return r;
    };
    records.push_back(hidden("A", 100)); // recognised text laid down before the print
    records.push_back(glyph("B", 108, 200));
    records.push_back(glyph("A", 100.2, 200));
    records.push_back(glyph("C", 116, 200));
    records.push_back(hidden("C", 116.1)); // and after it
    records.push_back(hidden("D", 124));   // with nothing printed on it
    RemoveDuplicateCharacters(records);
    std::string texts, visibility;
    for (const auto &r : records) {
        texts += r->text;
        visibility += r->invisible ? 'i' : 'v';
    }
    EXPECT_EQ(texts, "ABCD") << "the printed A takes the place of the invisible one";
    EXPECT_EQ(visibility, "vvvi");
    EXPECT_EQ(records[0]->x, 100.2);
}

} // namespace
} // namespace quillmark
