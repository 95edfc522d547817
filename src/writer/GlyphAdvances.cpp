/*
 * Measures how far characters advance in the fonts that stand for Word's font names, and uses this
 * to choose the face of a blank between two words. WrittenEmAdvance passes a request to an
 * advances object, which asks StandInFace once per name and style for a font file, opens it with
 * FreeType at the first unknown character and remembers the answer. An empty result means
 * "unknown" at each step, and callers have to cope with it.
 */
#include "writer/GlyphAdvances.h"

#include "text/TextCharRecord.h"
#include "text/TextUtil.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillmark {

namespace {

// Word and LibreOffice draw a small capital as the capital at this share of the font size.
constexpr double kSmallCapitalShare = 0.8;

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

std::optional<double> WrittenEmAdvance(GlyphAdvances &advances, const TextCharRecord &r,
                                       char32_t c) {
    // These small letters lie 0x20 above their capitals: é (0xE9) is measured as É (0xC9) and
    // scaled by 0.8. The division sign 0xF7 is no letter, and ß (0xDF) and ÿ (0xFF) stay outside
    // because subtracting 0x20 does not give their capitals.
    const bool small = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    if (!r.smallCaps || !small)
        return advances.EmAdvance(r.fontName, r.bold, r.italic, c);
    const std::optional<double> capital =
        advances.EmAdvance(r.fontName, r.bold, r.italic, c - 0x20);
    return capital ? std::optional<double>(*capital * kSmallCapitalShare) : std::nullopt;
}

const TextCharRecord &SpaceFace(const std::vector<TextCharRecord *> &line, std::size_t i,
                                GlyphAdvances &advances) {
    const TextCharRecord &blank = *line[i];
    if (i == 0 || i + 1 >= line.size() || !IsBlankText(blank.text))
        return blank;
    const TextCharRecord &before = *line[i - 1], &after = *line[i + 1];
    if (IsBlankText(before.text) || IsBlankText(after.text) ||
        (before.fontName == after.fontName && before.bold == after.bold &&
         before.italic == after.italic))
        return blank;
    const auto space = [&advances](const TextCharRecord &r) -> std::optional<double> {
        const std::optional<double> em = WrittenEmAdvance(advances, r, U' ');
        return em ? std::optional<double>(*em * r.fontSize) : std::nullopt;
    };
    // Both spaces are scaled by their record's font size, so that they compare with the blank's
    // width.
    const std::optional<double> own = space(blank), other = space(after);
    if (!own || !other)
        return blank;
    // For a gap of 3, an own space of 6 and a following one of 2.8, the distances are 3 and 0.2,
    // so the following face wins. A tie keeps the blank's own face.
    return std::fabs(*other - blank.width) < std::fabs(*own - blank.width) ? after : blank;
}

std::optional<FontFace> StandInFace(FcConfig *config, const std::string &name, bool bold,
                                    bool italic) {
    const Pattern pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's rules have to run before the defaults, which fill in only what is still
    // unset; FcFontMatch expects both to be done.
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    // The name and the stand-ins its rules bind to it (metric aliases) come first; from the first
    // weakly bound family on, the list holds generic fallbacks, which the reader may well not
    // pick (some of them bound strongly again, by language rules).
    std::vector<const FcChar8 *> accepted;
    FcPatternIter families;
    if (FcPatternFindIter(pattern.get(), &families, FC_FAMILY)) {
        const int count = FcPatternIterValueCount(pattern.get(), &families);
        for (int n = 0; n < count; ++n) {
            FcValue value;
            FcValueBinding binding = FcValueBindingWeak;
            if (FcPatternIterGetValue(pattern.get(), &families, n, &value, &binding) !=
                    FcResultMatch ||
                value.type != FcTypeString || binding == FcValueBindingWeak)
                break;
            // The strings belong to the pattern, which therefore has to outlive this list.
            accepted.push_back(value.u.s);
        }
    }

    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return std::nullopt;
    // FcFontMatch offers some font even for a name it does not know, so the pick counts only if
    // one of its family names was accepted above. The loop stops at that name, which leaves
    // `family` pointing to it.
    bool standsIn = false;
    FcChar8 *family = nullptr;
    for (int n = 0;
         !standsIn && FcPatternGetString(match.get(), FC_FAMILY, n, &family) == FcResultMatch; ++n)
        for (const FcChar8 *wanted : accepted)
            standsIn = standsIn || FcStrCmpIgnoreCase(family, wanted) == 0;
    FcChar8 *file = nullptr;
    if (!standsIn || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    FontFace face;
    face.family = reinterpret_cast<const char *>(family);
    face.file = reinterpret_cast<const char *>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index);
    return face;
}

namespace {

class InstalledGlyphAdvances final : public GlyphAdvances {
public:
    InstalledGlyphAdvances() {
        if (FT_Init_FreeType(&library_) != 0)
            library_ = nullptr;
    }
    ~InstalledGlyphAdvances() override {
        // Faces have to go before the library: FT_Done_FreeType destroys those still open, and
        // closing them afterwards would touch freed memory.
        ReleaseFaces();
        if (library_)
            FT_Done_FreeType(library_);
    }
    InstalledGlyphAdvances(const InstalledGlyphAdvances &) = delete;
    InstalledGlyphAdvances &operator=(const InstalledGlyphAdvances &) = delete;

