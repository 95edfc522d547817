#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace quillmark {

// A column rectangle of a page, in points.
struct ColumnRegion {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

inline constexpr int kMaxRegions = 16;
inline constexpr int kMaxColumns = 16;
inline constexpr int kMaxColumnSpaces = 32;
inline constexpr int kMaxTabStops = 64;

// One captured character of a page with its font, style, colour and geometry. Points, origin at
// the top-left of the (rotated) page, y growing downward. Line, column and section values live on
// designated records: the line head (first record of a line), the column head (head of the first
// line of a column), the region owner and the section head; elsewhere they keep their initial
// values.
struct TextCharRecord {
    std::string text;     // the character, UTF-8 (one code point; " " for a tab; may be empty)
    std::string fontName; // Word font name
    unsigned char color[4] = {0, 0, 0, 0}; // red, green, blue, 0
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;    // never set by capture
    bool doubleStrike = false; // never set by capture
    double charSpacing = 0;    // PDF character spacing; on inserted spaces the extra gap / 10
    double horizScale = 0;     // 1.0 means 100 %
    double yMax = 0;           // bottom of the word box (descent line)
    double yMin = 0;           // top of the word box (ascent line)
    double x = 0;              // left edge of the character cell
    double base = 0;           // baseline y
    double pageWidth = 0;
    double pageHeight = 0;
    std::array<double, 6> ctm{};
    std::array<double, 6> textMatrix{};
    double width = 0; // the cell spans x to x + width; may be negative for overlaps

    // line head
    double lineWidth = 0;
    int sectFlag = 0;
    // region owner: entries in `regions`; head of a column's first line: columns of its section
    int columnCount = 1;
    std::array<ColumnRegion, kMaxRegions> regions{};
    int lineIndex = -1;
    int lineAbove = -1;
    double columnLeft = 0;
    // section head
    std::array<double, kMaxColumns> columnLefts{};
    std::array<double, kMaxColumns> columnRights{};
    std::array<double, kMaxColumns> columnWidths{};
    std::array<double, kMaxColumnSpaces> columnSpaces{};
    bool columnBreakBefore = false; // column head

    double top = 0; // em top of the character's word: baseline minus font size
    // line head
    double lineTop = 0;
    double lineBottom = 0;
    double lineTop2 = 0;

    bool tabBefore = false;
    // line head
    int tabCount = 0;
    std::array<double, kMaxTabStops> tabStops{};

    double spaceWidth = 0;
    double angle = 0; // baseline direction in degrees, [0, 360); 0 for left-to-right text
    bool verticalWriting = false; // drawn with a vertical-writing font (glyphs stacked downward)
    bool hasVerticalOffset = false;
    double verticalOffset = 0; // positive: raised against the line's tallest character
};

// The page's records in drawing order; owns every record (captured or inserted).
using CharacterList = std::vector<std::unique_ptr<TextCharRecord>>;

// Records that become one paragraph; the first is the line head. Non-owning.
using LineGroup = std::vector<TextCharRecord *>;

// The page's lines, top to bottom.
using LineList = std::vector<LineGroup>;

// One Word section: its columns, each an ordered list of lines. Non-owning.
struct TextSection {
    std::vector<std::vector<LineGroup *>> columns;
};

} // namespace quillmark
