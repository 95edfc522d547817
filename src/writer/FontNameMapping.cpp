#include "writer/FontNameMapping.h"

#include "text/TextUtil.h"
#include "text/Utf8.h"

#include <algorithm>
#include <unordered_set>

namespace quillmark {

namespace {

// Texts removed by CleanFontName, in this order; the order decides which pieces survive.
constexpr std::string_view kRemovedTexts[] = {
    "Bold", "Italic", "Oblique", "MT", "Regular", "PS", "IdentityH", "GBK", "Light", ",", "-", " "};

// Words that name a face's weight or variant at the end of a cleaned name (which has lost "Bold"
// and "Light" already: "SemiBold" reads "Semi"). Black and Heavy faces are often families of
// their own ("Arial Black").
constexpr std::string_view kWeightWords[] = {"Medium", "Semi", "Demi",   "Extra", "Ultra",
                                             "Thin",   "Book", "Normal", "VKana", "HKana"};

// The names Word gives to common Windows families, and the families that stand in for them here:
// metric-compatible ones for Latin fonts, the same script and style for East Asian fonts.
struct WindowsFamilyGroup {
    std::vector<std::string_view> wordNames;
    std::vector<std::string_view> standIns;
    WordFontClass kind;
};

// How Word describes the groups' faces in a font table: serif is "roman", sans "swiss", fixed
// pitch "modern", brush "script"; the charset names the script (86 GB2312, 88 Big5, 80 Shift-JIS,
// 81 Hangul, 02 symbol, 00 Western).
constexpr WordFontClass kSerif{"roman", false, "00"};
constexpr WordFontClass kSans{"swiss", false, "00"};
constexpr WordFontClass kFixed{"modern", true, "00"};
constexpr WordFontClass kSymbol{"roman", false, "02"};
constexpr WordFontClass kSongGb{"auto", false, "86"};
constexpr WordFontClass kHeiGb{"modern", false, "86"};
constexpr WordFontClass kKaiGb{"script", false, "86"};
constexpr WordFontClass kMingBig5{"roman", false, "88"};
constexpr WordFontClass kHeiBig5{"swiss", false, "88"};
constexpr WordFontClass kKaiBig5{"script", false, "88"};
constexpr WordFontClass kMincho{"roman", false, "80"};
constexpr WordFontClass kGothicJis{"modern", false, "80"};
constexpr WordFontClass kGothicKorean{"swiss", false, "81"};
constexpr WordFontClass kBatang{"roman", false, "81"};

const std::vector<WindowsFamilyGroup> &WindowsFamilyGroups() {
    static const std::vector<WindowsFamilyGroup> groups = {
        {{"Arial"}, {"Liberation Sans", "Arimo", "Albany AMT", "Albany"}, kSans},
        {{"Arial Narrow"}, {"Liberation Sans Narrow", "Nimbus Sans Narrow"}, kSans},
        {{"Times New Roman"}, {"Liberation Serif", "Tinos", "Thorndale AMT", "Thorndale"}, kSerif},
        {{"Courier New"}, {"Liberation Mono", "Cousine", "Cumberland AMT", "Cumberland"}, kFixed},
        {{"Calibri"}, {"Carlito"}, kSans},
        {{"Cambria"}, {"Caladea"}, kSerif},
        {{"Georgia"}, {"Gelasio"}, kSerif},
        {{"Symbol"}, {"SymbolNeu", "Standard Symbols PS"}, kSymbol},
        {{"Bookman Old Style"},
         {"URW Bookman", "URW Bookman L", "Bookman URW", "TeX Gyre Bonum"},
         kSerif},
        {{"Palatino Linotype"},
         {"P052", "URW Palladio L", "Palladio URW", "TeX Gyre Pagella"},
         kSerif},
        {{"Century Schoolbook"},
         {"C059", "Century Schoolbook L", "Century SchoolBook URW", "TeX Gyre Schola"},
         kSerif},
        // Simplified Chinese
        {{"SimSun", "宋体", "NSimSun", "新宋体"},
         {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN", "AR PL SungtiL GB"},
         kSongGb},
        {{"SimHei", "黑体", "Microsoft YaHei", "微软雅黑", "DengXian", "等线"},
         {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
          "Droid Sans Fallback"},
         kHeiGb},
        {{"KaiTi", "楷体"}, {"AR PL UKai CN", "AR PL KaitiM GB"}, kKaiGb},
        // Traditional Chinese
        {{"MingLiU", "細明體", "PMingLiU", "新細明體"},
         {"Noto Serif CJK TC", "Source Han Serif TC", "AR PL UMing TW", "AR PL UMing TW MBE",
          "AR PL Mingti2L Big5"},
         kMingBig5},
        {{"Microsoft JhengHei", "微軟正黑體"},
         {"Noto Sans CJK TC", "Source Han Sans TC"},
         kHeiBig5},
        {{"DFKai-SB", "標楷體"},
         {"AR PL UKai TW", "AR PL UKai TW MBE", "AR PL KaitiM Big5"},
         kKaiBig5},
        // Japanese
        {{"MS Mincho", "ＭＳ 明朝", "MS PMincho", "ＭＳ Ｐ明朝", "Yu Mincho", "游明朝"},
         {"Noto Serif CJK JP", "Source Han Serif JP", "IPAMincho", "IPAPMincho", "IPAexMincho",
          "TakaoMincho", "TakaoPMincho"},
         kMincho},
        {{"MS Gothic", "ＭＳ ゴシック", "MS PGothic", "ＭＳ Ｐゴシック", "MS UI Gothic", "Meiryo",
          "メイリオ", "Yu Gothic", "游ゴシック"},
         {"Noto Sans CJK JP", "Source Han Sans JP", "IPAGothic", "IPAPGothic", "IPAexGothic",
          "TakaoGothic", "TakaoPGothic", "VL Gothic", "VL PGothic"},
         kGothicJis},
        // Korean
        {{"Malgun Gothic", "맑은 고딕", "Gulim", "굴림", "Dotum", "돋움"},
         {"Noto Sans CJK KR", "Source Han Sans KR", "NanumGothic", "NanumBarunGothic", "UnDotum"},
         kGothicKorean},
        {{"Batang", "바탕"},
         {"Noto Serif CJK KR", "Source Han Serif KR", "NanumMyeongjo", "UnBatang"},
         kBatang},
        {{"Gungsuh", "궁서"}, {"UnGungseo"}, kBatang},
    };
    return groups;
}

// The table consulted when no installed font matches; keys are lower case. When several rows
// match, the lowest one wins.
struct TableRow {
    bool equals; // true: the whole name is the key; false: the name contains the key
    std::string_view key;
    std::string_view wordName;
};

constexpr TableRow kTable[] = {
    {true, "timesroman", "Times New Roman"},
    {true, "simsun", "宋体"},
    {true, "simhei", "黑体"},
    {true, "simkai", "楷体"},
    {true, "simli", "隶书"},
    {true, "simyou", "幼圆"},
    {true, "simfang", "仿宋"},
    {true, "fangsong", "仿宋"},
    {false, "kaiti", "楷体"},
    {false, "lisu", "隶书"},
    {false, "youyuan", "幼圆"},
    {false, "fzstk", "方正舒体"},
    {false, "fzshuti", "方正舒体"},
    {false, "fzytk", "方正姚体"},
    {false, "fzyaoti", "方正姚体"},
    {false, "stcaiyun", "华文彩云"},
    {false, "stxinwei", "华文新魏"},
    {false, "stzhongs", "华文中宋"},
    {false, "stzhongsong", "华文中宋"},
    {false, "stfangso", "华文仿宋"},
    {false, "stfangsong", "华文仿宋"},
    {false, "stxihei", "华文细黑"},
    {false, "stxingka", "华文行楷"},
    {false, "stxingkai", "华文行楷"},
    {false, "gillsans", "Gill Sans MT"},
    {false, "palatino", "Palatino Linotype"},
    // Adobe's standard Song face, which PDFs name without embedding it ("STSong-Light"): the
    // SinoType face it stands for, with proportional Latin letters.
    {false, "stsong", "华文宋体"},
    // Adobe's other standard CJK faces, named unembedded as STSong is, get the Windows face of
    // their style and script: Mincho or Gothic, Ming or Hei, Myeongjo or Gothic.
    {false, "ryumin", "MS Mincho"},
    {false, "heiseimin", "MS Mincho"},
    {false, "kozmin", "MS Mincho"},
    {false, "gothicbbb", "MS Gothic"},
    {false, "heiseikakugo", "MS Gothic"},
    {false, "kozgo", "MS Gothic"},
    {true, "msung", "PMingLiU"},
    {false, "msunguni", "PMingLiU"},
    {false, "msungstd", "PMingLiU"},
    {false, "adobemingstd", "PMingLiU"},
    {false, "mheimedium", "Microsoft JhengHei"},
    {false, "mheistd", "Microsoft JhengHei"},
    {false, "stheiti", "黑体"},
    {false, "adobeheitistd", "黑体"},
    {false, "adobesongstd", "华文宋体"},
    {false, "hysmyeongjo", "Batang"},
    {false, "adobemyungjostd", "Batang"},
    {false, "hygothic", "Malgun Gothic"},
    {false, "adobegothicstd", "Malgun Gothic"},
    // The standard PDF fonts, named by almost every producer, get their Windows counterparts,
    // and so do their free clones that TeX and Ghostscript embed (NimbusRomNo9L, TeX Gyre, ...).
    {false, "helvetica", "Arial"},
    {true, "courier", "Courier New"},
    {true, "times", "Times New Roman"},
    {false, "nimbusrom", "Times New Roman"},
    {false, "nimbussan", "Arial"},
    {false, "nimbusmon", "Courier New"},
    {false, "texgyretermes", "Times New Roman"},
    {false, "texgyreheros", "Arial"},
    {false, "texgyrecursor", "Courier New"},
    // TeX's own faces (Computer Modern, its EC and Latin Modern versions): serif text stays
    // serif, sans stays sans, typewriter stays fixed-width.
    {false, "cmr", "Times New Roman"},
    {false, "cmbx", "Times New Roman"},
    {false, "cmti", "Times New Roman"},
    {false, "cmsl", "Times New Roman"},
    {false, "cmmi", "Times New Roman"},
    {false, "cmsy", "Times New Roman"},
    {false, "cmbsy", "Times New Roman"},
    {false, "cmex", "Times New Roman"},
    {false, "cmss", "Arial"},
    {false, "cmtt", "Courier New"},
    {false, "cmitt", "Courier New"},
    {false, "cmsltt", "Courier New"},
    {false, "sfrm", "Times New Roman"},
    {false, "sfbx", "Times New Roman"},
    {false, "sfti", "Times New Roman"},
    {false, "sfsl", "Times New Roman"},
    {false, "sfss", "Arial"},
    {false, "sfsx", "Arial"},
    {false, "sftt", "Courier New"},
    {false, "lmroman", "Times New Roman"},
    {false, "lmmath", "Times New Roman"},
    {false, "lmsans", "Arial"},
    {false, "lmmono", "Courier New"},
};

constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// The code point at `pos` and its byte length; kInvalidCodePoint (length 1) when malformed.
char32_t decodeAt(std::string_view text, std::size_t pos, std::size_t &length) {
    char32_t c = 0;
    length = DecodeUtf8(text, pos, c);
    if (length == 0) {
        length = 1;
        return kInvalidCodePoint;
    }
    return c;
}

// True when `text` is valid UTF-8 without control characters, so it can go into XML as it is.
bool IsWritableName(std::string_view text) {
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        const char32_t c = decodeAt(text, pos, length);
        if (c == kInvalidCodePoint || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

std::string_view TrimWhiteSpace(std::string_view text) {
    std::size_t length = 0;
    while (!text.empty() && IsWhiteSpace(decodeAt(text, 0, length)))
        text.remove_prefix(length);
    while (!text.empty()) {
        const std::size_t start = LastUtf8Start(text);
        const char32_t c = decodeAt(text, start, length);
        if (start + length != text.size() || !IsWhiteSpace(c))
            break;
        text.remove_suffix(length);
    }
    return text;
}

// Removes every occurrence of `piece` found in one left-to-right scan; what the removal joins
// together stays.
void RemoveAll(std::string &text, std::string_view piece) {
    if (text.find(piece) == std::string::npos)
        return;
    std::string kept;
    kept.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(piece, pos)) != std::string::npos;
         pos = hit + piece.size())
        kept.append(text, pos, hit - pos);
    kept.append(text, pos, std::string::npos);
    text.swap(kept);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerKey(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), AsciiLower);
    return text;
}

bool LessCaseInsensitiveThenExact(const std::string &a, const std::string &b) {
    const auto lowerLess = [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) <
               static_cast<unsigned char>(AsciiLower(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess))
        return false;
    return a < b;
}

} // namespace

InstalledFontList::InstalledFontList(const std::vector<std::string> &faceNames) {
    std::vector<std::string> names;
    names.reserve(faceNames.size());
    for (const std::string &name : faceNames) {
        if (!name.empty() && IsWritableName(name))
            names.push_back(name);
    }

    // A Windows family counts as installed when one of its stand-ins is.
    std::vector<std::string> wordNames;
    const std::unordered_set<std::string> present(names.begin(), names.end());
    for (const WindowsFamilyGroup &group : WindowsFamilyGroups()) {
        const bool standInPresent = std::any_of(
            group.standIns.begin(), group.standIns.end(),
            [&](std::string_view standIn) { return present.count(std::string(standIn)) != 0; });
        if (standInPresent)
            wordNames.insert(wordNames.end(), group.wordNames.begin(), group.wordNames.end());
    }
    names.insert(names.end(), wordNames.begin(), wordNames.end());

    std::sort(names.begin(), names.end(), LessCaseInsensitiveThenExact);
    names.erase(std::unique(names.begin(), names.end()), names.end());

    fonts_.reserve(names.size());
    for (std::string &name : names) {
        std::string cleaned = CleanFontName(name);
        if (!cleaned.empty())
            firstByCleaned_.emplace(cleaned, fonts_.size());
        fonts_.push_back({std::move(name), std::move(cleaned)});
    }
}

const std::string *InstalledFontList::FindCleanedIgnoringCase(const std::string &cleaned) const {
    const std::string key = LowerKey(cleaned);
    if (key.empty())
        return nullptr;
    for (const InstalledFont &font : fonts_)
        if (LowerKey(font.cleanedName) == key)
            return &font.faceName;
    return nullptr;
}

const std::string *InstalledFontList::FindCleaned(const std::string &cleaned) const {
    const auto found = firstByCleaned_.find(cleaned);
    return found == firstByCleaned_.end() ? nullptr : &fonts_[found->second].faceName;
}

std::string CleanFontName(std::string_view name) {
    std::string cleaned(name);
    for (std::string_view piece : kRemovedTexts)
        RemoveAll(cleaned, piece);
    return std::string(TrimWhiteSpace(cleaned));
}

std::string_view StripSubsetTag(std::string_view name) {
    const std::size_t plus = name.rfind('+');
    return plus == std::string_view::npos ? name : name.substr(plus + 1);
}

namespace {

// The class of a CJK face by the words of its name: brush faces (Kai, and the Wei-bei and
// Xinwei faces nearest to it), Hei or Gothic faces (rounded ones too), else the Song, Ming or
// Mincho faces that body text is set in. Words are split where the letter case turns, so that
// "HiraMinProN" holds "min" and "KozGoPr6N" holds "go".
enum class CjkClass { Song, Hei, Kai };

CjkClass ClassOfCjkName(std::string_view name) {
    const std::string lower = LowerKey(std::string(name));
    const auto has = [&](std::initializer_list<std::string_view> keys) {
        return std::any_of(keys.begin(), keys.end(), [&](std::string_view key) {
            return lower.find(key) != std::string::npos;
        });
    };
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        const bool letter = upper || (c >= 'a' && c <= 'z');
        if (!letter || (upper && !word.empty() && !(name[i - 1] >= 'A' && name[i - 1] <= 'Z'))) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        if (letter)
            word += AsciiLower(c);
    }
    if (!word.empty())
        words.push_back(word);
    const auto hasWord = [&](std::string_view key) {
        return std::find(words.begin(), words.end(), key) != words.end();
    };
    if (has({"kai", "楷", "weibei", "魏", "xinwei", "shuti", "舒体"}))
        return CjkClass::Kai;
    // Founder faces go by the initials of their Chinese names: FZKTK is Kaiti GBK, FZWBJW
    // Weibei simplified, FZLTHJW Lanting Hei, FZSSK Shusong.
    if (lower.size() > 2 && lower.compare(0, 2, "fz") == 0) {
        std::string initials =
            lower.substr(2, lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz", 2) - 2);
        // The cleaned name runs the encoding on: "FZLTHJW--GB1-0" reads "fzlthjwgb".
        if (initials.size() > 2 && initials.compare(initials.size() - 2, 2, "gb") == 0)
            initials.resize(initials.size() - 2);
        for (std::string_view suffix : {"jw", "fw", "k"}) {
            if (initials.size() > suffix.size() &&
                initials.compare(initials.size() - suffix.size(), suffix.size(), suffix) == 0) {
                initials.resize(initials.size() - suffix.size());
                break;
            }
        }
        if (initials.find("kt") != std::string::npos || initials.find("wb") != std::string::npos ||
            initials.find("xk") != std::string::npos)
            return CjkClass::Kai;
        if (initials.find("ht") != std::string::npos ||
            (!initials.empty() && initials.back() == 'h'))
            return CjkClass::Hei;
    }
    if (has({"hei", "黑", "gothic", "ゴシック", "kaku", "maru", "yuan", "圆", "gulim", "dotum",
             "sans", "굴림", "돋움"}) ||
        hasWord("go"))
        return CjkClass::Hei;
    return CjkClass::Song;
}

// The first installed stand-in of the group that holds `wordName`.
const std::string *InstalledStandIn(const InstalledFontList &fonts, std::string_view wordName) {
    for (const WindowsFamilyGroup &group : WindowsFamilyGroups()) {
        if (std::find(group.wordNames.begin(), group.wordNames.end(), wordName) ==
            group.wordNames.end())
            continue;
        for (std::string_view standIn : group.standIns) {
            if (const std::string *face = fonts.FindCleaned(CleanFontName(standIn)))
                return face;
        }
    }
    return nullptr;
}

// The installed face that stands in for a CJK face of `script` and class: the families this
// machine has of the same style and script, so the text keeps its look and, with advances that
// can be read, its line breaks. A brush class without an installed face of its own takes the
// serif face of its script. Null when the script has none installed.
const std::string *CjkStandIn(const InstalledFontList &fonts, std::string_view script,
                              CjkClass kind) {
    struct Row {
        std::string_view script;
        std::string_view song, hei, kai;
    };
    static constexpr Row kRows[] = {
        {"zh-CN", "SimSun", "SimHei", "KaiTi"},
        {"zh-TW", "MingLiU", "Microsoft JhengHei", "DFKai-SB"},
        {"ja", "MS Mincho", "MS Gothic", "MS Mincho"},
        {"ko", "Batang", "Malgun Gothic", "Batang"},
    };
    for (const Row &row : kRows) {
        if (row.script != script)
            continue;
        const std::string_view wanted = kind == CjkClass::Hei   ? row.hei
                                        : kind == CjkClass::Kai ? row.kai
                                                                : row.song;
        if (const std::string *face = InstalledStandIn(fonts, wanted))
            return face;
        return InstalledStandIn(fonts, row.song);
    }
    return nullptr;
}

} // namespace

std::string_view ScriptOfCollection(std::string_view collection) {
    const auto endsWith = [&](std::string_view suffix) {
        return collection.size() >= suffix.size() &&
               collection.substr(collection.size() - suffix.size()) == suffix;
    };
    if (endsWith("-Japan1"))
        return "ja";
    if (endsWith("-GB1"))
        return "zh-CN";
    if (endsWith("-CNS1"))
        return "zh-TW";
    if (endsWith("-Korea1") || endsWith("-KR"))
        return "ko";
    return {};
}

std::string_view ScriptOfText(std::string_view text) {
    bool han = false;
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        const char32_t c = decodeAt(text, pos, length);
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF))
            return "ja";
        if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF))
            return "ko";
        han = han || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
    }
    return han ? "zh-CN" : "";
}