    std::optional<double> EmAdvance(std::string_view fontName, bool bold, bool italic,
                                    char32_t c) override {
        Face &face = faceFor(fontName, bold, italic);
        if (!face.standIn)
            return std::nullopt;
        // Looked up before the file is needed, so known characters are answered even after
        // ReleaseFaces.
        const auto known = face.advances.find(c);
        if (known != face.advances.end())
            return known->second < 0 ? std::nullopt : std::optional<double>(known->second);
        if (!face.face && (face.unreadable || !open(face)))
            return std::nullopt;
        double advance = -1; // no glyph
        const FT_UInt glyph = FT_Get_Char_Index(face.face, c);
        // FT_LOAD_NO_SCALE yields font units: 1139 units in a face of 2048 to the em give about
        // 0.556. Faces without an em size are left at -1.
        FT_Fixed units = 0;
        if (glyph != 0 && face.face->units_per_EM > 0 &&
            FT_Get_Advance(face.face, glyph, FT_LOAD_NO_SCALE, &units) == 0)
            advance = static_cast<double>(units) / face.face->units_per_EM;
        // A missing glyph is remembered too, as -1, so it is not searched for again.
        face.advances.emplace(c, advance);
        return advance < 0 ? std::nullopt : std::optional<double>(advance);
    }

    // A CJK face keeps megabytes of its file mapped and its tables loaded: a long document
    // would hold every face it ever used while a page needs few, and most characters repeat.
    void ReleaseFaces() override {
        // The pointer is nulled as its face is closed, so a second call does nothing and EmAdvance
        // knows to reopen the file.
        for (auto &entry : faces_)
            if (entry.second.face)
                FT_Done_Face(std::exchange(entry.second.face, nullptr));
    }

private:
    struct Face {
        std::optional<FontFace> standIn; // nothing: the name has no face of its own here
        FT_Face face = nullptr;          // open while characters are being read
        bool unreadable = false;         // FreeType refused the file
        std::unordered_map<char32_t, double> advances; // negative: no glyph
    };

    bool open(Face &face) {
        if (library_ &&
            FT_New_Face(library_, face.standIn->file.c_str(), face.standIn->index, &face.face) == 0)
            return true;
        face.face = nullptr;
        // Remembered so that a refused file is not tried again for each new character.
        face.unreadable = true;
        return false;
    }

    Face &faceFor(std::string_view fontName, bool bold, bool italic) {
        // Runs in a row mostly share their font: that one is found without building a key.
        if (last_ && std::get<0>(lastKey_) == fontName && std::get<1>(lastKey_) == bold &&
            std::get<2>(lastKey_) == italic)
            return *last_;
        Face &face = lookUp(fontName, bold, italic);
        lastKey_ = std::make_tuple(std::string(fontName), bold, italic);
        // The pointer stays good because map entries do not move and none is erased.
        last_ = &face;
        return face;
    }

    Face &lookUp(std::string_view fontName, bool bold, bool italic) {
        auto key = std::make_tuple(std::string(fontName), bold, italic);
        const auto known = faces_.find(key);
        if (known != faces_.end())
            return known->second;
        Face &face = faces_[key];
        if (library_)
            face.standIn = StandInFace(nullptr, std::get<0>(key), bold, italic);
        return face;
    }

    FT_Library library_ = nullptr;
    std::map<std::tuple<std::string, bool, bool>, Face> faces_; // nodes stay put
    std::tuple<std::string, bool, bool> lastKey_;
    Face *last_ = nullptr;
};

} // namespace

std::unique_ptr<GlyphAdvances> MakeInstalledGlyphAdvances() {
    return std::make_unique<InstalledGlyphAdvances>();
}

GlyphAdvances &ThreadGlyphAdvances() {
    // The caches have no lock, so the reference must stay on the calling thread.
    thread_local const std::unique_ptr<GlyphAdvances> advances = MakeInstalledGlyphAdvances();
    return *advances;
}

} // namespace quillmark
