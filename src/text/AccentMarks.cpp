#include "text/AccentMarks.h"

#include "text/TextUtil.h"
#include "text/Utf8.h"

#include <cmath>
#include <optional>

namespace quillmark {
namespace {

// An accent stands no more than this share of the letter's size below the letter's baseline
// (rounding of a pen position), and no more than this many sizes above it: higher it belongs to
// another line.
constexpr double kBelowShare = 0.1;
constexpr double kAboveSizes = 1.0;

// The combining mark of a spacing accent (the ASCII, spacing-modifier and arrow forms fonts
// name); 0 when the character is none.
char32_t CombiningMarkOf(char32_t c) {
    switch (c) {
    case 0x005E: // ^
    case 0x02C6: // modifier circumflex
        return 0x0302;
    case 0x007E: // ~
    case 0x02DC: // small tilde
        return 0x0303;
    case 0x00AF: // macron
    case 0x02C9: // modifier macron
        return 0x0304;
    case 0x02D8: // breve
        return 0x0306;
    case 0x02D9: // dot above
        return 0x0307;
    case 0x00A8: // diaeresis
        return 0x0308;
    case 0x02DA: // ring above
        return 0x030A;
    case 0x00B4: // acute
    case 0x02CA: // modifier acute
        return 0x0301;
    case 0x0060: // grave
    case 0x02CB: // modifier grave
        return 0x0300;
    case 0x02DD: // double acute
        return 0x030B;
    case 0x02C7: // caron
        return 0x030C;
    case 0x2192: // a vector arrow
        return 0x20D7;
    case 0x2190:
        return 0x20D6;
    default:
        return 0;
    }
}

// The record's one character, or 0 when it holds none or several.
char32_t SingleCharacter(const std::string &text) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(text, 0, c);
    return length != 0 && length == text.size() ? c : 0;
}

// How far the middle of `accent` lies from the middle of `letter` when the accent sits over
// it: the accent's middle within the letter's advance, its baseline level with the letter's or
// above it by less than a line. Nothing when it does not sit over it.
std::optional<double> OffsetOver(const TextCharRecord &accent, const TextCharRecord &letter) {
    if (letter.invisible != accent.invisible || letter.angle != 0 || accent.angle != 0 ||
        IsBlankText(letter.text) || CombiningMarkOf(SingleCharacter(letter.text)) != 0 ||
        !(letter.advance > 0) || !(letter.fontSize > 0))
        return std::nullopt;
    double ax = 0, ay = 0, lx = 0, ly = 0;
    PenPosition(accent, ax, ay);
    PenPosition(letter, lx, ly);
    const double middle = ax + accent.advance / 2;
    const double rise = ly - ay; // y grows downward
    if (middle <= lx || middle >= lx + letter.advance || rise <= -kBelowShare * letter.fontSize ||
        rise >= kAboveSizes * letter.fontSize)
        return std::nullopt;
    return std::fabs(middle - (lx + letter.advance / 2));
}

} // namespace

void JoinAccentsToLetters(CharacterList &records) {
    CharacterList kept;
    kept.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        TextCharRecord &record = *records[i];
        const char32_t mark = CombiningMarkOf(SingleCharacter(record.text));
        TextCharRecord *letter = nullptr;
        if (mark != 0) {
            // Of the letters drawn just before and just after the accent, the one it is centred
            // over best.
            std::optional<double> best;
            for (TextCharRecord *candidate :
                 {kept.empty() ? nullptr : kept.back().get(),
                  i + 1 < records.size() ? records[i + 1].get() : nullptr}) {
                if (!candidate)
                    continue;
                const std::optional<double> offset = OffsetOver(record, *candidate);
                if (offset && (!best || *offset < *best)) {
                    best = offset;
                    letter = candidate;
                }
            }
        }
        if (!letter) {
            kept.push_back(std::move(records[i]));
            continue;
        }
        AppendUtf8(letter->text, mark);
    }
    records.swap(kept);
}

} // namespace quillmark
