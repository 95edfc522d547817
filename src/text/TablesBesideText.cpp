#include "text/TablesBesideText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmark {

namespace {

// A block has at least this many lines; fewer beside a table are a caption or a label.
constexpr std::size_t kLeastBlockLines = 3;
// Text within this many of its line pitches above or below the block runs on: it is a column.
constexpr double kRunOnPitches = 2.0;

double lineLeft(const LineGroup &line) {
    return line.front()->x;
}

double lineRight(const LineGroup &line) {
    return line.front()->x + line.front()->lineWidth;
}

// True when most of the line's height lies within the table's rows.
bool inTableBand(const LineGroup &line, const PageTable &table) {
    const TextCharRecord &head = *line.front();
    const double overlap =
        std::min(head.lineBottom, table.Bottom()) - std::max(head.lineTop, table.Top());
    return overlap >= 0.5 * (head.lineBottom - head.lineTop);
}

// The lines beside the table on one side, if they make a block of their own; indices into lines.
std::vector<std::size_t> blockBeside(const LineList &lines, const PageTable &table, bool left) {
    std::vector<std::size_t> block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineGroup &line = lines[i];
        if (line.empty() || !inTableBand(line, table))
            continue;
        if (left ? lineRight(line) < table.Left() : lineLeft(line) > table.Right())
            block.push_back(i);
    }
    if (block.size() < kLeastBlockLines)
        return {};
    double top = 1e9, bottom = -1e9, from = 1e9, to = -1e9;
    std::vector<double> baselines;
    for (std::size_t i : block) {
        const TextCharRecord &head = *lines[i].front();
        top = std::min(top, head.lineTop);
        bottom = std::max(bottom, head.lineBottom);
        from = std::min(from, lineLeft(lines[i]));
        to = std::max(to, lineRight(lines[i]));
        baselines.push_back(head.base);
    }
    std::sort(baselines.begin(), baselines.end());
    std::vector<double> pitches;
    for (std::size_t k = 1; k < baselines.size(); ++k)
        if (baselines[k] - baselines[k - 1] > 0.5)
            pitches.push_back(baselines[k] - baselines[k - 1]);
    if (pitches.empty())
        return {};
    std::nth_element(pitches.begin(), pitches.begin() + static_cast<long>(pitches.size() / 2),
                     pitches.end());
    const double reach = kRunOnPitches * pitches[pitches.size() / 2];
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineGroup &line = lines[i];
        if (line.empty() || std::find(block.begin(), block.end(), i) != block.end())
            continue;
        if (lineRight(line) < from || lineLeft(line) > to)
            continue;
        const TextCharRecord &head = *line.front();
        if ((head.lineBottom > top - reach && head.lineTop < top) ||
            (head.lineTop < bottom + reach && head.lineBottom > bottom))
            return {};
    }
    return block;
}

} // namespace

void WrapTablesBesideText(LineList &lines, std::vector<PageTable> &tables) {
    for (PageTable &table : tables) {
        std::vector<std::size_t> block;
        bool left = true;
        for (const bool side : {true, false}) {
            block = blockBeside(lines, table, side);
            left = side;
            if (!block.empty())
                break;
        }
        if (block.empty())
            continue;
        TableCell text, inner;
        double from = 1e9, to = -1e9, top = table.Top(), bottom = table.Bottom();
        for (std::size_t i : block) {
            const TextCharRecord &head = *lines[i].front();
            from = std::min(from, lineLeft(lines[i]));
            to = std::max(to, lineRight(lines[i]));
            top = std::min(top, head.lineTop);
            bottom = std::max(bottom, head.lineBottom);
            text.lines.push_back(std::move(lines[i]));
            lines[i].clear();
        }
        PageTable wrapper;
        const double middle = left ? (to + table.Left()) / 2 : (table.Right() + from) / 2;
        wrapper.columnEdges = left ? std::vector<double>{from, middle, table.Right()}
                                   : std::vector<double>{table.Left(), middle, to};
        wrapper.rowEdges = {top, bottom};
        wrapper.usedRules = table.usedRules;
        wrapper.usedBoxes = table.usedBoxes;
        text.column = left ? 0 : 1;
        inner.column = left ? 1 : 0;
        inner.tables.push_back(std::move(table));
        wrapper.cells.push_back(left ? std::move(text) : std::move(inner));
        wrapper.cells.push_back(left ? std::move(inner) : std::move(text));
        table = std::move(wrapper);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const LineGroup &line) { return line.empty(); }),
                    lines.end());
    }
}

} // namespace quillmark