std::string_view ScriptOfNeutralText(std::string_view text, std::string_view fontScript) {
    bool cjkMark = false;
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        const char32_t c = decodeAt(text, pos, length);
        const bool letter =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
        if (letter) // or figure
            return {};
        // Ideographic punctuation and the full-width forms.
        cjkMark = cjkMark || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65) ||
                  (c >= 0xFFE0 && c <= 0xFFEE);
    }
    if (!fontScript.empty())
        return fontScript;
    return cjkMark ? "zh-CN" : "";
}

std::string MapFontName(const InstalledFontList &fonts, std::string_view pdfName,
                        std::string_view script) {
    if (fonts.Empty())
        return std::string(kFallbackFontName);
    const std::string_view name = StripSubsetTag(pdfName);
    const std::string cleaned = CleanFontName(name);
    if (const std::string *faceName = fonts.FindCleaned(cleaned))
        return *faceName;
    // PostScript names call a family's regular face "-Roman" or "-Book" ("Times-Roman",
    // "PalatinoLinotype-Roman"): the family is installed when its name less the word is.
    for (std::string_view regular : {"-Roman", "-Book"}) {
        if (name.size() > regular.size() && name.substr(name.size() - regular.size()) == regular) {
            const std::string family = CleanFontName(name.substr(0, name.size() - regular.size()));
            if (const std::string *faceName = fonts.FindCleaned(family))
                return *faceName;
        }
    }
    // A PostScript name, which carries the face's style after its family, may spell the family
    // in another case ("NotoSansCJKjp-Bold") and name a weight the family's name does not carry
    // ("NotoSans-SemiBold", "SourceHanSans-Medium") or a CJK face's kana variant: the family
    // less those words.
    if (cleaned != name) {
        std::string family = cleaned;
        bool stripped = true;
        while (stripped) {
            stripped = false;
            for (std::string_view word : kWeightWords)
                if (family.size() > word.size() + 3 &&
                    family.compare(family.size() - word.size(), word.size(), word) == 0) {
                    family.resize(family.size() - word.size());
                    stripped = true;
                }
        }
        if (const std::string *faceName = fonts.FindCleanedIgnoringCase(family))
            return *faceName;
    }

    const std::string lower = LowerKey(cleaned);
    // Cleaning can cut into a key ("CMTT10" loses its "MT"): a key may also be part of the name
    // as it stands.
    const std::string whole = LowerKey(std::string(StripSubsetTag(pdfName)));
    std::string_view answer = kFallbackFontName;
    for (const TableRow &row : kTable) {
        const bool matches = row.equals ? lower == row.key
                                        : lower.find(row.key) != std::string::npos ||
                                              whole.find(row.key) != std::string::npos;
        if (matches)
            answer = row.wordName;
    }
    if (answer == kFallbackFontName) {
        if (script.empty())
            script = ScriptOfText(cleaned);
        if (const std::string *standIn = CjkStandIn(fonts, script, ClassOfCjkName(cleaned)))
            return *standIn;
    }
    return std::string(answer);
}

