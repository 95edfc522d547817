// The fontconfig rule shipped for Windows font names: on this machine, the face it gives each
// name must keep the Windows face's widths (the classic CJK names set Latin letters at half an
// em and ideographs at a full one), or every word in such a run comes out wider than the PDF's.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace quillmark {
namespace {

struct ConfigDeleter {
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const char kRule[] = QUILLMARK_SOURCE_DIR "/resources/fontconfig/65-quillmark-windows-fonts.conf";

// The project's rule ahead of the system's fonts and rules, so that it decides even where an
// older copy of it is installed.
FcConfig *ConfigWithRule() {
    static const std::unique_ptr<FcConfig, ConfigDeleter> config = [] {
        std::unique_ptr<FcConfig, ConfigDeleter> loaded(FcConfigCreate());
        if (!loaded ||
            !FcConfigParseAndLoad(loaded.get(), reinterpret_cast<const FcChar8 *>(kRule), FcTrue) ||
            !FcConfigParseAndLoad(loaded.get(), nullptr, FcTrue) ||
            !FcConfigBuildFonts(loaded.get()))
            loaded.reset();
        return loaded;
    }();
    return config.get();
}

struct Face {
    std::string family;
    std::string file;
    int index = 0;
};

// The face fontconfig picks for `name`; nothing when no rule bound a family to it strongly and
// the pick is only a generic fallback (the stand-in fonts are not installed).
std::optional<Face> StandIn(FcConfig *config, const std::string &name) {
    const Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.c_str()));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(config, pattern.get(), &result));
    FcChar8 *family = nullptr;
    FcChar8 *file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    bool standsIn = false;
    FcPatternIter iter;
    if (FcPatternFindIter(pattern.get(), &iter, FC_FAMILY)) {
        for (int n = 0; n < FcPatternIterValueCount(pattern.get(), &iter); ++n) {
            FcValue value;
            FcValueBinding binding = FcValueBindingWeak;
            if (FcPatternIterGetValue(pattern.get(), &iter, n, &value, &binding) == FcResultMatch &&
                binding == FcValueBindingStrong && value.type == FcTypeString)
                standsIn = standsIn || FcStrCmpIgnoreCase(value.u.s, family) == 0;
        }
    }
    if (!standsIn)
        return std::nullopt;
    Face face;
    face.family = reinterpret_cast<const char *>(family);
    face.file = reinterpret_cast<const char *>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index);
    return face;
}

double EmAdvance(FT_Face face, char32_t c) {
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    FT_Fixed units = 0;
    if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units) != 0)
        return -1;
    return static_cast<double>(units) / face->units_per_EM;
}

TEST(FontStandInRule, ClassicCjkNamesKeepHalfEmLatinLetters) {
    FcConfig *config = ConfigWithRule();
    ASSERT_NE(config, nullptr) << "the rule " << kRule << " does not load";
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const char *const names[] = {"SimSun",    "宋体",      "NSimSun",   "新宋体",
                                 "SimHei",    "黑体",      "KaiTi",     "楷体",
                                 "FangSong",  "仿宋",      "MingLiU",   "細明體",
                                 "MS Mincho", "ＭＳ 明朝", "MS Gothic", "ＭＳ ゴシック"};
    int checked = 0;
    for (const char *name : names) {
        const std::optional<Face> standIn = StandIn(config, name);
        if (!standIn)
            continue; // no stand-in installed: the reader's own fallback, nothing to check
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, standIn->file.c_str(), standIn->index, &face), 0)
            << standIn->file;
        for (char32_t latin : {U'a', U'M', U'W', U'1', U'.'})
            EXPECT_DOUBLE_EQ(EmAdvance(face, latin), 0.5)
                << name << " -> " << standIn->family << ", U+" << std::hex
                << static_cast<unsigned>(latin);
        EXPECT_DOUBLE_EQ(EmAdvance(face, U'中'), 1.0) << name << " -> " << standIn->family;
        FT_Done_Face(face);
        ++checked;
    }
    FT_Done_FreeType(library);
    if (checked == 0)
        GTEST_SKIP() << "no CJK stand-in font installed";
}

TEST(FontStandInRule, ArialNarrowKeepsItsNarrowWidths) {
    FcConfig *config = ConfigWithRule();
    ASSERT_NE(config, nullptr) << "the rule " << kRule << " does not load";
    const std::optional<Face> standIn = StandIn(config, "Arial Narrow");
    if (!standIn)
        GTEST_SKIP() << "no stand-in for Arial Narrow installed";
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, standIn->file.c_str(), standIn->index, &face), 0)
        << standIn->file;
    // Arial Narrow's advances (of 1000 units), which are Helvetica Narrow's.
    const struct {
        char32_t c;
        double em;
    } widths[] = {{U'a', 0.456}, {U'M', 0.683}, {U'W', 0.774}, {U'1', 0.456}, {U' ', 0.228}};
    for (const auto &w : widths)
        EXPECT_NEAR(EmAdvance(face, w.c), w.em, 0.002)
            << standIn->family << ", U+" << std::hex << static_cast<unsigned>(w.c);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
} // namespace quillmark
