#include "text/AlignedTables.h"

#include "text/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {

// A gap of this many font sizes between characters of a line sets two pieces apart.
constexpr double kPieceGapEms = 0.8;
// Baselines this many font sizes apart are one text row.
constexpr double kSameRowEms = 0.35;
// Rows further apart than this many font sizes do not belong to one table.
constexpr double kMostRowGapEms = 3.0;
// Least rows and columns of a table found from text alone.
constexpr std::size_t kLeastRows = 3;
constexpr std::size_t kLeastColumns = 3;
// Pieces of this many words or more are prose; a table has few of them.
constexpr std::size_t kProseWords = 6;
constexpr double kMostProseShare = 0.25;
// A wrapped line steps down at most this much more than the table's closest rows.
constexpr double kWrapStepShare = 1.3;
// Room around the text at a table's outer edges, in points.
constexpr double kOuterRoom = 2.0;

struct Piece {
    double left = 0, right = 0, top = 0, bottom = 0, base = 0, size = 0;
    std::size_t words = 0;
    int column = -1;
};

struct Row {
    double base = 0, top = 0, bottom = 0, size = 0;
    std::vector<Piece> pieces; // left to right
};

void addPieces(const LineGroup &line, std::vector<Piece> &out) {
    Piece piece;
    bool open = false, inWord = false;
    const TextCharRecord *last = nullptr;
    for (const TextCharRecord *r : line) {
        if (IsBlankText(r->text)) {
            inWord = false;
            continue;
        }
        const double size = std::max(r->fontSize, 1.0);
        if (open && last && r->x - (last->x + last->width) > kPieceGapEms * size) {
            out.push_back(piece);
            open = false;
        }
        if (!open) {
            piece = Piece();
            piece.left = r->x;
            piece.top = r->top;
            piece.bottom = r->yMax;
            piece.base = r->base;
            piece.size = size;
            open = true;
            inWord = false;
        }
        if (!inWord || (last && r->x - (last->x + last->width) > 0.2 * size))
            ++piece.words;
        inWord = true;
        piece.right = std::max(piece.right, r->x + r->width);
        piece.top = std::min(piece.top, r->top);
        piece.bottom = std::max(piece.bottom, r->yMax);
        piece.size = std::max(piece.size, size);
        last = r;
    }
    if (open)
        out.push_back(piece);
}

std::vector<Row> rowsOf(const LineList &lines) {
    std::vector<Piece> pieces;
    for (const LineGroup &line : lines)
        addPieces(line, pieces);
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece &a, const Piece &b) { return a.base < b.base; });
    std::vector<Row> rows;
    for (const Piece &p : pieces) {
        if (rows.empty() || p.base - rows.back().base > kSameRowEms * p.size) {
            rows.push_back(Row{p.base, p.top, p.bottom, p.size, {}});
        }
        Row &row = rows.back();
        row.pieces.push_back(p);
        row.top = std::min(row.top, p.top);
        row.bottom = std::max(row.bottom, p.bottom);
        row.size = std::max(row.size, p.size);
    }
    for (Row &row : rows) {
        std::sort(row.pieces.begin(), row.pieces.end(),
                  [](const Piece &a, const Piece &b) { return a.left < b.left; });
        // Pieces of one row that overlap (text drawn over text) are one.
        std::vector<Piece> merged;
        for (const Piece &p : row.pieces) {
            if (!merged.empty() && p.left <= merged.back().right) {
                merged.back().right = std::max(merged.back().right, p.right);
                merged.back().words += p.words;
            } else {
                merged.push_back(p);
            }
        }
        row.pieces = std::move(merged);
    }
    return rows;
}

// Column spans of the block's pieces: the x ranges some piece covers, ascending.
std::vector<std::pair<double, double>> columnsOf(const std::vector<Row> &rows, std::size_t first,
                                                 std::size_t end) {
    std::vector<std::pair<double, double>> spans;
    for (std::size_t i = first; i < end; ++i)
        for (const Piece &p : rows[i].pieces)
            spans.push_back({p.left, p.right});
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<double, double>> columns;
    for (const auto &span : spans) {
        if (!columns.empty() && span.first <= columns.back().second)
            columns.back().second = std::max(columns.back().second, span.second);
        else
            columns.push_back(span);
    }
    return columns;
}

