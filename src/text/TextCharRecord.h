#pragma once

#include <array>
#include <cstddef>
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

// A fixed table that only designated records fill (line, column, region and section heads). Its
// storage is made on the first write, so the thousands of plain character records of a page stay
// small; reads of a table never written see zeros. Copies copy the values.
template <typename T, std::size_t N> class HeadArray {
public:
    using Values = std::array<T, N>;

    HeadArray() = default;
    HeadArray(const HeadArray &other)
        : values_(other.values_ ? std::make_unique<Values>(*other.values_) : nullptr) {}
    HeadArray(HeadArray &&) noexcept = default;
    HeadArray &operator=(const HeadArray &other) {
        if (this != &other)
            values_ = other.values_ ? std::make_unique<Values>(*other.values_) : nullptr;
        return *this;
    }
    HeadArray &operator=(HeadArray &&) noexcept = default;
    HeadArray &operator=(const Values &values) {
        writable() = values;
        return *this;
    }

    static constexpr std::size_t size() { return N; }
    const T &operator[](std::size_t i) const { return read()[i]; }
    T &operator[](std::size_t i) { return writable()[i]; }
    const T *data() const { return read().data(); }
    const T *begin() const { return read().data(); }
    const T *end() const { return read().data() + N; }

private:
    const Values &read() const {
        static const Values zeros{};
        return values_ ? *values_ : zeros;
    }
    Values &writable() {
        if (!values_)
            values_ = std::make_unique<Values>();
        return *values_;
    }

    std::unique_ptr<Values> values_;
};

// One captured character of a page with its font, style, colour and geometry. Points, origin at
// the top-left of the (rotated) page, y growing downward. Line, column and section values live on
// designated records: the line head (first record of a line), the column head (head of the first
// line of a column), the region owner and the section head; elsewhere they keep their initial
// values.
struct TextCharRecord {
    std::string text;     // the character, UTF-8 (one code point; " " for a tab; may be empty)
    std::string fontName; // Word font name
    unsigned char color[4] = {0, 0, 0, 0}; // red, green, blue, 0
    bool invisible = false; // drawn neither filled nor stroked, as a scan's recognised text is
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool smallCaps = false; // small letters set as small capitals
    bool underline = false; // set in the flowing layout from a rule drawn under the text
    bool strike = false;    // set in the flowing layout from a rule drawn through the text
    bool shaded = false;    // set in the flowing layout from a box drawn behind the text
    unsigned char shading[3] = {0, 0, 0}; // that box's colour
    bool doubleStrike = false;            // never set by capture
    double charSpacing = 0; // PDF character spacing; on fitted runs their spacing / 10
    double horizScale = 0;  // 1.0 means 100 %
    double yMax = 0;        // bottom of the word box (descent line)
    double yMin = 0;        // top of the word box (ascent line)
    double x = 0;           // left edge of the character cell
    double base = 0;        // baseline y
    double pageWidth = 0;
    double pageHeight = 0;
    std::array<double, 6> ctm{};
    std::array<double, 6> textMatrix{};
    double width = 0;   // the cell spans x to x + width; may be negative for overlaps
    double advance = 0; // the glyph's own advance along the baseline, points

    // line head
    double lineWidth = 0;
    int sectFlag = 0;
    // region owner: entries in `regions`; head of a column's first line: columns of its section
    int columnCount = 1;
    HeadArray<ColumnRegion, kMaxRegions> regions;
    int lineIndex = -1;
    int lineAbove = -1;
    double columnLeft = 0;
    // section head
    HeadArray<double, kMaxColumns> columnLefts;
    HeadArray<double, kMaxColumns> columnRights;
    HeadArray<double, kMaxColumns> columnWidths;
    HeadArray<double, kMaxColumnSpaces> columnSpaces;

    double top = 0; // em top of the character's word: baseline minus font size
    // line head
    double lineTop = 0;
    double lineBottom = 0;
    double lineTop2 = 0;

    bool tabBefore = false;
    // line head
    int tabCount = 0;
    HeadArray<double, kMaxTabStops> tabStops;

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
    // The Word column each of `columns` fills, left to right. A region without lines has no entry
    // in `columns` but keeps its Word column, which the writers pass with a column break.
    std::vector<int> columnIndex;
};

// The Word column that column `c` of `section` fills (its place among the columns when the section
// was put together without indices).
inline int WordColumnOf(const TextSection &section, std::size_t c) {
    return c < section.columnIndex.size() ? section.columnIndex[c] : static_cast<int>(c);
}

} // namespace quillmark
