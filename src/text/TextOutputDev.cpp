#include "text/TextOutputDev.h"

#include "graphics/ScreenColour.h"
#include "text/GlyphNameUnicode.h"
#include "text/SpaceWidth.h"
#include "text/Utf8.h"
#include "writer/FontNameMapping.h"
#include "writer/InstalledFonts.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <UTF.h>
#include <goo/GooString.h>
#include <goo/gmem.h>

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// Descriptor flags (PDF font descriptor /Flags).
constexpr int kFlagItalic = 1 << 6;
constexpr int kFlagForceBold = 1 << 18;

// Below this estimate (points) the character's own width serves as the space width.
constexpr double kMinSpaceWidth = 1.0;

constexpr char32_t kReplacementCharacter = 0xFFFD;

// A glyph maps to a handful of values at most (a ligature, an ellipsis); more is a broken map.
constexpr int kMaxGlyphValues = 8;

// The record's text: every Unicode value of the glyph, so a ligature keeps all its letters ("fi",
// not "f") and an ellipsis its three dots. Values outside the Basic Multilingual Plane stay whole
// (a surrogate pair left by the font's mapping is joined); a tab reads as a space.
std::string CharacterText(const Unicode *u, int uLen) {
    std::string text;
    if (uLen <= 0 || !u)
        return text;
    const int count = std::min(uLen, kMaxGlyphValues);
    for (int i = 0; i < count; ++i) {
        char32_t c = u[i];
        if (c == 0x09) {
            c = ' ';
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && u[i + 1] >= 0xDC00 &&
                   u[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
            c = kReplacementCharacter;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// The letters of a Latin ligature character (U+FB00-FB06): the fonts Word sets text in lack most
// of them (Times New Roman has only fi and fl), and a missing one comes from another face.
bool LigatureLetters(Unicode c, std::u32string &letters) {
    static const char32_t *const kLetters[] = {U"ff", U"fi", U"fl", U"ffi", U"ffl", U"st", U"st"};
    if (c < 0xFB00 || c > 0xFB06)
        return false;
    letters = kLetters[c - 0xFB00];
    return true;
}

// A 16.16 colour component as a byte, rounded.
unsigned char ColorByte(GfxColorComp c) {
    const long long value = (static_cast<long long>(c) * 255 + 0x8000) >> 16;
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Baselines turned by less than this, in degrees, are level: 0.2 pt over a 1000 pt line.
constexpr double kLevelDegrees = 0.01;

// Direction of the baseline in device space, degrees in [0, 360): the unit vector of text space
// mapped by text matrix times CTM. The end points are kept as floats, so that a horizontal
// baseline gives exactly 0 whatever rounding the translation brings.
double BaselineAngle(const std::array<double, 6> &tm, const double *m) {
    const double a = tm[0] * m[0] + tm[1] * m[2];
    const double b = tm[0] * m[1] + tm[1] * m[3];
    const double e = tm[4] * m[0] + tm[5] * m[2] + m[4];
    const double f = tm[4] * m[1] + tm[5] * m[3] + m[5];
    const float x0 = static_cast<float>(e);
    const float y0 = static_cast<float>(f);
    const float x1 = static_cast<float>(a + e);
    const float y1 = static_cast<float>(b + f);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / M_PI;
    // A producer's rounding tilts some level lines by a millionth of a degree or so: they read
    // level, not as turned text set apart in a box of its own.
    if (std::fabs(angle) < kLevelDegrees)
        angle = 0;
    if (angle < 0)
        angle += 360;
    if (angle >= 360)
        angle -= 360;
    return angle + 0.0; // no negative zero
}

// True when the font's mapping gives the glyph only control characters (a tab aside), which no
// drawn glyph shows: a broken ToUnicode entry.
bool onlyControls(const Unicode *u, int uLen) {
    if (uLen <= 0 || !u)
        return false;
    for (int i = 0; i < uLen; ++i)
        if (u[i] == 0x09 || (u[i] >= 0x20 && u[i] != 0x7F && (u[i] < 0x80 || u[i] > 0x9F)))
            return false;
    return true;
}

// The text of a simple font's glyph by its encoding: the glyph name's, or for a name no list
// knows, the code itself in the Windows Latin code page, as readers take unknown names.
std::u32string encodedText(GfxState *state, CharCode code) {
    GfxFont *font = state->getFont().get();
    if (!font || font->isCIDFont() || code > 0xFF)
        return {};
    const char *name = static_cast<Gfx8BitFont *>(font)->getEncoding()[code];
    std::u32string text = name ? GlyphNameText(name) : std::u32string();
    if (text.empty() && code > 0x20) {
        if (const char32_t c = WindowsLatin1Character(static_cast<int>(code)); c > 0x20)
            text = c;
    }
    return text;
}

// Glyphs filled and then stroked in their own colour with a visible line (modes 2 and 6) are how
// a font without a bold face is made bold, as word processors print it. A hairline or a stroke
// of another colour outlines the glyphs instead.
bool emboldenedByStroke(GfxState *state) {
    if ((state->getRender() & 3) != 2 || state->getLineWidth() <= 0)
        return false;
    const GfxRGB fill = ScreenFillRgb(state), stroke = ScreenStrokeRgb(state);
    return fill.r == stroke.r && fill.g == stroke.g && fill.b == stroke.b;
}

} // namespace

TextOutputDev::TextOutputDev() : TextOutputDev(SystemInstalledFonts()) {}

TextOutputDev::TextOutputDev(const InstalledFontList &fonts) : fonts_(fonts) {}

TextOutputDev::~TextOutputDev() {
    resetPageRecords();
}

void TextOutputDev::startPage(int, GfxState *state, XRef *xref) {
    xref_ = xref;
    untoldGlyphs_ = 0;
    untoldFonts_.clear();
    pageWidth_ = state ? state->getPageWidth() : 0;
    pageHeight_ = state ? state->getPageHeight() : 0;
    words_.startPage(pageWidth_, pageHeight_);
    lastFont_.reset();
    fontStyles_.clear();
    nameStyles_.clear();
    lastTextScript_ = nullptr;
    textScripts_.clear();
}

void TextOutputDev::endPage() {
    words_.endPage();
    lastFont_.reset();
    fontStyles_.clear();
}

void TextOutputDev::updateFont(GfxState *state) {
    words_.updateFont(state);
}

void TextOutputDev::restoreState(GfxState *state) {
    words_.updateFont(state);
}

void TextOutputDev::drawChar(GfxState *state, double x, double y, double dx, double dy,
                             double originX, double originY, CharCode code, int nBytes,
                             const Unicode *u, int uLen) {
    std::vector<Unicode> recovered;
    if (FontGlyphText *program = fontGlyphText(state)) {
        const FontGlyphText::Glyph &glyph = program->glyph(code);
        if (glyph.verdict == FontGlyphText::Verdict::Untold) {
            // Whatever the PDF maps such a glyph to is not its text: no text at all is better.
            ++untoldGlyphs_;
            const std::optional<std::string> &name = state->getFont()->getName();
            const std::string fontName =
                std::string(StripSubsetTag(DecodeFontNameBytes(name ? *name : std::string())));
            if (std::find(untoldFonts_.begin(), untoldFonts_.end(), fontName) == untoldFonts_.end())
                untoldFonts_.push_back(fontName);
            return;
        }
        if (glyph.verdict == FontGlyphText::Verdict::Recovered) {
            recovered.assign(glyph.text.begin(), glyph.text.end());
            u = recovered.data();
            uLen = static_cast<int>(recovered.size());
        }
    }
    if (onlyControls(u, uLen)) {
        const std::u32string text = encodedText(state, code);
        if (!text.empty()) {
            recovered.assign(text.begin(), text.end());
            u = recovered.data();
            uLen = static_cast<int>(recovered.size());
        }
    }
    std::u32string letters;
    if (uLen == 1 && u && LigatureLetters(u[0], letters)) {
        recovered.assign(letters.begin(), letters.end());
        u = recovered.data();
        uLen = static_cast<int>(recovered.size());
    }
    advance_ = dx;
    advanceY_ = dy;
    // A glyph no word takes would be recorded into the word before it.
    if (words_.addChar(state, x - originX, y - originY, dx, dy, code, nBytes, uLen))
        captureCharRecord(state, x, y, u, uLen);
}

void TextOutputDev::hideTextWithin(double xMin, double yMin, double xMax, double yMax) {
    // Word boxes reach a little past the painted glyphs: a point of slack.
    constexpr double kSlack = 1.0;
    if (xMax - xMin <= 2 * kSlack || yMax - yMin <= 2 * kSlack)
        return;
    for (const auto &record : records_) {
        const double left = std::min(record->x, record->x + record->width);
        const double right = std::max(record->x, record->x + record->width);
        if (left >= xMin - kSlack && right <= xMax + kSlack && record->yMin >= yMin - kSlack &&
            record->yMax <= yMax + kSlack)
            record->invisible = true;
    }
}

FontGlyphText *TextOutputDev::fontGlyphText(GfxState *state) {
    if (!state || !state->getFont())
        return nullptr;
    GfxFont &font = *state->getFont();
    const Ref *id = font.getID();
    const unsigned long long key =
        (static_cast<unsigned long long>(id->num) << 32) | static_cast<unsigned int>(id->gen);
    auto found = glyphTexts_.find(key);
    if (found == glyphTexts_.end())
        found = glyphTexts_.emplace(key, std::make_unique<FontGlyphText>(font, xref_)).first;
    return found->second->needed() ? found->second.get() : nullptr;
}

void TextOutputDev::beginActualText(GfxState *, const GooString *text) {
    int length = 0;
    if (text) {
        Unicode *ucs4 = nullptr;
        length = TextStringToUCS4(text->toStr(), &ucs4);
        gfree(ucs4);
    }
    words_.beginActualText(length);
}

void TextOutputDev::endActualText(GfxState *state) {
    words_.endActualText(state);
}

const FontNameStyle &TextOutputDev::fontNameStyle(const std::shared_ptr<GfxFont> &font,
                                                  const std::string &text) {
    // A CJK font's script picks the stand-in of an unknown face: its character collection tells
    // it, else each character's own script, so that the Latin figures a Chinese font happens to
    // set first do not decide for all its Han text.
    if (font != lastFont_ || !lastTextScript_) {
        lastFont_ = font;
        fontStyles_.clear();
        lastCollectionScript_ = {};
        lastTextScript_ = &textScripts_[font && font->getName() ? *font->getName() : std::string()];
        if (font && font->isCIDFont()) {
            const GooString *collection = static_cast<GfxCIDFont &>(*font).getCollection();
            lastCollectionScript_ =
                ScriptOfCollection(collection ? collection->toStr() : std::string());
        }
    }
    std::string_view script = lastCollectionScript_;
    if (script.empty()) {
        // Punctuation takes the script of the font's other text on the page.
        script = ScriptOfText(text);
        if (!script.empty())
            *lastTextScript_ = script;
        else
            script = ScriptOfNeutralText(text, *lastTextScript_);
    }
    for (const auto &[known, style] : fontStyles_)
        if (known == script)
            return *style;
    const std::string name = font && font->getName() ? *font->getName() : std::string();
    const std::string key = name + '\n' + std::string(script);
    auto found = nameStyles_.find(key);
    if (found == nameStyles_.end())
        found = nameStyles_.emplace(key, DescribeFontName(fonts_, name, script)).first;
    fontStyles_.emplace_back(script, &found->second);
    return found->second;
}

void TextOutputDev::captureCharRecord(GfxState *state, double x, double y, const Unicode *u,
                                      int uLen) {
    const AssembledWord *word = words_.currentWord();
    if (!word)
        return;
    auto record = std::make_unique<TextCharRecord>();
    record->text = CharacterText(u, uLen);

    record->base = word->base;
    record->yMin = word->yMin;
    record->yMax = word->yMax;
    record->top = word->top != 0 ? word->top : word->yMin;

    // The first character of a word spans the word so far; every further one reaches from the
    // previous right edge, gap included, so that the records of a word tile it.
    const double lastRightEdge = words_.lastRightEdge();
    double width = lastRightEdge == 0 ? word->xMax - word->xMin : word->xMax - lastRightEdge;
    if (width == 0)
        width = advance_;
    record->width = width;
    record->x = word->xMax - width;
    words_.setLastRightEdge(word->xMax);

    // A Type 3 font's em follows from its glyphs when its glyph space is not the usual one.
    record->fontSize = state->getTransformedFontSize() * words_.emScale();
    record->charSpacing = state->getCharSpace();
    record->horizScale = state->getHorizScaling();
    record->pageWidth = state->getPageWidth();
    record->pageHeight = state->getPageHeight();
    const double *ctm = state->getCTM();
    for (int i = 0; i < 6; ++i)
        record->ctm[static_cast<std::size_t>(i)] = ctm[i];
    record->advance =
        std::hypot(ctm[0] * advance_ + ctm[2] * advanceY_, ctm[1] * advance_ + ctm[3] * advanceY_);
    // The state's text matrix is the Tm operand only; the glyph's pen position (x, y, rise
    // removed) is where the text matrix stands for this character.
    const double *tm = state->getTextMat();
    double riseX = 0;
    double riseY = 0;
    state->textTransformDelta(0, state->getRise(), &riseX, &riseY);
    record->textMatrix = {tm[0], tm[1], tm[2], tm[3], x - riseX, y - riseY};

    const std::shared_ptr<GfxFont> &font = state->getFont();
    const int flags = font ? font->getFlags() : 0;
    const FontNameStyle &style = fontNameStyle(font, record->text);
    record->bold = (flags & kFlagForceBold) != 0 || style.bold || emboldenedByStroke(state);
    record->italic = (flags & kFlagItalic) != 0 || style.italic;
    record->smallCaps = style.smallCaps;
    record->fontName = style.wordFontName;

    const GfxRGB rgb = ScreenFillRgb(state);
    record->color[0] = ColorByte(rgb.r);
    record->color[1] = ColorByte(rgb.g);
    record->color[2] = ColorByte(rgb.b);
    record->color[3] = 0;
    // Modes 3 and 7 paint nothing: the text only lets a reader search and copy what a scan shows.
    record->invisible = (state->getRender() & 3) == 3;

    const double spaceWidth = EstimateSpaceWidth(gfx_, *state);
    record->spaceWidth = spaceWidth < kMinSpaceWidth ? width : spaceWidth;

    record->angle = BaselineAngle(record->textMatrix, ctm);
    record->verticalWriting = font && font->getWMode() == 1;

    records_.push_back(std::move(record));
}

} // namespace quillmark
