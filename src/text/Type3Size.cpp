#include "text/Type3Size.h"

#include "text/TextUtil.h"

#include <GfxFont.h>
#include <Object.h>
#include <Stream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillmark {

namespace {

// A glyph space within this share of 1/1000 of text space is the usual one: Tf is the em.
constexpr double kUsualGlyphUnit = 0.001;
constexpr double kUsualUnitTolerance = 0.02;
// Heights of letters as shares of the em in Latin type: capitals, digits and ascenders, and the
// x-height of small letters.
constexpr double kTallShare = 0.7;
constexpr double kSmallShare = 0.5;
// A glyph procedure declares its box first; a producer's comment or two may come before it.
constexpr int kGlyphHeaderBytes = 256;

// The character that the one-byte `code` of `font` stands for, and how many Unicode characters
// it maps to (0 when none).
Unicode characterOf(const GfxFont &font, int code, int &length) {
    const char byte = static_cast<char>(code);
    CharCode charCode = 0;
    const Unicode *u = nullptr;
    length = 0;
    double dx = 0, dy = 0, ox = 0, oy = 0;
    font.getNextChar(&byte, 1, &charCode, &u, &length, &dx, &dy, &ox, &oy);
    if (!u)
        length = 0;
    return length > 0 ? u[0] : 0;
}

// True when the character that `code` of `font` stands for belongs to a script whose glyphs are
// an em square.
bool isSquareScript(const GfxFont &font, int code) {
    int length = 0;
    const Unicode c = characterOf(font, code, length);
    return length >= 1 && IsSquareScript(static_cast<char32_t>(c));
}

// The share of the em a letter's glyph box spans, or 0 for a character that says little (letters
// with descenders or accents, punctuation, anything outside basic Latin).
double heightShare(const GfxFont &font, int code) {
    int length = 0;
    const Unicode c = characterOf(font, code, length);
    if (length != 1)
        return 0;
    if ((c >= 'A' && c <= 'Z' && c != 'J' && c != 'Q') || (c >= '0' && c <= '9') || c == 'b' ||
        c == 'd' || c == 'h' || c == 'k' || c == 'l')
        return kTallShare;
    if (c == 'a' || c == 'c' || c == 'e' || c == 'm' || c == 'n' || c == 'o' || c == 'r' ||
        c == 's' || c == 'u' || c == 'v' || c == 'w' || c == 'x' || c == 'z')
        return kSmallShare;
    return 0;
}

// The height of the box a glyph procedure declares with d1, in glyph space; 0 without one.
double declaredGlyphHeight(Gfx8BitFont &font, int code) {
    Object proc = font.getCharProc(code);
    if (!proc.isStream())
        return 0;
    Stream *stream = proc.getStream();
    stream->reset();
    std::array<double, 6> operands{};
    int count = 0;
    double height = 0;
    std::string token;
    for (int i = 0; i <= kGlyphHeaderBytes; ++i) {
        const int c = i < kGlyphHeaderBytes ? stream->getChar() : EOF;
        if (c != EOF && c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != 0) {
            token += static_cast<char>(c);
            continue;
        }
        if (token == "d1") {
            if (count >= 6)
                height = std::fabs(operands[5] - operands[3]);
            break;
        }
        if (token == "d0")
            break;
        if (!token.empty()) {
            char *end = nullptr;
            const double value = std::strtod(token.c_str(), &end);
            if (end && *end == '\0' && std::isfinite(value)) {
                std::rotate(operands.begin(), operands.begin() + 1, operands.end());
                operands[5] = value;
                ++count;
            } else {
                count = 0;
            }
            token.clear();
        }
        if (c == EOF)
            break;
    }
    stream->close();
    return height;
}

} // namespace

double Type3FontSize(const Gfx8BitFont &font, double size) {
    int mCode = -1;
    int letterCode = -1;
    int anyCode = -1;
    for (int code = 0; code < 256; ++code) {
        const char *name = font.getCharName(code);
        if (name && name[0] == 'm' && name[1] == '\0')
            mCode = code;
        if (letterCode < 0 && name && name[0] != '\0' && name[1] == '\0' &&
            ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
            letterCode = code;
        if (anyCode < 0 && name && font.getWidth(static_cast<unsigned char>(code)) > 0)
            anyCode = code;
    }
    double w = 0;
    if (mCode >= 0 && (w = font.getWidth(static_cast<unsigned char>(mCode))) > 0) {
        size *= w / 0.6; // a generic 'm' is 0.6 em wide
    } else if (letterCode >= 0 && (w = font.getWidth(static_cast<unsigned char>(letterCode))) > 0) {
        size *= w / 0.5; // a generic letter is 0.5 em wide
    } else if (anyCode >= 0 && (w = font.getWidth(static_cast<unsigned char>(anyCode))) > 0) {
        // A glyph of the scripts set on a square (Chinese, Japanese, Korean) is an em wide, not
        // half of one: taken as half, Hangul drawn by a Type 3 font got boxes of twice its size,
        // which overlapped the lines around them.
        size *= w / (isSquareScript(font, anyCode) ? 1.0 : 0.5);
    }
    const double *fm = font.getFontMatrix();
    if (fm[0] != 0)
        size *= std::fabs(fm[3] / fm[0]);
    return size;
}

std::optional<double> MeasuredType3Em(Gfx8BitFont &font) {
    const double *fm = font.getFontMatrix();
    // Glyph heights run along the glyph space's second axis, widths along its first.
    const double across = std::hypot(fm[2], fm[3]);
    const double along = std::hypot(fm[0], fm[1]);
    const auto usual = [](double unit) {
        return std::fabs(unit - kUsualGlyphUnit) <= kUsualUnitTolerance * kUsualGlyphUnit;
    };
    if (!std::isfinite(across) || across <= 0 || (usual(across) && usual(along)))
        return std::nullopt;
    std::vector<double> ems;
    std::vector<double> tallEms;
    for (int code = 0; code < 256; ++code) {
        const double share = heightShare(font, code);
        if (share <= 0)
            continue;
        const double height = declaredGlyphHeight(font, code) * across;
        if (height > 0 && std::isfinite(height))
            (share == kTallShare ? tallEms : ems).push_back(height / share);
    }
    // Capital and ascender heights vary less between typefaces than x-heights (0.43 em in TeX's
    // Computer Modern, over 0.5 in many sans faces): small letters serve only without them.
    if (!tallEms.empty())
        ems = std::move(tallEms);
    if (ems.empty()) {
        const double fromWidths = Type3FontSize(font, 1.0);
        return fromWidths > 0 && std::isfinite(fromWidths) ? std::optional<double>(fromWidths)
                                                           : std::nullopt;
    }
    // The middle one: a glyph drawn larger than its letter (a logo, a swash) does not count.
    std::nth_element(ems.begin(), ems.begin() + static_cast<long>(ems.size() / 2), ems.end());
    return ems[ems.size() / 2];
}

} // namespace quillmark
