#include "text/TextUtil.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quillmark {
namespace {

// A glyph's middle lies this share of the font size above its baseline.
constexpr double kMiddleShare = 0.35;

} // namespace

bool IsWhiteSpace(char32_t c) {
    switch (c) {
    case 0x0009: // tab
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0020: // space
    case 0x1680: // Ogham space mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
    case 0x205F: // medium mathematical space
    case 0x3000: // ideographic space
        return true;
    default:
        // En quad to hair space, without the figure space U+2007 (a no-break space).
        return c >= 0x2000 && c <= 0x200A && c != 0x2007;
    }
}

bool IsSquareScript(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

double GlyphWidthScale(const TextCharRecord &record) {
    const auto &tm = record.textMatrix;
    const auto &ctm = record.ctm;
    const double xx = tm[0] * ctm[0] + tm[1] * ctm[2], xy = tm[0] * ctm[1] + tm[1] * ctm[3];
    const double yx = tm[2] * ctm[0] + tm[3] * ctm[2], yy = tm[2] * ctm[1] + tm[3] * ctm[3];
    // Width over the height across the baseline (the area over the width), so that a slant (a
    // sheared matrix) does not count.
    const double squaredWidth = xx * xx + xy * xy;
    const double area = std::fabs(xx * yy - xy * yx);
    const double horizontal = record.horizScale > 0 ? record.horizScale : 1.0;
    if (!(area > 0) || !(squaredWidth > 0))
        return horizontal;
    const double aspect = squaredWidth / area;
    return std::isfinite(aspect) ? horizontal * aspect : horizontal;
}

bool BreaksWithoutSpace(char32_t c) {
    const bool hangul = (c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97F) ||
                        (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x3130 && c <= 0x318F);
    return IsSquareScript(c) && !hangul;
}

bool OpensQuoteOrBracket(char32_t c) {
    switch (c) {
    case U'\u2018':
    case U'\u201C':
    case U'\u3008':
    case U'\u300A':
    case U'\u300C':
    case U'\u300E':
    case U'\u3010':
    case U'\u3014':
    case U'\u3016':
    case U'\uFF08':
    case U'\uFF3B':
    case U'\uFF5B':
        return true;
    default:
        return false;
    }
}

bool ClosesClause(char32_t c) {
    switch (c) {
    case U'\u2019':
    case U'\u201D':
    case U'\u2026':
    case U'\u3001':
    case U'\u3002':
    case U'\u3009':
    case U'\u300B':
    case U'\u300D':
    case U'\u300F':
    case U'\u3011':
    case U'\u3015':
    case U'\u3017':
    case U'\uFF01':
    case U'\uFF09':
    case U'\uFF0C':
    case U'\uFF0E':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF1F':
    case U'\uFF3D':
    case U'\uFF5D':
        return true;
    default:
        return false;
    }
}

bool JoinsWithoutSpace(std::string_view lineEnd, std::string_view nextStart) {
    char32_t last = 0, first = 0;
    const bool ended = !lineEnd.empty() && DecodeUtf8(lineEnd, LastUtf8Start(lineEnd), last) > 0;
    const bool started = DecodeUtf8(nextStart, 0, first) > 0;
    return (ended && BreaksWithoutSpace(last)) || (started && BreaksWithoutSpace(first));
}

bool IsBlankText(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8, at, c);
        if (length == 0 || !IsWhiteSpace(c))
            return false;
        at += length;
    }
    return true;
}

void PenPosition(const TextCharRecord &r, double &x, double &y) {
    const auto &m = r.ctm;
    const double e = r.textMatrix[4];
    const double f = r.textMatrix[5];
    x = m[0] * e + m[2] * f + m[4];
    y = m[1] * e + m[3] * f + m[5];
}

void GlyphCentre(const TextCharRecord &r, double &x, double &y) {
    if (IsUpright(r)) {
        x = r.x + r.width / 2;
        y = (r.top + r.base) / 2;
        return;
    }
    PenPosition(r, x, y);
    if (r.verticalWriting) {
        // Vertical fonts put the pen at the top middle of the glyph.
        y += r.fontSize / 2;
        return;
    }
    // Half the advance along the baseline, then up from it (up is the baseline turned back by a
    // quarter, y growing downward).
    const double ux = std::cos(r.angle * kPi / 180);
    const double uy = std::sin(r.angle * kPi / 180);
    x += ux * r.advance / 2 + uy * kMiddleShare * r.fontSize;
    y += uy * r.advance / 2 - ux * kMiddleShare * r.fontSize;
}

void DropEmptyLines(LineList &lines) {
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const LineGroup &line) { return line.empty(); }),
                lines.end());
}

} // namespace quillmark
