#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

// How far a character advances in a Word font, as a share of the font size.
class GlyphAdvances {
public:
    virtual ~GlyphAdvances() = default;

    // Nothing when the font cannot be told, or it has no glyph for `c` (the reader then borrows
    // one from a font of its own choosing).
    virtual std::optional<double> EmAdvance(std::string_view fontName, bool bold, bool italic,
                                            char32_t c) = 0;

    // Closes the font files opened so far and keeps the advances read from them; a character
    // not read yet opens its file again.
    virtual void ReleaseFaces() {}
};

struct TextCharRecord;

// How far `c` of record `r` advances in the record's Word font as a share of its size; a small
// letter of a run in small capitals is its capital at the size readers give those (80%).
std::optional<double> WrittenEmAdvance(GlyphAdvances &advances, const TextCharRecord &r,
                                       char32_t c);

// The record whose face the blank `line[i]` is written in: between words of two faces, the one
// whose space is nearest the PDF's gap, so that the reader sets the gap about as wide (a space
// after a word in a fixed-pitch face is twice a proportional one's); else the blank itself.
const TextCharRecord &SpaceFace(const std::vector<TextCharRecord *> &line, std::size_t i,
                                GlyphAdvances &advances);

// The advances of the fonts that stand for Word font names on this system, as fontconfig picks
// them for an office suite: the named family itself or a stand-in it declares metric-compatible
// ("Times New Roman" set in Liberation Serif). A name that only falls back to a generic family
// answers nothing. Faces and advances are cached per object; not for sharing between threads.
std::unique_ptr<GlyphAdvances> MakeInstalledGlyphAdvances();

// This thread's instance of the above, kept for the thread's life.
GlyphAdvances &ThreadGlyphAdvances();

// A font face on disk: its family, file and index in the file.
struct FontFace {
    std::string family;
    std::string file;
    int index = 0;
};

// The face that fontconfig (`config`, or the current configuration when null) picks for the Word
// font `name` when it is the named family itself or a stand-in the rules bind to the name
// strongly (a metric alias); nothing when the pick is only a generic fallback.
std::optional<FontFace> StandInFace(FcConfig *config, const std::string &name, bool bold,
                                    bool italic);

} // namespace quillmark
