/*
 * Recovers text for the character codes of an embedded font that the PDF leaves without a usable
 * mapping, and draws glyph outlines from the same font program. The constructor decides whether
 * the font qualifies, opens its program in FreeType and builds lookup tables; it stores them in
 * `program_` only as its last step, so every early return leaves an object that answers with
 * default glyphs and no outlines. A lookup turns a code into a glyph index, then tries glyph names
 * and the Unicode cmap for text, and its answer is cached per code. The glyph index found there is
 * what the outline call takes, and FreeType's callbacks turn that glyph into steps measured in
 * ems.
 */
#include "text/FontGlyphText.h"

#include <GfxFont.h>
#include <Object.h>
#include <Stream.h>
#include <XRef.h>
#include <fofi/FoFiTrueType.h>
#include <goo/GooString.h>
#include <goo/gmem.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <optional>

namespace quillmark {

namespace {

// The character collections whose CIDs Poppler turns into text with its own tables.
bool KnownCollection(const GooString *collection) {
    if (!collection)
        return false;
    const std::string name = collection->toStr();
    for (const char *known :
         {"Adobe-GB1", "Adobe-CNS1", "Adobe-Japan1", "Adobe-Korea1", "Adobe-KR"})
        if (name == known)
            return true;
    return false;
}

// Covers U+E000 to U+F8FF and everything from U+F0000 up, where the supplementary private planes
// lie.
bool PrivateUse(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The codes of a simple font that a ToUnicode map maps (its bfchar and bfrange entries).
std::bitset<256> MappedCodes(const std::string &cmap) {
    std::bitset<256> codes;
    // The hexadecimal strings and brackets of one section, in order.
    const auto section = [&](const std::string &begin, const std::string &end, int width) {
        // Visits each begin/end pair in turn, since a map may hold several sections of one kind.
        // Without an end marker `stop` is npos, the scan runs to the end of the map, and the loop
        // then leaves.
        for (std::size_t at = 0; (at = cmap.find(begin, at)) != std::string::npos;) {
            const std::size_t stop = cmap.find(end, at);
            std::vector<long> values;
            bool inArray = false;
            for (std::size_t i = at + begin.size(); i < std::min(stop, cmap.size()); ++i) {
                if (cmap[i] == '[' || cmap[i] == ']') {
                    // Strings inside an array are skipped, so a range with listed destinations
                    // still counts as three values: `<20> <22> [<0041> <0042> <0043>]` gives 32,
                    // 34, -1 and marks codes 32 to 34.
                    inArray = cmap[i] == '[';
                    if (!inArray)
                        values.push_back(-1); // an array stands as one destination
                } else if (cmap[i] == '<' && !inArray) {
                    const std::size_t close = cmap.find('>', i);
                    if (close == std::string::npos)
                        break;
                    // A long destination string may saturate `strtol`; that does no harm, because
                    // only the source codes of an entry are read below.
                    values.push_back(
                        std::strtol(cmap.substr(i + 1, close - i - 1).c_str(), nullptr, 16));
                    i = close;
                }
            }
            // Steps over whole entries of `width` values; an incomplete entry at the end is
            // dropped.
            for (std::size_t i = 0; i + width - 1 < values.size(); i += width) {
                const long low = values[i];
                const long high = width == 3 ? values[i + 1] : low;
                // Clamped to 0..255, since `set` throws beyond the bitset's size and a damaged map
                // may name any number. A range whose high end is below its low end marks nothing.
                for (long code = std::max(0L, low); code <= std::min(255L, high); ++code)
                    codes.set(static_cast<std::size_t>(code));
            }
            if (stop == std::string::npos)
                break;
            at = stop;
        }
    };
    section("beginbfchar", "endbfchar", 2);
    section("beginbfrange", "endbfrange", 3);
    return codes;
}

// The codes a simple font's own ToUnicode map maps; nothing when it has none that reads.
std::optional<std::bitset<256>> ReadToUnicode(const GfxFont &font, XRef *xref) {
    if (!xref)
        return std::nullopt;
    // The map is read from the font's own dictionary, because the raw entries are needed to tell
    // which codes are mapped.
    Object dict = xref->fetch(*font.getID());
    if (!dict.isDict())
        return std::nullopt;
    Object stream = dict.dictLookup("ToUnicode");
    if (!stream.isStream())
        return std::nullopt;
    std::string bytes;
    Stream *str = stream.getStream();
    str->reset();
    // A ToUnicode map of a simple font is a few kilobytes; more is not worth reading.
    constexpr int kMaxBytes = 1 << 20;
    for (int c, n = 0; n < kMaxBytes && (c = str->getChar()) != EOF; ++n)
        bytes += static_cast<char>(c);
    str->close();
    return MappedCodes(bytes);
}

bool TrueTypeProgram(GfxFontType type) {
    return type == fontTrueType || type == fontTrueTypeOT || type == fontCIDType2 ||
           type == fontCIDType2OT;
}

} // namespace

// Holds the opened font program and the tables made from it. FreeType reads the face straight from
// `bytes` without copying, so `bytes` must stay unchanged for as long as `face` is open.
struct FontGlyphText::Program {
    GfxFontType type = fontUnknownType;
    bool cid = false;
    std::vector<unsigned char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::string> encoding;  // an 8-bit font's glyph names per code (Poppler's)
    std::vector<int> codeToGlyph;       // an 8-bit TrueType font's glyph per code
    std::vector<int> cidToGlyph;        // a CID TrueType font's glyph per CID; empty: identity
    std::vector<char32_t> glyphUnicode; // from the Unicode cmap, per glyph; 0 where none
    std::optional<CodeNamedGlyphs> codeNames;
    // The codes an 8-bit font's ToUnicode map maps: they keep the PDF's text.
    std::bitset<256> mappedCodes;

