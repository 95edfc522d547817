#pragma once

#include <CharTypes.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

class GfxFont;
class GfxState;

namespace quillmark {

// The word being assembled, in device space (points, top-left origin). Rotation 0 runs left to
// right, 1 top to bottom, 2 right to left, 3 bottom to top.
struct AssembledWord {
    int rotation = 0;
    bool vertical = false; // the font's vertical writing mode
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    double base = 0;
    // Em top of a horizontal word of rotation 0 or 2: base minus font size, or base when the word
    // box would have been empty; 0 for every other word.
    double top = 0;
    double fontSize = 0;
    int length = 0;      // characters added; a glyph with n Unicode values adds n
    double lastEdge = 0; // leading edge of the last character along the writing direction
    std::shared_ptr<GfxFont> font;
};

// Groups the characters of a page into words the way the capture's geometry expects: a word ends
// at a gap, an overlap, a baseline shift or a font change, never at a space. Only the word being
// built is kept; finished words are not needed by anyone.
class WordAssembler {
public:
    // Forgets the page's words and counters; characters outside this box are dropped.
    void startPage(double pageWidth, double pageHeight);
    void endPage();

    // Takes the state's font and its transformed size for the following characters.
    void updateFont(GfxState *state);

    // How many times its size from Tf the current font's em is: 1 except for a Type 3 font whose
    // glyph space is not the usual one.
    double emScale() const { return emScale_; }

    // A glyph whose origin is (x, y) in user space, whose advance (dx, dy) is in user space
    // including character and word spacing, and which maps to `unicodeCount` Unicode values (a
    // glyph without any opens no word). The values themselves do not shape words. False when the
    // glyph lies off the page, where no one reads it: it must not be recorded in the open word.
    [[nodiscard]] bool addChar(GfxState *state, double x, double y, double dx, double dy,
                               CharCode code, int nBytes, int unicodeCount);

    // Inside a span with replacement text the glyphs only extend the span; at its end the
    // replacement text (of `length` Unicode values) is added as one glyph covering the span.
    // An empty replacement opens no span.
    void beginActualText(int length);
    void endActualText(GfxState *state);

    // The open word, or null.
    const AssembledWord *currentWord() const { return open_ ? &word_ : nullptr; }

    // The open word's right edge after the previous captured character; 0 whenever a word was
    // opened or closed since.
    double lastRightEdge() const { return lastRightEdge_; }
    void setLastRightEdge(double edge) { lastRightEdge_ = edge; }

private:
    void beginWord(GfxState *state, double x, double y);
    void endWord();
    void addPart(double x, double y, double dx, double dy);

    double pageWidth_ = 0;
    double pageHeight_ = 0;
    std::shared_ptr<GfxFont> font_;
    double fontSize_ = 0;
    double emScale_ = 1;
    // The measured em of each Type 3 font of the page (held, so that no other font takes its
    // address while the page is read).
    std::unordered_map<const GfxFont *, std::pair<std::shared_ptr<GfxFont>, std::optional<double>>>
        type3Ems_;
    int tinyChars_ = 0;
    bool lastCharOverlap_ = false;

    bool open_ = false;
    AssembledWord word_;
    double lastRightEdge_ = 0;

    bool inActualText_ = false;
    int actualTextLength_ = 0;
    int actualTextBytes_ = 0;
    double actualTextX0_ = 0;
    double actualTextY0_ = 0;
    double actualTextX1_ = 0;
    double actualTextY1_ = 0;
};

} // namespace quillmark
