#include "text/RotatedText.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace quillmark {
namespace {

// Characters of one line stay within this share of the font size across the reading direction,
// and follow each other within this many font sizes along it.
constexpr double kMaxAcrossShift = 0.3;
constexpr double kMaxAlongGap = 3.0;
// A gap along the line wider than this many font sizes parts two words.
constexpr double kWordGapEms = 0.2;
// The text box reaches this far above and below the baseline, in font sizes.
constexpr double kAscent = 0.95;
constexpr double kDescent = 0.3;

struct Placed {
    TextCharRecord *record;
    double along;  // position along the reading direction
    double across; // position across it, growing "below" the baseline
};

double readingAngle(const TextCharRecord &r) {
    return r.verticalWriting ? 90.0 : r.angle;
}

void placeBox(RotatedLine &line, const std::vector<Placed> &placed, double ux, double uy) {
    double size = 0;
    for (const Placed &p : placed)
        size = std::max(size, p.record->fontSize);
    const double alongStart = placed.front().along;
    const double alongEnd = placed.back().along + size; // the last glyph's advance, at most
    double acrossTop = placed.front().across - kAscent * size;
    double acrossBottom = placed.front().across + kDescent * size;
    if (line.verticalWriting) {
        // Vertical fonts put the pen at the top centre of the glyph.
        acrossTop = placed.front().across - size / 2;
        acrossBottom = placed.front().across + size / 2;
    }
    // The corners in the (along, across) frame, back on the page.
    const double nx = -uy;
    const double ny = ux;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (double a : {alongStart, alongEnd})
        for (double c : {acrossTop, acrossBottom}) {
            const double x = a * ux + c * nx;
            const double y = a * uy + c * ny;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    line.x = minX;
    line.y = minY;
    line.width = maxX - minX;
    line.height = maxY - minY;
}

} // namespace

std::vector<RotatedLine> CollectRotatedLines(CharacterList &records, const LineList &lines) {
    std::unordered_set<const TextCharRecord *> inLines;
    for (const LineGroup &line : lines)
        inLines.insert(line.begin(), line.end());

    std::vector<RotatedLine> result;
    std::vector<Placed> current;
    std::vector<std::unique_ptr<TextCharRecord>> spaces; // made here, owned by `records` after
    double ux = 1, uy = 0;
    auto flush = [&]() {
        bool visible = false;
        for (const Placed &p : current)
            visible = visible || !IsBlankText(p.record->text);
        if (visible) {
            RotatedLine line;
            line.angle = readingAngle(*current.front().record);
            line.verticalWriting = current.front().record->verticalWriting;
            for (std::size_t k = 0; k < current.size(); ++k) {
                // Words set apart without a space between them keep apart (vertical writing
                // has no spaces).
                if (k > 0 && !line.verticalWriting) {
                    const Placed &before = current[k - 1];
                    const double gap =
                        current[k].along - before.along - std::max(before.record->advance, 0.0);
                    if (gap > kWordGapEms * before.record->fontSize &&
                        !IsBlankText(before.record->text) &&
                        !IsBlankText(current[k].record->text)) {
                        auto space = std::make_unique<TextCharRecord>(*before.record);
                        space->text = " ";
                        line.records.push_back(space.get());
                        spaces.push_back(std::move(space));
                    }
                }
                line.records.push_back(current[k].record);
            }
            placeBox(line, current, ux, uy);
            result.push_back(std::move(line));
        }
        current.clear();
    };

    for (const auto &owned : records) {
        TextCharRecord *r = owned.get();
        const bool turned = r->angle != 0 || r->verticalWriting;
        if (!turned || inLines.count(r) || !std::isfinite(r->fontSize)) {
            continue;
        }
        double x = 0, y = 0;
        PenPosition(*r, x, y);
        const double angle = readingAngle(*r);
        const double rx = std::cos(angle * kPi / 180);
        const double ry = std::sin(angle * kPi / 180);
        const Placed p{r, x * rx + y * ry, -x * ry + y * rx};
        if (!current.empty()) {
            const Placed &last = current.back();
            const double size = std::max(last.record->fontSize, 1.0);
            const bool sameLine = readingAngle(*last.record) == angle &&
                                  last.record->verticalWriting == r->verticalWriting &&
                                  std::fabs(p.across - last.across) < kMaxAcrossShift * size &&
                                  p.along - last.along > -0.5 * size &&
                                  p.along - last.along < kMaxAlongGap * size;
            if (!sameLine)
                flush();
        }
        if (current.empty()) {
            ux = rx;
            uy = ry;
        }
        current.push_back(p);
    }
    if (!current.empty())
        flush();
    for (auto &space : spaces)
        records.push_back(std::move(space));
    return result;
}

} // namespace quillmark