    // The face goes before the library, which would otherwise free it first. This body runs before
    // the members are destroyed, so `bytes` is still there when the face closes.
    ~Program() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Empty for glyph 0 (the missing-glyph shape), for an index outside the font and for a font
    // without names. FreeType cuts a longer name to fit the buffer and always terminates it.
    std::string glyphName(int glyphIndex) const {
        if (!FT_HAS_GLYPH_NAMES(face) || glyphIndex <= 0 || glyphIndex >= face->num_glyphs)
            return {};
        char name[128] = {};
        if (FT_Get_Glyph_Name(face, static_cast<FT_UInt>(glyphIndex), name, sizeof name) != 0)
            return {};
        return name;
    }
};

FontGlyphText::FontGlyphText(GfxFont &font, XRef *xref) {
    const GfxFontType type = font.getType();
    Ref embedded;
    if (type == fontType3 || type == fontUnknownType || !font.getEmbeddedFontID(&embedded))
        return;
    // A ToUnicode map tells the codes it maps, and only those: some producers write one that
    // maps nothing.
    std::bitset<256> mappedCodes;
    if (font.hasToUnicodeCMap()) {
        // A CID font with a ToUnicode map yields no code set and so ends here, leaving its text to
        // the PDF; so does a simple font whose map cannot be read.
        const std::optional<std::bitset<256>> codes =
            font.isCIDFont() ? std::nullopt : ReadToUnicode(font, xref);
        if (!codes)
            return;
        mappedCodes = *codes;
    }
    if (font.isCIDFont() && KnownCollection(static_cast<GfxCIDFont &>(font).getCollection()))
        return;
    std::optional<std::vector<unsigned char>> bytes = font.readEmbFontFile(xref);
    if (!bytes || bytes->empty())
        return;

    auto program = std::make_unique<Program>();
    program->type = type;
    program->cid = font.isCIDFont();
    program->bytes = std::move(*bytes);
    program->mappedCodes = mappedCodes;
    // On failure the local `program` is destroyed, which releases whatever FreeType had already
    // made.
    if (FT_Init_FreeType(&program->library) != 0 ||
        FT_New_Memory_Face(program->library, program->bytes.data(),
                           static_cast<FT_Long>(program->bytes.size()), 0, &program->face) != 0)
        return;
    FT_Face face = program->face;

    if (!program->cid) {
        auto &font8 = static_cast<Gfx8BitFont &>(font);
        // Codes without a name keep an empty string, which the lookup takes to mean that no name
        // is known.
        if (char **names = font8.getEncoding()) {
            program->encoding.resize(256);
            for (int code = 0; code < 256; ++code)
                if (names[code])
                    program->encoding[static_cast<std::size_t>(code)] = names[code];
        }
        if (TrueTypeProgram(type)) {
            // If the program does not parse or gives no map, `codeToGlyph` stays empty and the
            // lookup finds the glyph by name instead.
            if (auto trueType = FoFiTrueType::make(program->bytes.data(),
                                                   static_cast<int>(program->bytes.size()))) {
                if (int *map = font8.getCodeToGIDMap(trueType.get())) {
                    program->codeToGlyph.assign(map, map + 256);
                    gfree(map);
                }
            }
        }
    } else if (TrueTypeProgram(type)) {
        auto &cidFont = static_cast<GfxCIDFont &>(font);
        if (const int *map = cidFont.getCIDToGID())
            program->cidToGlyph.assign(map, map + cidFont.getCIDToGIDLen());
    }

    // The Unicode cmap, turned round; private-use values tell nothing.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        // Sized by the face's glyph count, so that a cmap entry pointing past the last glyph is
        // skipped below rather than written out of range.
        program->glyphUnicode.assign(static_cast<std::size_t>(face->num_glyphs), 0);
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
             c = FT_Get_Next_Char(face, c, &glyph)) {
            if (glyph >= program->glyphUnicode.size() || PrivateUse(static_cast<char32_t>(c)))
                continue;
            // FreeType walks the cmap in ascending order and the first value stays, so a glyph
            // reached from both U+0020 and U+00A0 is read as U+0020.
            char32_t &known = program->glyphUnicode[glyph];
            if (known == 0)
                known = static_cast<char32_t>(c);
        }
    }
    if (FT_HAS_GLYPH_NAMES(face)) {
        std::vector<NamedGlyph> names;
        // Starts at 1 because glyph 0 stands for a missing character and has no text to offer.
        for (int i = 1; i < face->num_glyphs; ++i)
            names.push_back({program->glyphName(i), i});
        program->codeNames.emplace(names);
    }
    program_ = std::move(program);
}

