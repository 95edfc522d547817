#include "text/TablesBesideText.h"

#include "text/TextUtil.h"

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

// Lines beside a table and the box they fill.
struct Block {
    std::vector<std::size_t> lines; // indices into the page's lines
    double top = 1e9, bottom = -1e9, from = 1e9, to = -1e9;
};

// The lines beside the table on one side, if they make a block of their own; else no lines.
Block blockBeside(const LineList &lines, const PageTable &table, bool left) {
    Block block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineGroup &line = lines[i];
        if (line.empty() || !inTableBand(line, table))
            continue;
        if (left ? lineRight(line) < table.Left() : lineLeft(line) > table.Right())
            block.lines.push_back(i);
    }
    if (block.lines.size() < kLeastBlockLines)
        return {};
    std::vector<double> baselines;
    for (std::size_t i : block.lines) {
        const TextCharRecord &head = *lines[i].front();
        block.top = std::min(block.top, head.lineTop);
        block.bottom = std::max(block.bottom, head.lineBottom);
        block.from = std::min(block.from, lineLeft(lines[i]));
        block.to = std::max(block.to, lineRight(lines[i]));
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
        if (line.empty() ||
            std::find(block.lines.begin(), block.lines.end(), i) != block.lines.end())
            continue;
        if (lineRight(line) < block.from || lineLeft(line) > block.to)
            continue;
        const TextCharRecord &head = *line.front();
        if ((head.lineBottom > block.top - reach && head.lineTop < block.top) ||
            (head.lineTop < block.bottom + reach && head.lineBottom > block.bottom))
            return {};
    }
    return block;
}

} // namespace

void WrapTablesBesideText(LineList &lines, std::vector<PageTable> &tables) {
    for (PageTable &table : tables) {
        Block block;
        bool left = true;
        for (const bool side : {true, false}) {
            block = blockBeside(lines, table, side);
            left = side;
            if (!block.lines.empty())
                break;
        }
        if (block.lines.empty())
            continue;
        TableCell text, inner;
        for (std::size_t i : block.lines) {
            text.lines.push_back(std::move(lines[i]));
            lines[i].clear();
        }
        PageTable wrapper;
        const double middle =
            left ? (block.to + table.Left()) / 2 : (table.Right() + block.from) / 2;
        wrapper.columnEdges = left ? std::vector<double>{block.from, middle, table.Right()}
                                   : std::vector<double>{table.Left(), middle, block.to};
        wrapper.rowEdges = {std::min(block.top, table.Top()),
                            std::max(block.bottom, table.Bottom())};
        wrapper.usedRules = table.usedRules;
        wrapper.usedBoxes = table.usedBoxes;
        text.column = left ? 0 : 1;
        inner.column = left ? 1 : 0;
        inner.tables.push_back(std::move(table));
        wrapper.cells.push_back(left ? std::move(text) : std::move(inner));
        wrapper.cells.push_back(left ? std::move(inner) : std::move(text));
        table = std::move(wrapper);
        DropEmptyLines(lines);
    }
}

} // namespace quillmark
