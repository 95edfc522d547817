#include "text/DuplicateText.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace quillmark {
namespace {

// Copies lie within this share of the font size of each other, along and across the baseline,
// and never further apart than the cap (points): fake bold moves a copy by a fraction of a point.
constexpr double kDuplicateTolerance = 0.15;
constexpr double kDuplicateCap = 2.0;
// Grid cells at least as wide as the cap, so a copy lies in the same or a neighbouring cell.
constexpr double kCell = 4.0;
// Pen positions beyond this (points) come from damaged matrices; their cell numbers would not
// fit a long long, and they are kept without a search.
constexpr double kFarAway = 1e12;

struct CellKey {
    long long x;
    long long y;
    bool operator==(const CellKey &o) const { return x == o.x && y == o.y; }
};

struct CellHash {
    std::size_t operator()(const CellKey &k) const {
        // Unsigned: the product wraps instead of overflowing.
        return std::hash<unsigned long long>()(static_cast<unsigned long long>(k.x) * 1000003ULL ^
                                               static_cast<unsigned long long>(k.y));
    }
};

struct Placed {
    const TextCharRecord *record;
    double x, y;      // pen position: along and across the baseline whatever the text's direction
    std::size_t slot; // where the record stands in the kept list
};

bool isCopy(const Placed &a, const Placed &b) {
    const TextCharRecord &ra = *a.record;
    const TextCharRecord &rb = *b.record;
    const double tolerance = std::min(kDuplicateTolerance * ra.fontSize, kDuplicateCap);
    return ra.text == rb.text && ra.angle == rb.angle &&
           std::fabs(ra.fontSize - rb.fontSize) < 0.5 && std::fabs(a.x - b.x) < tolerance &&
           std::fabs(a.y - b.y) < tolerance;
}

} // namespace

void RemoveDuplicateCharacters(CharacterList &records) {
    std::unordered_map<CellKey, std::vector<Placed>, CellHash> grid;
    CharacterList kept;
    kept.reserve(records.size());
    for (auto &record : records) {
        Placed placed{record.get(), 0, 0, kept.size()};
        PenPosition(*record, placed.x, placed.y);
        if (record->text.empty() || record->text == " " || !(std::fabs(placed.x) < kFarAway) ||
            !(std::fabs(placed.y) < kFarAway)) {
            kept.push_back(std::move(record));
            continue;
        }
        const auto cx = static_cast<long long>(std::floor(placed.x / kCell));
        const auto cy = static_cast<long long>(std::floor(placed.y / kCell));
        Placed *copy = nullptr;
        for (long long dx = -1; dx <= 1 && !copy; ++dx)
            for (long long dy = -1; dy <= 1 && !copy; ++dy) {
                auto cell = grid.find({cx + dx, cy + dy});
                if (cell == grid.end())
                    continue;
                for (Placed &other : cell->second)
                    if (isCopy(other, placed)) {
                        copy = &other;
                        break;
                    }
            }
        if (!copy) {
            grid[{cx, cy}].push_back(placed);
            kept.push_back(std::move(record));
        } else if (copy->record->invisible && !record->invisible) {
            // A scan's recognised text laid over the printed text: the printed copy is the one
            // to keep, in the place of the first.
            copy->record = record.get();
            kept[copy->slot] = std::move(record);
        }
    }
    records.swap(kept);
}

} // namespace quillmark
