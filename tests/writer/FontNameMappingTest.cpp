/*
 * Checks how a PDF's font name becomes the name written for Word. Style pieces are stripped from
 * the name, the rest is compared with the installed families, and a table or finally Calibri
 * answers where none fits. An InstalledFontList is the shared input: its sort order and its
 * cleaned names are tested first, then MapFontName is run against lists made up for each question,
 * so that what counts as installed does not depend on the machine. The last test alone reads the
 * fonts really present. Rows run in loops, with SCOPED_TRACE putting the row's name into a
 * failure.
 */
#include "writer/FontNameMapping.h"
#include "writer/InstalledFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillmark {
namespace {

// Keeps the list's own order, so comparing the result with a literal vector checks the sorting
// along with the contents.
std::vector<std::string> FaceNames(const InstalledFontList &fonts) {
    std::vector<std::string> names;
    for (const InstalledFont &font : fonts.Fonts())
        names.push_back(font.faceName);
    return names;
}

// Changes A to Z and leaves other bytes alone. The bytes of a multi-byte UTF-8 letter lie outside
// that range, so names such as 宋体 pass through whole, whatever the locale.
std::string AsciiLower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Pieces are cut one after another, so the order shows in the results: "FZSTK--GBK1-0" loses "GBK"
// and its three hyphens and ends as "FZSTK10". Spaces inside a name go too, which lets "Times New
// Roman" and "TimesNewRomanPS-BoldMT" meet at "TimesNewRoman". A name made of style words alone
// cleans to an empty string, which a caller has to expect.
TEST(CleanFontName, RemovesPiecesInFixedOrderThenTrims) {
    const struct {
        const char *name;
        const char *cleaned;
    } cases[] = {
        {"ArialMT", "Arial"},
        {"TimesNewRomanPS-BoldMT", "TimesNewRoman"},
        {"Times New Roman", "TimesNewRoman"},
        {"SimSun,Bold", "SimSun"},
        {"Arial Black", "ArialBlack"},
        {"FZSTK--GBK1-0", "FZSTK10"},
        {"Bo-ld", "Bold"},                // the hyphen goes after "Bold" was looked for
        {"BBoldold", "Bold"},             // one scan: what a removal joins is kept
        {"Arial-boldmt", "Arialboldmt"},  // matching is case-sensitive
        {"\t宋体\xE3\x80\x80", "宋体"},   // tab and ideographic space trimmed
        {"宋体\xC2\xA0", "宋体\xC2\xA0"}, // no-break space is not white space
        {"BoldItalic", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanFontName(c.name), c.cleaned);
    }
}

TEST(InstalledFontList, SortsCaseInsensitivelyThenExactlyWithoutRepeatsOrUnwritableNames) {
    const std::string invalidUtf8 = "bad\xFF";
    // Eight names go in and four stay: the second "b", the name with the byte FF (which UTF-8 does
    // not use), the one with a tab and the empty one are dropped. "B" and "b" tie when case is
    // ignored, and the exact comparison then puts "B" first.
    const InstalledFontList fonts({"b", "B", "a", "b", invalidUtf8, "tab\tname", "C", ""});
    EXPECT_EQ(FaceNames(fonts), (std::vector<std::string>{"a", "B", "b", "C"}));
}

TEST(MapFontName, FollowsInstalledFontsThenTableThenFallback) {
    // With no fonts known at all the table is not used either: "SimSun" gives Calibri here, while
    // "SimSun,Bold" gives 宋体 with the DejaVu list below.
    const InstalledFontList none;
    const InstalledFontList arialOnly({"Arial"});
    const InstalledFontList noStandIns({"DejaVu Sans", "DejaVu Serif"});
    // What a Debian machine with the project's fonts reports.
    const InstalledFontList debian(
        {"DejaVu Sans", "DejaVu Sans Light", "Liberation Sans", "Liberation Serif",
         "Liberation Mono", "Carlito", "Noto Sans CJK SC", "Noto Serif CJK SC", "Noto Sans CJK JP",
         "Noto Serif CJK JP", "Noto Sans CJK KR", "Noto Serif CJK KR", "Noto Sans CJK TC",
         "Noto Serif CJK TC", "WenQuanYi Zen Hei", "文泉驿正黑"});
    // The same name may differ by list. "SimHei" becomes 黑体 from the table, but stays "SimHei" on
    // the Debian list, which has Chinese faces to stand in for it; "MicrosoftYaHei" falls to
    // Calibri without such faces. "DejaVuSans-Light" depends on the list's sorting, which puts
    // "DejaVu Sans" ahead of "DejaVu Sans Light".
    const struct {
        // A reference, so each list must be declared before the table and outlive it.
        const InstalledFontList &fonts;
        const char *pdfName;
        const char *wordName;
    } cases[] = {
        {none, "SimSun", "Calibri"},
        {none, "ArialMT", "Calibri"},
        {arialOnly, "Arial-BoldMT", "Arial"},
        {arialOnly, "ABCDEF+ArialMT", "Arial"},
        {arialOnly, "arial", "Calibri"},
        {arialOnly, "Bold", "Calibri"}, // cleans to nothing: matches no family
        {noStandIns, "Times-Roman", "Times New Roman"},
        {noStandIns, "FZSTK--GBK1-0", "方正舒体"},
        {noStandIns, "STFangsong", "华文仿宋"},
        {noStandIns, "STSong-Light-UniGB-UCS2-H", "华文宋体"},
        {noStandIns, "STSong-Light", "华文宋体"},
        {noStandIns, "Ryumin-Light-Identity-V", "MS Mincho"},
        {noStandIns, "GothicBBB-Medium-83pv-RKSJ-H", "MS Gothic"},
        {noStandIns, "KozMinPr6N-Regular", "MS Mincho"},
        {noStandIns, "MSung-Light-UniCNS-UCS2-H", "PMingLiU"},
        {noStandIns, "MSung-Light", "PMingLiU"},
        {noStandIns, "MHei-Medium", "Microsoft JhengHei"},
        {noStandIns, "HYSMyeongJo-Medium", "Batang"},
        {noStandIns, "HYGoThic-Medium", "Malgun Gothic"},
        {noStandIns, "SimHei-Bold", "黑体"},            // holds "mhei", but not Adobe's MHei
        {noStandIns, "SamsungSans-Regular", "Calibri"}, // holds "msung", but not Adobe's MSung
        {noStandIns, "KaiTi_GB2312", "楷体"},
        {noStandIns, "Garamond", "Calibri"},
        {noStandIns, "SimSun,Bold", "宋体"},
        {noStandIns, "SimHei", "黑体"},
        {noStandIns, "FangSong", "仿宋"},
        {noStandIns, "GillSansMT-Bold", "Gill Sans MT"},
        {noStandIns, "ABCDEF+PalatinoLinotype-Roman", "Palatino Linotype"},
        {noStandIns, "DejaVuSerif-Book", "DejaVu Serif"}, // the regular face of an installed family
        {noStandIns, "Helvetica-BoldOblique", "Arial"},
        {noStandIns, "Courier", "Courier New"},
        {noStandIns, "Times-Roman", "Times New Roman"},
        {noStandIns, "QPUURD+NimbusRomNo9L-Medi", "Times New Roman"}, // TeX's Times clone
        {noStandIns, "NimbusSanL-Regu", "Arial"},
        {noStandIns, "TeXGyreHeros-Bold", "Arial"},
        {noStandIns, "ABCDEF+CMR10", "Times New Roman"},  // TeX's Computer Modern
        {noStandIns, "ABCDEF+CMTT10", "Courier New"},     // its typewriter face
        {noStandIns, "ABCDEF+CMSY10", "Times New Roman"}, // its math symbols
        {noStandIns, "ABCDEF+LMMathItalic10-Regular", "Times New Roman"},
        {noStandIns, "SFSX1095", "Arial"},
        {noStandIns, "MicrosoftYaHei", "Calibri"},
        {noStandIns, "DejaVuSans-Bold", "DejaVu Sans"},
        {debian, "ArialMT", "Arial"},
        {debian, "TimesNewRomanPS-BoldMT", "Times New Roman"},
        {debian, "CourierNewPSMT", "Courier New"},
        {debian, "Calibri-Bold", "Calibri"},
        {debian, "Cambria", "Calibri"}, // Caladea is not installed
        {debian, "Times-Roman", "Times New Roman"},
        {debian, "LiberationSans-Bold", "Liberation Sans"},
        {debian, "DejaVuSans-Light", "DejaVu Sans"}, // the first family that cleans alike
        {debian, "WenQuanYiZenHei", "WenQuanYi Zen Hei"},
        {debian, "文泉驿正黑", "文泉驿正黑"},
        {debian, "ABCDEF+SimSun,Bold", "SimSun"},
        {debian, "宋体", "宋体"},
        {debian, "SimHei", "SimHei"},
        {debian, "MicrosoftYaHei-Bold", "Microsoft YaHei"},
        {debian, "微软雅黑", "微软雅黑"},
        {debian, "KaiTi", "楷体"}, // no Kai font installed: the table answers
        {debian, "MS-Mincho", "MS Mincho"},
        {debian, "MSGothic", "MS Gothic"},
        {debian, "ＭＳ Ｐゴシック", "ＭＳ Ｐゴシック"},
        {debian, "PMingLiU", "PMingLiU"},
        {debian, "MingLiU", "MingLiU"},
        {debian, "MalgunGothic-Bold", "Malgun Gothic"},
        {debian, "Batang", "Batang"},
        {debian, "FZSTK--GBK1-0", "方正舒体"},
        {debian, "Garamond", "Calibri"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pdfName);
        // The script argument is left out, so the name and the list alone decide.
        EXPECT_EQ(MapFontName(c.fonts, c.pdfName), c.wordName);
    }
}

TEST(MapFontName, UnknownCjkFacesTakeTheInstalledFaceOfTheirClassAndScript) {
    // The gaps matter: the only Taiwanese face is "AR PL UMing TW", and no Kai face is present, so
    // a brush face has to settle for the serif one.
    const InstalledFontList debian({"Liberation Sans", "Carlito", "Noto Sans CJK SC",
                                    "Noto Serif CJK SC", "Noto Sans CJK JP", "Noto Serif CJK JP",
                                    "Noto Serif CJK KR", "AR PL UMing TW"});
    const struct {
        const char *pdfName;
        // The language tag of the text, empty when unknown. It can decide the outcome:
        // "HiraMinProN-W3" gives "Noto Serif CJK JP" with "ja" but Calibri without a tag, as its
        // Latin letters tell no script.
        const char *script;
        const char *wordName;
    } cases[] = {
        {"ABCDEF+HiraMinProN-W3", "ja", "Noto Serif CJK JP"},
        {"HiraKakuProN-W6", "ja", "Noto Sans CJK JP"},
        {"ShinGoPro-Medium", "ja", "Noto Sans CJK JP"},
        {"FZSSK--GBK1-0", "zh-CN", "Noto Serif CJK SC"}, // a Song face by default
        {"FZHei-B01", "zh-CN", "Noto Sans CJK SC"},
        {"FZWeiBei-S03", "zh-CN", "Noto Serif CJK SC"}, // brush: no Kai face installed
        {"DFMingStd-W5", "zh-TW", "AR PL UMing TW"},
        {"SomeMyeongjo", "ko", "Noto Serif CJK KR"},
        {"方正书宋", "", "Noto Serif CJK SC"}, // the name's letters tell the script
        {"CenturyGothic", "", "Calibri"},      // not CJK: the fallback
        {"HiraMinProN-W3", "", "Calibri"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pdfName);
        EXPECT_EQ(MapFontName(debian, c.pdfName, c.script), c.wordName);
    }
}

TEST(MapFontName, InstalledFamiliesAreFoundUnderTheirFacesPostScriptNames) {
    // "Noto Sans" is also the beginning of "Noto Sans CJK JP", so a lookup must not stop at the
    // shorter family: "NotoSansCJKjp-Medium" has to reach the longer one and "NotoSans-SemiBold"
    // the shorter.
    const InstalledFontList fonts({"Carlito", "DejaVu Sans", "Noto Sans", "Noto Sans CJK JP"});
    const struct {
        const char *pdfName;
        const char *wordName;
    } cases[] = {
        {"ABCDEF+NotoSansCJKjp-Regular-VKana", "Noto Sans CJK JP"}, // case and kana variant
        {"NotoSansCJKjp-Medium", "Noto Sans CJK JP"},
        {"NotoSans-SemiBold", "Noto Sans"},
        {"NotoSans-ExtraLightItalic", "Noto Sans"},
        {"DejaVuSansMono", "Calibri"}, // another family, not a weight of DejaVu Sans
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pdfName);
        EXPECT_EQ(MapFontName(fonts, c.pdfName), c.wordName);
    }
}

