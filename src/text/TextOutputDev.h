#pragma once

#include "text/FontGlyphText.h"
#include "text/PdfFontName.h"
#include "text/TextCharRecord.h"
#include "text/WordAssembler.h"

#include <OutputDev.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Gfx;
class GfxFont;

namespace quillmark {

class InstalledFontList;

// The text capture device: every character the interpreter draws becomes a record of the page,
// in drawing order, with its font, style, colour and its place in the word it belongs to. The
// records stay until resetPageRecords; the device writes nothing itself.
class TextOutputDev : public ::OutputDev {
public:
    // Maps font names against the system's installed fonts.
    TextOutputDev();
    // Maps font names against `fonts`, which must outlive the device.
    explicit TextOutputDev(const InstalledFontList &fonts);
    ~TextOutputDev() override;

    TextOutputDev(const TextOutputDev &) = delete;
    TextOutputDev &operator=(const TextOutputDev &) = delete;

    bool isOk() const { return ok_; }

    // The interpreter drawing the current page, or null; the space width estimate reads its
    // current resources.
    void setGfx(Gfx *gfx) { gfx_ = gfx; }

    // The page's records in drawing order. Later passes may append records (inserted spaces).
    CharacterList &records() { return records_; }
    const CharacterList &records() const { return records_; }

    // Marks the records captured so far whose boxes lie within the rectangle (device space, as
    // the records) as invisible: something opaque was painted over them.
    void hideTextWithin(double xMin, double yMin, double xMax, double yMax);

    // Destroys the page's records.
    void resetPageRecords() { records_.clear(); }

    // What the program of the current font tells of its glyphs' text; null for a font whose PDF
    // mapping stands. Kept per font for the life of the device.
    FontGlyphText *fontGlyphText(GfxState *state);

    // Glyphs of the last page started whose text nothing tells: they are left out of the
    // records, and the fonts they belong to.
    int untoldGlyphs() const { return untoldGlyphs_; }
    const std::vector<std::string> &untoldFonts() const { return untoldFonts_; }

    // The size of the last page started, as laid out (turned by its rotation); 0 before any.
    double pageWidth() const { return pageWidth_; }
    double pageHeight() const { return pageHeight_; }

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool useTilingPatternFill() override { return false; }
    bool useShadedFills(int) override { return false; }
    bool useDrawForm() override { return false; }
    bool interpretType3Chars() override { return false; }
    // Images are of no interest here; the interpreter then skips them.
    bool needNonText() override { return false; }
    bool needCharCount() override { return true; }

    void startPage(int pageNum, GfxState *state, XRef *xref) override;
    void endPage() override;
    void updateFont(GfxState *state) override;
    void restoreState(GfxState *state) override;
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode *u, int uLen) override;
    void beginActualText(GfxState *state, const GooString *text) override;
    void endActualText(GfxState *state) override;

private:
    // Turns the character just given to the word assembly into a record, placed by the open word.
    void captureCharRecord(GfxState *state, double x, double y, const Unicode *u, int uLen);
    const FontNameStyle &fontNameStyle(const std::shared_ptr<GfxFont> &font,
                                       const std::string &text);

    bool ok_ = true;
    XRef *xref_ = nullptr;
    // Per font dictionary (object number and generation).
    std::unordered_map<unsigned long long, std::unique_ptr<FontGlyphText>> glyphTexts_;
    int untoldGlyphs_ = 0;
    std::vector<std::string> untoldFonts_;
    const InstalledFontList &fonts_;
    Gfx *gfx_ = nullptr;
    WordAssembler words_;
    CharacterList records_;
    double advance_ = 0; // the interpreter's advance of the current character, user space
    double advanceY_ = 0;
    double pageWidth_ = 0;
    double pageHeight_ = 0;

    // Font name facts per name on this page; the last font's entry is kept at hand because
    // consecutive characters nearly always share their font.
    std::unordered_map<std::string, FontNameStyle> nameStyles_;
    std::shared_ptr<GfxFont> lastFont_;
    std::string_view lastCollectionScript_; // of lastFont_; empty when its collection tells none
    // lastFont_'s styles by script: a font's text keeps to a few scripts, and alternates.
    std::vector<std::pair<std::string_view, const FontNameStyle *>> fontStyles_;
    // The script of the last lettered text per font name, for its punctuation.
    std::unordered_map<std::string, std::string_view> textScripts_;
    std::string_view *lastTextScript_ = nullptr; // lastFont_'s entry
};

} // namespace quillmark