int columnOf(const std::vector<std::pair<double, double>> &columns, const Piece &p) {
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (p.left >= columns[c].first - 0.01 && p.right <= columns[c].second + 0.01)
            return static_cast<int>(c);
    return -1;
}

// The table of rows [first, end), or false when they do not read as one.
bool tableOf(std::vector<Row> &rows, std::size_t first, std::size_t end, PageTable &table) {
    const auto columns = columnsOf(rows, first, end);
    if (columns.size() < kLeastColumns)
        return false;
    std::size_t wideRows = 0, pieces = 0, prose = 0;
    for (std::size_t i = first; i < end; ++i) {
        wideRows += rows[i].pieces.size() >= kLeastColumns ? 1 : 0;
        for (Piece &p : rows[i].pieces) {
            p.column = columnOf(columns, p);
            ++pieces;
            prose += p.words >= kProseWords ? 1 : 0;
        }
    }
    if (wideRows < kLeastRows || static_cast<double>(prose) > kMostProseShare * pieces)
        return false;

    // The closest step between rows is the pitch of wrapped lines.
    double step = 1e9;
    for (std::size_t i = first + 1; i < end; ++i)
        step = std::min(step, rows[i].base - rows[i - 1].base);

    // Table rows: a text row continues the one above when it steps down no more than a wrapped
    // line and each of its pieces goes on in a column the row above filled to its edge.
    std::vector<std::pair<std::size_t, std::size_t>> tableRows; // [first, end) text rows
    for (std::size_t i = first; i < end; ++i) {
        bool continues = false;
        if (i > first && rows[i].base - rows[i - 1].base <= kWrapStepShare * step &&
            rows[i].pieces.size() < rows[tableRows.back().first].pieces.size()) {
            continues = true;
            for (const Piece &p : rows[i].pieces) {
                bool filled = false;
                for (const Piece &above : rows[i - 1].pieces)
                    filled = filled ||
                             (above.column == p.column &&
                              above.right >=
                                  columns[static_cast<std::size_t>(p.column)].second - 2 * p.size);
                continues = continues && filled;
            }
        }
        if (continues)
            tableRows.back().second = i + 1;
        else
            tableRows.push_back({i, i + 1});
    }
    if (tableRows.size() < kLeastRows)
        return false;

    table = PageTable();
    table.columnEdges.push_back(columns.front().first - kOuterRoom);
    for (std::size_t c = 1; c < columns.size(); ++c)
        table.columnEdges.push_back((columns[c - 1].second + columns[c].first) / 2);
    table.columnEdges.push_back(columns.back().second + kOuterRoom);
    table.rowEdges.push_back(rows[first].top - kOuterRoom);
    for (std::size_t r = 1; r < tableRows.size(); ++r)
        table.rowEdges.push_back(
            (rows[tableRows[r].first - 1].bottom + rows[tableRows[r].first].top) / 2);
    table.rowEdges.push_back(rows[end - 1].bottom + kOuterRoom);
    for (std::size_t r = 0; r < tableRows.size(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            TableCell cell;
            cell.row = static_cast<int>(r);
            cell.column = static_cast<int>(c);
            table.cells.push_back(cell);
        }
    return true;
}

} // namespace

std::vector<PageTable> FindAlignedTables(const LineList &lines) {
    std::vector<PageTable> tables;
    std::vector<Row> rows = rowsOf(lines);
    std::size_t i = 0;
    while (i < rows.size()) {
        if (rows[i].pieces.size() < 2) {
            ++i;
            continue;
        }
        // The block: close rows on from here; rows of one piece may only wrap cells inside it.
        std::size_t end = i + 1, lastWide = i;
        while (end < rows.size() &&
               rows[end].base - rows[end - 1].base <= kMostRowGapEms * rows[end].size) {
            if (rows[end].pieces.size() >= 2)
                lastWide = end;
            else if (end - lastWide > 2)
                break;
            ++end;
        }
        end = lastWide + 1;
        PageTable table;
        if (end - i >= kLeastRows && tableOf(rows, i, end, table)) {
            tables.push_back(std::move(table));
            i = end;
        } else {
            ++i;
        }
    }
    return tables;
}

} // namespace quillmark