TEST(MapFontName, FounderFacesAreClassedByTheInitialsOfTheirNames) {
    // Each class has an installed face here, so a wrong class shows as a wrong name. With a Kai
    // face present, the Weibei row gets it instead of the serif face that "FZWeiBei-S03" takes
    // above.
    const InstalledFontList fonts(
        {"Noto Sans CJK SC", "Noto Serif CJK SC", "AR PL UKai CN", "AR PL UMing CN"});
    const struct {
        const char *pdfName;
        const char *wordName;
    } cases[] = {
        {"TVXGNG+FZWBK--GBK1-0", "AR PL UKai CN"}, // Weibei, a brush face
        {"FZKTJW--GB1-0", "AR PL UKai CN"},        // Kaiti
        {"FZHTK--GBK1-0", "Noto Sans CJK SC"},     // Heiti
        {"FZLTHJW--GB1-0", "Noto Sans CJK SC"},    // Lanting Hei
        {"FZXBSJW--GB1-0", "Noto Serif CJK SC"},   // Xiaobiaosong
        {"FZSSK--GBK1-0", "Noto Serif CJK SC"},    // Shusong
        {"FZBYSK--GBK1-0", "Noto Serif CJK SC"},   // Boyasong
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pdfName);
        // The script is the same for each row, which leaves the letters after "FZ" to make the
        // difference.
        EXPECT_EQ(MapFontName(fonts, c.pdfName, "zh-CN"), c.wordName);
    }
}

