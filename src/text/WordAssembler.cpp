#include "text/WordAssembler.h"

#include "text/Type3Size.h"

#include <GfxFont.h>
#include <GfxState.h>

#include <cmath>

namespace quillmark {

namespace {

// Word breaks, as fractions of the word's font size: a character closer than this to the previous
// character's leading edge (with a baseline within the second value) duplicates it.
constexpr double kDuplicateMaxAlong = 0.1;
constexpr double kDuplicateMaxAcross = 0.2;
// A gap below minus this, or above the second value, starts a new word.
constexpr double kMaxOverlap = 0.2;
constexpr double kMinWordBreakGap = 0.1;
// Baselines further apart than this (points) are different words.
constexpr double kMaxBaselineShift = 0.5;

// Characters smaller than this (points) in both directions are tiny; past the limit per page they
// are dropped, which keeps patterned text (dots, hatching drawn with glyphs) cheap.
constexpr double kTinyCharSize = 3;
constexpr int kMaxTinyChars = 50000;

// Without a font the word box uses these ascent and descent values.
constexpr double kDefaultAscent = 0.95;
constexpr double kDefaultDescent = -0.35;

} // namespace

void WordAssembler::startPage(double pageWidth, double pageHeight) {
    endWord();
    pageWidth_ = pageWidth;
    pageHeight_ = pageHeight;
    font_.reset();
    fontSize_ = 0;
    emScale_ = 1;
    type3Ems_.clear();
    tinyChars_ = 0;
    lastCharOverlap_ = false;
    inActualText_ = false;
    actualTextLength_ = 0;
    actualTextBytes_ = 0;
}

void WordAssembler::endPage() {
    endWord();
    font_.reset(); // fonts belong to the page's interpreter
    type3Ems_.clear();
}

void WordAssembler::updateFont(GfxState *state) {
    font_ = state->getFont();
    fontSize_ = state->getTransformedFontSize();
    emScale_ = 1;
    if (!font_ || font_->getType() != fontType3)
        return;
    auto &font = static_cast<Gfx8BitFont &>(*font_);
    auto known = type3Ems_.find(font_.get());
    if (known == type3Ems_.end())
        known = type3Ems_.emplace(font_.get(), std::make_pair(font_, MeasuredType3Em(font))).first;
    const std::optional<double> &em = known->second.second;
    if (em) {
        emScale_ = *em;
        fontSize_ *= *em;
    } else {
        fontSize_ = Type3FontSize(font, fontSize_);
    }
}

void WordAssembler::beginWord(GfxState *state, double x0, double y0) {
    // The rotation follows the font's transformation to device space.
    double m[4];
    state->getFontTransMat(&m[0], &m[1], &m[2], &m[3]);
    const std::shared_ptr<GfxFont> &stateFont = state->getFont();
    if (stateFont && stateFont->getType() == fontType3) {
        const double *fm = stateFont->getFontMatrix();
        const double m0 = fm[0] * m[0] + fm[1] * m[2];
        const double m1 = fm[0] * m[1] + fm[1] * m[3];
        const double m2 = fm[2] * m[0] + fm[3] * m[2];
        const double m3 = fm[2] * m[1] + fm[3] * m[3];
        m[0] = m0;
        m[1] = m1;
        m[2] = m2;
        m[3] = m3;
    }
    int rotation;
    if (std::fabs(m[0] * m[3]) > std::fabs(m[1] * m[2]))
        rotation = (m[0] > 0 || m[3] < 0) ? 0 : 2;
    else
        rotation = (m[2] > 0) ? 1 : 3;
    // Vertical lines run a quarter turn further.
    if (stateFont && stateFont->getWMode())
        rotation = (rotation + 1) & 3;

    word_ = AssembledWord();
    word_.rotation = rotation;
    word_.font = font_;
    word_.fontSize = fontSize_;
    word_.vertical = font_ && font_->getWMode() != 0;
    const double size = fontSize_;

    double x = 0;
    double y = 0;
    state->transform(x0, y0, &x, &y);
    if (word_.vertical) {
        switch (rotation) {
        case 0:
            word_.yMin = y - size;
            word_.yMax = y;
            word_.base = y;
            break;
        case 1:
            word_.xMin = x;
            word_.xMax = x + size;
            word_.base = x;
            break;
        case 2:
            word_.yMin = y;
            word_.yMax = y + size;
            word_.base = y;
            break;
        default:
            word_.xMin = x - size;
            word_.xMax = x;
            word_.base = x;
            break;
        }
    } else {
        const double ascent = (font_ ? font_->getAscent() : kDefaultAscent) * size;
        const double descent = (font_ ? font_->getDescent() : kDefaultDescent) * size;
        switch (rotation) {
        case 0:
            word_.yMin = y - ascent;
            word_.yMax = y - descent;
            word_.base = y;
            word_.top = y - size;
            if (word_.yMin == word_.yMax) {
                // An empty box would divide by zero downstream.
                word_.yMin = y;
                word_.yMax = y + 1;
                word_.top = y;
            }
            break;
        case 1:
            word_.xMin = x + descent;
            word_.xMax = x + ascent;
            if (word_.xMin == word_.xMax) {
                word_.xMin = x;
                word_.xMax = x + 1;
            }
            word_.base = x;
            break;
        case 2:
            word_.yMin = y + descent;
            word_.yMax = y + ascent;
            word_.base = y;
            word_.top = y - size;
            if (word_.yMin == word_.yMax) {
                word_.yMin = y;
                word_.yMax = y + 1;
                word_.top = y;
            }
            break;
        default:
            word_.xMin = x - ascent;
            word_.xMax = x - descent;
            if (word_.xMin == word_.xMax) {
                word_.xMin = x;
                word_.xMax = x + 1;
            }
            word_.base = x;
            break;
        }
    }
    open_ = true;
    lastRightEdge_ = 0;
}

void WordAssembler::endWord() {
    if (!open_)
        return;
    open_ = false;
    word_.font.reset();
    lastRightEdge_ = 0;
}

void WordAssembler::addPart(double x, double y, double dx, double dy) {
    const bool first = word_.length == 0;
    const double size = word_.fontSize;
    if (word_.vertical) {
        switch (word_.rotation) {
        case 0:
            if (first)
                word_.xMin = x - size;
            word_.lastEdge = x - size;
            word_.xMax = x;
            break;
        case 1:
            if (first)
                word_.yMin = y - size;
            word_.lastEdge = y - size;
            word_.yMax = y;
            break;
        case 2:
            if (first)
                word_.xMax = x + size;
            word_.lastEdge = x + size;
            word_.xMin = x;
            break;
        default:
            if (first)
                word_.yMax = y + size;
            word_.lastEdge = y + size;
            word_.yMin = y;
            break;
        }
    } else {
        switch (word_.rotation) {
        case 0:
            if (first)
                word_.xMin = x;
            word_.lastEdge = x;
            word_.xMax = x + dx;
            break;
        case 1:
            if (first)
                word_.yMin = y;
            word_.lastEdge = y;
            word_.yMax = y + dy;
            break;
        case 2:
            if (first)
                word_.xMax = x;
            word_.lastEdge = x;
            word_.xMin = x + dx;
            break;
        default:
            if (first)
                word_.yMax = y;
            word_.lastEdge = y;
            word_.yMin = y + dy;
            break;
        }
    }
    ++word_.length;
}

bool WordAssembler::addChar(GfxState *state, double x, double y, double dx, double dy,
                            CharCode code, int nBytes, int unicodeCount) {
    if (inActualText_) {
        if (actualTextBytes_ == 0) {
            actualTextX0_ = x;
            actualTextY0_ = y;
        }
        actualTextX1_ = x + dx;
        actualTextY1_ = y + dy;
        actualTextBytes_ += nBytes;
        return true;
    }

    // The glyph's own extent: without character spacing, and without word spacing where the
    // interpreter applied it (a single-byte code 32).
    double spacing = state->getCharSpace();
    if (code == 0x20 && nBytes == 1)
        spacing += state->getWordSpace();
    double sdx = 0;
    double sdy = 0;
    state->textTransformDelta(spacing * state->getHorizScaling(), 0, &sdx, &sdy);
    dx -= sdx;
    dy -= sdy;
    double w1 = 0;
    double h1 = 0;
    state->transformDelta(dx, dy, &w1, &h1);
    double x1 = 0;
    double y1 = 0;
    state->transform(x, y, &x1, &y1);

    // Off the page, or larger than the page: not text anyone reads.
    if (x1 + w1 < 0 || x1 > pageWidth_ || y1 + h1 < 0 || y1 > pageHeight_ || w1 > pageWidth_ ||
        h1 > pageHeight_)
        return false;
    // Past the budget a tiny glyph opens no word, yet is still recorded in the open one: a narrow
    // letter of ordinary text measures as tiny too.
    if (std::fabs(w1) < kTinyCharSize && std::fabs(h1) < kTinyCharSize &&
        ++tinyChars_ > kMaxTinyChars)
        return true;

    if (open_ && word_.length > 0) {
        double base = 0;
        double gap = 0;
        double delta = 0;
        switch (word_.rotation) {
        case 0:
            base = y1;
            gap = x1 - word_.xMax;
            delta = x1 - word_.lastEdge;
            break;
        case 1:
            base = x1;
            gap = y1 - word_.yMax;
            delta = y1 - word_.lastEdge;
            break;
        case 2:
            base = y1;
            gap = word_.xMin - x1;
            delta = word_.lastEdge - x1;
            break;
        default:
            base = x1;
            gap = word_.yMin - y1;
            delta = word_.lastEdge - y1;
            break;
        }
        const double size = word_.fontSize;
        const double shift = std::fabs(base - word_.base);
        const bool overlap =
            std::fabs(delta) < kDuplicateMaxAlong * size && shift < kDuplicateMaxAcross * size;
        if (overlap || lastCharOverlap_ || gap < -kMaxOverlap * size ||
            gap > kMinWordBreakGap * size || shift > kMaxBaselineShift ||
            font_.get() != word_.font.get() || fontSize_ != word_.fontSize)
            endWord();
        lastCharOverlap_ = overlap;
    } else {
        lastCharOverlap_ = false;
    }

    if (unicodeCount <= 0)
        return true;
    if (!open_)
        beginWord(state, x, y);
    // A glyph running against the word's direction (mirrored or turned text) stands alone.
    const int rotation = word_.rotation;
    if ((rotation == 0 && w1 < 0) || (rotation == 1 && h1 < 0) || (rotation == 2 && w1 > 0) ||
        (rotation == 3 && h1 > 0)) {
        endWord();
        beginWord(state, x + dx, y + dy);
        x1 += w1;
        y1 += h1;
        w1 = -w1;
        h1 = -h1;
    }
    // A glyph with several Unicode values (a ligature) shares its advance equally among them.
    w1 /= unicodeCount;
    h1 /= unicodeCount;
    for (int i = 0; i < unicodeCount; ++i)
        addPart(x1 + i * w1, y1 + i * h1, w1, h1);
    return true;
}

void WordAssembler::beginActualText(int length) {
    inActualText_ = length > 0;
    actualTextLength_ = length;
    actualTextBytes_ = 0;
}

void WordAssembler::endActualText(GfxState *state) {
    if (!inActualText_)
        return;
    inActualText_ = false;
    if (actualTextBytes_ > 0)
        (void)addChar(state, actualTextX0_, actualTextY0_, actualTextX1_ - actualTextX0_,
                      actualTextY1_ - actualTextY0_, 0, actualTextBytes_, actualTextLength_);
    actualTextBytes_ = 0;
}

} // namespace quillmark