WordFontClass DescribeWordFont(std::string_view faceName) {
    for (const WindowsFamilyGroup &group : WindowsFamilyGroups()) {
        const auto named = [&](const std::vector<std::string_view> &names) {
            return std::find(names.begin(), names.end(), faceName) != names.end();
        };
        if (named(group.wordNames) || named(group.standIns))
            return group.kind;
    }
    const std::string lower = LowerKey(std::string(faceName));
    const auto has = [&](std::initializer_list<std::string_view> keys) {
        return std::any_of(keys.begin(), keys.end(), [&](std::string_view key) {
            return lower.find(key) != std::string::npos;
        });
    };
    const auto endsWith = [&](std::string_view suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // The script: by the letters of the name (the Chinese names of the mapping table are written
    // in Chinese), else by the region its family name ends in.
    bool han = false, kana = false, hangul = false;
    for (std::size_t pos = 0, length = 0; pos < faceName.size(); pos += length) {
        const char32_t c = decodeAt(faceName, pos, length);
        han = han || (c >= 0x4E00 && c <= 0x9FFF);
        kana = kana || (c >= 0x3040 && c <= 0x30FF);
        hangul = hangul || (c >= 0xAC00 && c <= 0xD7AF);
    }
    std::string_view charset = "00";
    if (hangul || endsWith(" kr") || has({"korean"}))
        charset = "81";
    else if (kana || endsWith(" jp") || has({"japan"}))
        charset = "80";
    else if (endsWith(" tc") || endsWith(" hk") || endsWith(" tw") || has({"big5"}))
        charset = "88";
    else if (han || endsWith(" sc") || endsWith(" cn") || endsWith(" gb"))
        charset = "86";
    if (has({"symbol", "dings"}))
        return {"decorative", false, "02"};
    if (has({"mono", "courier", "consol", "typewriter"}))
        return {"modern", true, charset};
    if (has({"sans", "gothic", "hei", "arial", "helvetica", "verdana", "tahoma", "calibri",
             "segoe"}))
        return {"swiss", false, charset};
    if (has({"script", "brush", "kai"}))
        return {"script", false, charset};
    if (has({"serif", "times", "roman", "mincho", "song", "ming", "georgia", "cambria", "garamond",
             "book", "batang", "myeongjo"}))
        return {"roman", false, charset};
    return {"auto", false, charset};
}

} // namespace quillmark