TEST(SystemInstalledFonts, IsSortedWithoutRepeatsAndCleaned) {
    const InstalledFontList &fonts = SystemInstalledFonts();
    // Stops here because an empty list would let the loop below pass without checking a single
    // entry.
    ASSERT_FALSE(fonts.Empty());
    const std::vector<InstalledFont> &list = fonts.Fonts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].faceName);
        EXPECT_EQ(list[i].cleanedName, CleanFontName(list[i].faceName));
        // The first entry has no predecessor, and i - 1 would wrap round, the index being
        // unsigned.
        if (i == 0)
            continue;
        const std::string previous = AsciiLower(list[i - 1].faceName);
        const std::string current = AsciiLower(list[i].faceName);
        // Both halves are strict, so a repeated name fails as surely as a misplaced one: for "b"
        // after "b" the lowered names are equal and the exact ones are not less.
        EXPECT_TRUE(previous < current ||
                    (previous == current && list[i - 1].faceName < list[i].faceName));
    }
    const std::vector<std::string> names = FaceNames(fonts);
    for (const std::string &family : ListFontconfigFamilies())
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), family,
                                       [](const std::string &a, const std::string &b) {
                                           // The search needs the very order the list is sorted
                                           // by. Plain byte order puts "C" before "a", so with it
                                           // the search could miss a family that is there.
                                           const std::string la = AsciiLower(a);
                                           const std::string lb = AsciiLower(b);
                                           return la < lb || (la == lb && a < b);
                                       }))
            << family;
}

} // namespace
} // namespace quillmark
