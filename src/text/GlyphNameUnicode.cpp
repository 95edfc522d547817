/*
 * Turns glyph names into Unicode text. GlyphNameText splits a name into components and resolves
 * each one through the glyph list or its hexadecimal spelling, while TexMathGlyphText consults a
 * small table of its own. CodeNamedGlyphs decides once, in its constructor, whether a whole set of
 * names spells character codes; Text then relies on the stored form and maps the code through
 * WindowsLatin1Character. A name that tells nothing gives an empty string, and both name tables
 * are built on first use and only read afterwards.
 */
#include "text/GlyphNameUnicode.h"

#include <NameToUnicodeTable.h>

#include <set>
#include <string>
#include <unordered_map>

namespace quillmark {

namespace {

// The Adobe Glyph List (with the names TeX fonts add), as Poppler carries it.
const std::unordered_map<std::string_view, char32_t> &GlyphList() {
    // The keys are views of the names in Poppler's table, not copies, so they depend on that table
    // staying in place.
    static const std::unordered_map<std::string_view, char32_t> list = [] {
        std::unordered_map<std::string_view, char32_t> names;
        for (const NameToUnicodeTab &entry : nameToUnicodeTextTab) {
            // A string_view cannot be made from a null name. When a name occurs twice, emplace
            // keeps the first value.
            if (entry.name)
                names.emplace(entry.name, static_cast<char32_t>(entry.u));
        }
        return names;
    }();
    return list;
}

// Names of the TeX math fonts missing from the Adobe Glyph List, with the values TeX's own
// glyph-to-Unicode table gives them.
const std::unordered_map<std::string_view, char32_t> &TexMathNames() {
    static const std::unordered_map<std::string_view, char32_t> names = {
        {"epsilon1", 0x03F5},
        {"pi1", 0x03D6},
        {"rho1", 0x03F1},
        {"dotlessj", 0x0237},
        {"lscript", 0x2113},
        {"star", 0x22C6},
        {"triangleright", 0x25B7},
        {"triangleleft", 0x25C1},
        {"harpoonleftup", 0x21BC},
        {"harpoonleftdown", 0x21BD},
        {"harpoonrightup", 0x21C0},
        {"harpoonrightdown", 0x21C1},
        {"flat", 0x266D},
        {"natural", 0x266E},
        {"sharp", 0x266F},
        {"prime", 0x2032},
        {"asteriskmath", 0x2217},
        {"bardbl", 0x2016},
        {"mapsto", 0x21A6},
        {"owner", 0x220B},
        {"latticetop", 0x22A4},
        {"turnstileleft", 0x22A2},
        {"turnstileright", 0x22A3},
        {"floorleft", 0x230A},
        {"floorright", 0x230B},
        {"ceilingleft", 0x2308},
        {"ceilingright", 0x2309},
        {"angbracketleft", 0x27E8},
        {"angbracketright", 0x27E9},
        {"wreathproduct", 0x2240},
        {"coproduct", 0x2210},
        {"unionsq", 0x2294},
        {"intersectionsq", 0x2293},
        {"subsetsqequal", 0x2291},
        {"supersetsqequal", 0x2292},
        {"lessmuch", 0x226A},
        {"greatermuch", 0x226B},
        {"precedes", 0x227A},
        {"follows", 0x227B},
        {"precedesequal", 0x2AAF},
        {"followsequal", 0x2AB0},
        {"similarequal", 0x2243},
        {"equivasymptotic", 0x224D},
        {"minusplus", 0x2213},
        {"circleminus", 0x2296},
        {"circledivide", 0x2298},
        {"circledot", 0x2299},
        {"unionmulti", 0x228E},
        {"arrownortheast", 0x2197},
        {"arrowsoutheast", 0x2198},
        {"arrownorthwest", 0x2196},
        {"arrowsouthwest", 0x2199},
        {"diamondmath", 0x22C4},
    };
    return names;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value of hexadecimal digits, or -1.
long HexValue(std::string_view digits) {
    // Callers pass at most six digits, so the value cannot overflow.
    long value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    // No digits at all is a failure, not the value 0.
    return digits.empty() ? -1 : value;
}

// Text that reads as text: no control characters, no surrogates, nothing past Unicode.
bool Printable(char32_t c) {
    return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !(c >= 0xD800 && c < 0xE000) && c <= 0x10FFFF;
}

// One component of a glyph name; false when it tells nothing.
bool AppendComponent(std::string_view component, std::u32string &text) {
    if (component.empty())
        return false;
    const auto &list = GlyphList();
    // The list comes first, so a listed name that starts with "u", such as "union", is not taken
    // for a hexadecimal form.
    if (const auto found = list.find(component); found != list.end()) {
        text += found->second;
        return true;
    }
    if (component.size() >= 7 && component.substr(0, 3) == "uni" &&
        (component.size() - 3) % 4 == 0) {
        // Groups are gathered apart so that a bad one leaves `text` untouched. "uni00660069" has
        // two groups, 0x66 and 0x69, and gives "fi".
        std::u32string values;
        for (std::size_t at = 3; at < component.size(); at += 4) {
            const long value = HexValue(component.substr(at, 4));
            if (value < 0 || !Printable(static_cast<char32_t>(value)))
                return false;
            values += static_cast<char32_t>(value);
        }
        text += values;
        return true;
    }
    // Four to six digits after the "u": "u1F600" gives 0x1F600.
    if (component.size() >= 5 && component.size() <= 7 && component[0] == 'u') {
        const long value = HexValue(component.substr(1));
        if (value < 0 || !Printable(static_cast<char32_t>(value)))
            return false;
        text += static_cast<char32_t>(value);
        return true;
    }
    return false;
}

} // namespace

std::u32string GlyphNameText(std::string_view name) {
    // Without a period, find gives npos and the whole name stays. ".notdef" becomes empty, which
    // AppendComponent refuses, so it has no text.
    name = name.substr(0, name.find('.'));
    std::u32string text;
    while (true) {
        // "f_i" takes two passes, "f" and then "i". A doubled or trailing underscore leaves an
        // empty component, which fails the whole name.
        const std::size_t underscore = name.find('_');
        if (!AppendComponent(name.substr(0, underscore), text))
            return {};
        if (underscore == std::string_view::npos)
            break;
        name.remove_prefix(underscore + 1);
    }
    // Values from the glyph list were appended without a check, so control characters among them
    // are caught here.
    for (char32_t c : text) {
        if (!Printable(c))
            return {};
    }
    return text;
}

// The name must match as a whole: no suffix is cut and no ligature is split, unlike in
// GlyphNameText.
std::u32string TexMathGlyphText(std::string_view name) {
    const auto &names = TexMathNames();
    const auto found = names.find(name);
    return found == names.end() ? std::u32string() : std::u32string(1, found->second);
}

char32_t WindowsLatin1Character(int code) {
    // Codes 0x80-0x9F, where Windows-1252 departs from Latin-1.
    static constexpr char32_t kHighControls[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code < 0 || code > 0xFF)
        return 0;
    // Code 0x93 is entry 19 of the table, 0x201C.
    if (code >= 0x80 && code < 0xA0)
        return kHighControls[code - 0x80];
    return static_cast<char32_t>(code);
}

// "G41" read as HexCode and "C65" read as DecimalCode both give 65. Any form but HexCode is read
// as decimal, so callers must rule out Form::None first.
int CodeNamedGlyphs::Code(std::string_view name, Form form) {
    if (name.size() < 2)
        return -1;
    const std::string_view digits = name.substr(1);
    if (form == Form::HexCode) {
        if ((name[0] != 'G' && name[0] != 'g') || digits.size() != 2)
            return -1;
        return static_cast<int>(HexValue(digits));
    }
    if ((name[0] != 'C' && name[0] != 'c') || digits.size() < 2 || digits.size() > 3)
        return -1;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    // Three digits can reach 999, so "C300" is refused here.
    return value <= 0xFF ? value : -1;
}

CodeNamedGlyphs::CodeNamedGlyphs(const std::vector<NamedGlyph> &glyphs) {
    // The two forms need different first letters, so no set of names fits both. With no glyphs, or
    // only .notdef, form_ stays None.
    for (Form form : {Form::HexCode, Form::DecimalCode}) {
        std::set<int> codes;
        bool all = true;
        // Codes that step by one along the glyph order count glyphs rather than name codes.
        bool counting = true;
        int previousCode = -1;
        int previousIndex = -1;
        for (const NamedGlyph &glyph : glyphs) {
            if (glyph.name == ".notdef")
                continue;
            const int code = Code(glyph.name, form);
            // One name outside the form, or a code seen before, rules the form out for the whole
            // font.
            if (code < 0 || !codes.insert(code).second) {
                all = false;
                break;
            }
            // Compares the step in code with the step in glyph index. G41 at 5 and G42 at 6 step
            // alike, but G45 at 7 moves the code by 3 and the index by 1, which proves the names
            // are not a count.
            if (previousIndex >= 0 && code - previousCode != glyph.index - previousIndex)
                counting = false;
            previousCode = code;
            previousIndex = glyph.index;
        }
        // A single glyph has no step to compare, so `counting` is still true for it and must not
        // rule it out.
        if (all && !codes.empty() && !(counting && codes.size() > 1)) {
            form_ = form;
            return;
        }
    }
}

std::u32string CodeNamedGlyphs::Text(std::string_view name) const {
    if (form_ == Form::None)
        return {};
    // A name outside the form gives -1, which becomes 0 and is dropped by the next test together
    // with undefined and control codes.
    const char32_t c = WindowsLatin1Character(Code(name, form_));
    if (c < 0x20 || c == 0x7F)
        return {};
    return std::u32string(1, c);
}

} // namespace quillmark