FontGlyphText::~FontGlyphText() = default;

const FontGlyphText::Glyph &FontGlyphText::glyph(CharCode code) {
    auto found = glyphs_.find(code);
    if (found == glyphs_.end())
        found = glyphs_.emplace(code, lookUp(code)).first;
    return found->second;
}

// What the program's names and cmap say of a glyph; empty when nothing.
std::u32string FontGlyphText::programText(int glyphIndex) const {
    if (glyphIndex <= 0)
        return {};
    const auto index = static_cast<std::size_t>(glyphIndex);
    // The cmap is asked first, then the glyph list, and last the reading `codeNames` draws from
    // the font's names as a set.
    if (index < program_->glyphUnicode.size() && program_->glyphUnicode[index] != 0)
        return std::u32string(1, program_->glyphUnicode[index]);
    const std::string name = program_->glyphName(glyphIndex);
    std::u32string text = GlyphNameText(name);
    if (text.empty() && program_->codeNames)
        text = program_->codeNames->Text(name);
    return text;
}

FontGlyphText::Glyph FontGlyphText::lookUp(CharCode code) {
    Glyph glyph;
    if (!program_)
        return glyph;
    FT_Face face = program_->face;
    if (!program_->cid) {
        // The range check must come first: `test` throws for a code beyond 255, and the tables
        // below hold 256 entries.
        if (code > 0xFF || program_->mappedCodes.test(code))
            return glyph;
        const std::string name = code < program_->encoding.size() ? program_->encoding[code] : "";
        if (!program_->codeToGlyph.empty())
            glyph.glyphIndex = program_->codeToGlyph[code];
        else if (!name.empty())
            glyph.glyphIndex = static_cast<int>(FT_Get_Name_Index(face, name.c_str()));
        // A name of the glyph list is what Poppler reads too; without a name, Poppler's reading
        // of the code is the best there is.
        if (name.empty() || !GlyphNameText(name).empty())
            return glyph;
        // From here the name is one the glyph list does not know. The font's own naming pattern is
        // tried first, then the TeX math names, and only then what the program says of the glyph
        // itself.
        std::u32string text =
            program_->codeNames ? program_->codeNames->Text(name) : std::u32string();
        if (text.empty())
            text = TexMathGlyphText(name);
        if (text.empty())
            text = programText(glyph.glyphIndex);
        glyph.verdict = text.empty() ? Verdict::Untold : Verdict::Recovered;
        glyph.text = std::move(text);
        return glyph;
    }
    if (TrueTypeProgram(program_->type)) {
        const std::vector<int> &map = program_->cidToGlyph;
        // A CID past the end of the map becomes glyph 0: with 100 entries, CID 150 gives 0, for
        // which `programText` returns nothing, so the verdict is Untold.
        glyph.glyphIndex = map.empty() ? static_cast<int>(code) : code < map.size() ? map[code] : 0;
    } else {
        // A bare CFF program: FreeType reads the index of a CID-keyed one as the CID.
        glyph.glyphIndex = static_cast<int>(code);
    }
    glyph.text = programText(glyph.glyphIndex);
    glyph.verdict = glyph.text.empty() ? Verdict::Untold : Verdict::Recovered;
    return glyph;
}

