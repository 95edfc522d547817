// The fontconfig rule shipped for Windows font names: on this machine, the face it gives each
// name must keep the Windows face's widths (the classic CJK names set Latin letters at half an
// em and ideographs at a full one), or every word in such a run comes out wider than the PDF's.
#include "writer/GlyphAdvances.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace quillmark {
namespace {

struct ConfigDeleter {
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
};

const char kRule[] = QUILLMARK_SOURCE_DIR "/resources/fontconfig/25-quillmark-windows-fonts.conf";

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
        const std::optional<FontFace> standIn = StandInFace(config, name, false, false);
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
    const std::optional<FontFace> standIn = StandInFace(config, "Arial Narrow", false, false);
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

// The family of the face fontconfig gives `name`.
std::string matchedFamily(FcConfig *config, const char *name) {
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcChar8 *family = nullptr;
    std::string found;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        found = reinterpret_cast<const char *>(family);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

// The rule as the system runs it: its file among the system's rules, in the order of their names
// (an installed copy left out), so that it sees the names the generic rules have added.
TEST(FontStandInRule, GenericAndUnknownNamesKeepTheSystemsFaces) {
    namespace fs = std::filesystem;
    const fs::path system = "/etc/fonts";
    std::ifstream in(system / "fonts.conf");
    if (!in || !fs::is_directory(system / "conf.d"))
        GTEST_SKIP() << "no system fontconfig setup";
    std::stringstream text;
    text << in.rdbuf();
    std::string conf = text.str();
    const fs::path dir = fs::temp_directory_path() / ("rule-order-" + std::to_string(getpid()));
    fs::create_directories(dir / "conf.d");
    for (const fs::directory_entry &entry : fs::directory_iterator(system / "conf.d"))
        if (entry.path().filename().string().find("quillmark") == std::string::npos)
            fs::create_symlink(fs::canonical(entry.path()),
                               dir / "conf.d" / entry.path().filename());
    fs::create_symlink(kRule, dir / "conf.d" / fs::path(kRule).filename());
    const std::string include = ">conf.d<";
    const std::size_t at = conf.find(include);
    ASSERT_NE(at, std::string::npos);
    conf.replace(at, include.size(), ">" + (dir / "conf.d").string() + "<");
    std::ofstream(dir / "fonts.conf") << conf;

    std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigCreate());
    ASSERT_TRUE(FcConfigParseAndLoad(
        config.get(), reinterpret_cast<const FcChar8 *>((dir / "fonts.conf").c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config.get()));
    for (const char *name : {"serif", "sans-serif", "Gill Sans MT", "Franklin Gothic Book"}) {
        const std::string family = matchedFamily(config.get(), name);
        EXPECT_EQ(family.find("CJK"), std::string::npos) << name << " -> " << family;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace quillmark