namespace {

// State carried between FreeType's callbacks. The last point is kept because a quadratic step does
// not repeat its start, and `open` tells whether a contour still needs its Close.
struct OutlineSink {
    std::vector<OutlineStep> *steps;
    double scale;
    double lastX = 0, lastY = 0;
    bool open = false;
};

int MoveTo(const FT_Vector *to, void *user) {
    auto *sink = static_cast<OutlineSink *>(user);
    // FreeType does not announce the end of a contour, so the next move closes the previous one.
    // Each callback returns 0, as any other value would stop the walk.
    if (sink->open)
        sink->steps->push_back({OutlineStep::Close, {}});
    sink->lastX = to->x * sink->scale;
    sink->lastY = to->y * sink->scale;
    sink->steps->push_back({OutlineStep::Move, {sink->lastX, sink->lastY}});
    sink->open = true;
    return 0;
}

int LineTo(const FT_Vector *to, void *user) {
    auto *sink = static_cast<OutlineSink *>(user);
    sink->lastX = to->x * sink->scale;
    sink->lastY = to->y * sink->scale;
    sink->steps->push_back({OutlineStep::Line, {sink->lastX, sink->lastY}});
    return 0;
}

int CubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    auto *sink = static_cast<OutlineSink *>(user);
    const double s = sink->scale;
    sink->steps->push_back(
        {OutlineStep::Curve, {c1->x * s, c1->y * s, c2->x * s, c2->y * s, to->x * s, to->y * s}});
    sink->lastX = to->x * s;
    sink->lastY = to->y * s;
    return 0;
}

// A quadratic step as the cubic that draws the same curve.
int ConicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
    auto *sink = static_cast<OutlineSink *>(user);
    const double s = sink->scale;
    const double cx = control->x * s, cy = control->y * s;
    const double x = to->x * s, y = to->y * s;
    // Each cubic control point lies two thirds of the way from an end point to the quadratic one:
    // from (0, 0) by (0.3, 0.6) to (0.6, 0) they are (0.2, 0.4) and (0.4, 0.4). `lastX` and
    // `lastY` must still hold the start here, so they are updated afterwards.
    sink->steps->push_back(
        {OutlineStep::Curve,
         {sink->lastX + 2.0 / 3 * (cx - sink->lastX), sink->lastY + 2.0 / 3 * (cy - sink->lastY),
          x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y}});
    sink->lastX = x;
    sink->lastY = y;
    return 0;
}

} // namespace

bool FontGlyphText::outline(int glyphIndex, std::vector<OutlineStep> &steps) {
    steps.clear();
    if (!program_ || glyphIndex <= 0)
        return false;
    FT_Face face = program_->face;
    // Unscaled loading gives coordinates in font units, so no size has to be set on the face, and
    // hinting cannot shift the points.
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyphIndex),
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->units_per_EM == 0)
        return false;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    // Font units become ems: with 1000 units per em, x = 500 comes out as 0.5.
    OutlineSink sink{&steps, 1.0 / face->units_per_EM};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
        return false;
    // No further move follows the last contour, so it is closed here.
    if (sink.open)
        steps.push_back({OutlineStep::Close, {}});
    // A glyph without contours, such as a space, loads well but has nothing to draw and reports
    // false.
    return !steps.empty();
}

} // namespace quillmark
