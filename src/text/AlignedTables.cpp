#include "text/AlignedTables.h"

#include "text/TextUtil.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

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
// Two columns side by side read as a table (names and their values) only over this many rows
// with both filled: fewer are as likely a few lines set with tabs.
constexpr std::size_t kLeastPairRows = 4;
// Lines that step down no more than this share of a block's closest rows run on with it.
constexpr double kRunOnStepShare = 1.05;
// Pieces of this many words or more are prose; a table has few of them.
constexpr std::size_t kProseWords = 6;
constexpr double kMostProseShare = 0.25;
// A wrapped line steps down at most this much more than the table's closest rows.
constexpr double kWrapStepShare = 1.3;
// A text row whose top lies this many font sizes above the bottom of the row before reaches into
// it; a block where this share of rows do so is no table.
constexpr double kInterleaveEms = 0.3;
constexpr double kMostInterleavedShare = 0.9;
// Pieces whose left edges are this close (points) start in one column.
constexpr double kSameStart = 1.5;
// Room around the text at a table's outer edges, in points.
constexpr double kOuterRoom = 2.0;

struct Piece {
    double left = 0, right = 0, top = 0, bottom = 0, base = 0, size = 0;
    std::size_t words = 0;
    bool label = false;  // a list's bullet or number
    bool field = false;  // ends in a colon: a name waiting for its value
    long number = -1;    // its value when it is a whole number
    bool leader = false; // holds a row of dots leading to a page number
    int column = -1;
};

bool endsWithColon(const std::string &text) {
    static const std::string wide = "\xEF\xBC\x9A"; // U+FF1A, the full-width colon
    return (!text.empty() && text.back() == ':') ||
           (text.size() >= wide.size() &&
            text.compare(text.size() - wide.size(), wide.size(), wide) == 0);
}

long wholeNumber(const std::string &text) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return -1;
    return std::stol(text);
}

// Whether the text is a list item's label: a bullet, or a number or letter with its brackets and
// stops ("3.", "(b)", "iv)", "2.1").
bool isLabel(const std::string &text) {
    std::size_t from = 0, to = text.size();
    if (from < to && text[from] == '(')
        ++from;
    while (to > from && (text[to - 1] == '.' || text[to - 1] == ')' || text[to - 1] == ':'))
        --to;
    const std::string core = text.substr(from, to - from);
    if (core.empty())
        return true;
    const bool ascii = std::all_of(core.begin(), core.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // One symbol: a bullet from the punctuation, arrows, shapes and dingbats, or a symbol
        // font's private characters.
        char32_t c = 0;
        if (DecodeUtf8(core, 0, c) != core.size())
            return false;
        return c == 0xB7 || (c >= 0x2000 && c < 0x2C00) || (c >= 0xE000 && c < 0xF900);
    }
    if (std::all_of(core.begin(), core.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }))
        return true;
    if (core.size() == 1)
        return std::isalpha(static_cast<unsigned char>(core[0])) ||
               !std::isalnum(static_cast<unsigned char>(core[0]));
    return core.size() <= 4 && core.find_first_not_of("ivxlcIVXLC") == std::string::npos;
}

struct Row {
    double base = 0, top = 0, bottom = 0, size = 0;
    std::vector<Piece> pieces; // left to right
};

void addPieces(const LineGroup &line, std::vector<Piece> &out) {
    Piece piece;
    std::string text;
    bool open = false, inWord = false;
    const TextCharRecord *last = nullptr;
    const auto close = [&] {
        piece.label = isLabel(text);
        piece.field = endsWithColon(text);
        piece.number = wholeNumber(text);
        piece.leader = text.find("....") != std::string::npos ||
                       text.find("\xE2\x80\xA6\xE2\x80\xA6") != std::string::npos; // two U+2026
        out.push_back(piece);
        text.clear();
        open = false;
    };
    for (const TextCharRecord *r : line) {
        if (IsBlankText(r->text)) {
            inWord = false;
            continue;
        }
        const double size = std::max(r->fontSize, 1.0);
        if (open && last && r->x - (last->x + last->width) > kPieceGapEms * size)
            close();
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
        text += r->text;
        last = r;
    }
    if (open)
        close();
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
                merged.back().label = false;
                merged.back().field = p.field;
                merged.back().number = -1;
                merged.back().leader = merged.back().leader || p.leader;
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

// Whether rows [first, end), their pieces placed in two columns, pair names with their values:
// enough rows fill both columns with one piece each, few leave the value out, the names are no
// list's bullets or numbers, the values no form's further field names ("Phone:") nor a contents
// list's page numbers or dotted leaders, and the names do not run on below as a column of text
// lines.
bool namesAndValues(const std::vector<Row> &rows, std::size_t first, std::size_t end,
                    const std::vector<std::pair<double, double>> &columns) {
    std::size_t both = 0, nameOnly = 0, names = 0, labels = 0, values = 0, fields = 0;
    bool pageNumbers = true, leaders = false;
    long lastNumber = -1;
    double step = 1e9;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first)
            step = std::min(step, rows[i].base - rows[i - 1].base);
        std::size_t count[2] = {0, 0};
        for (const Piece &p : rows[i].pieces) {
            if (p.column < 0)
                return false;
            ++count[p.column];
            if (p.column == 0) {
                ++names;
                labels += p.label ? 1 : 0;
            } else {
                ++values;
                fields += p.field ? 1 : 0;
                pageNumbers = pageNumbers && p.number >= 0 && p.number >= lastNumber;
                leaders = leaders || p.leader;
                lastNumber = p.number;
            }
        }
        // Several pieces in one column are words spread by justified prose, not a cell.
        if (count[0] > 1 || count[1] > 1)
            return false;
        both += count[0] && count[1] ? 1 : 0;
        nameOnly += count[0] && !count[1] ? 1 : 0;
    }
    std::size_t runOn = 0;
    for (std::size_t i = end; i < rows.size() && runOn < kLeastPairRows; ++i, ++runOn) {
        const Row &row = rows[i];
        if (row.pieces.size() != 1 || row.pieces[0].left < columns[0].first - 1 ||
            row.pieces[0].right >= columns[1].first ||
            row.base - rows[i - 1].base > kRunOnStepShare * step)
            break;
    }
    return both >= kLeastPairRows && 2 * nameOnly <= both && 2 * labels < names &&
           2 * fields < values && !pageNumbers && !leaders && runOn < kLeastPairRows;
}

// The table of rows [first, end), or false when they do not read as one.
bool tableOf(std::vector<Row> &rows, std::size_t first, std::size_t end, PageTable &table) {
    const auto columns = columnsOf(rows, first, end);
    const bool pair = columns.size() == 2;
    if (columns.size() < 2)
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
    if ((!pair && wideRows < kLeastRows) || static_cast<double>(prose) > kMostProseShare * pieces)
        return false;
    if (pair && !namesAndValues(rows, first, end, columns))
        return false;

    // The closest step between rows is the pitch of wrapped lines.
    double step = 1e9;
    for (std::size_t i = first + 1; i < end; ++i)
        step = std::min(step, rows[i].base - rows[i - 1].base);

    // Table rows: a text row continues the one above when it steps down no more than a wrapped
    // line and each of its pieces goes on in a column the row above filled to its edge, or,
    // beside names, when it holds a value alone.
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
        // A value without a name goes on with the value above: its lines are one cell.
        if (pair && i > first && rows[i].pieces.front().column == 1)
            continues = true;
        if (continues)
            tableRows.back().second = i + 1;
        else
            tableRows.push_back({i, i + 1});
    }
    if (tableRows.size() < kLeastRows)
        return false;
    // Text rows that nearly all reach up into the row above are columns of lines set each at
    // its own pitch (a list in newspaper columns), not rows of cells.
    std::size_t interleaved = 0;
    for (std::size_t i = first + 1; i < end; ++i)
        interleaved += rows[i].top < rows[i - 1].bottom - kInterleaveEms * rows[i].size ? 1 : 0;
    if (static_cast<double>(interleaved) >=
        kMostInterleavedShare * static_cast<double>(end - first - 1))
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

// Whether row `at` holds one piece that starts where a piece after the first of a row in
// [first, at) does.
bool inLaterColumn(const std::vector<Row> &rows, std::size_t first, std::size_t at) {
    if (rows[at].pieces.size() != 1)
        return false;
    const double left = rows[at].pieces.front().left;
    for (std::size_t i = first; i < at; ++i)
        for (std::size_t k = 1; k < rows[i].pieces.size(); ++k)
            if (std::fabs(rows[i].pieces[k].left - left) <= kSameStart)
                return true;
    return false;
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
        // A longer block of names and values also takes in rows of one piece that start where
        // the values do (a value of several lines leaves the name's cell empty beside them).
        const auto blockEnd = [&rows, i](bool laterColumns) {
            std::size_t end = i + 1, lastWide = i;
            while (end < rows.size() &&
                   rows[end].base - rows[end - 1].base <= kMostRowGapEms * rows[end].size) {
                if (rows[end].pieces.size() >= 2 || (laterColumns && inLaterColumn(rows, i, end)))
                    lastWide = end;
                else if (end - lastWide > 2)
                    break;
                ++end;
            }
            return lastWide + 1;
        };
        const std::size_t plain = blockEnd(false), longer = blockEnd(true);
        PageTable table;
        std::size_t end = longer;
        bool found =
            longer > plain && tableOf(rows, i, longer, table) && table.columnEdges.size() == 3;
        if (!found) {
            end = plain;
            found = end - i >= kLeastRows && tableOf(rows, i, end, table);
        }
        if (found) {
            tables.push_back(std::move(table));
            i = end;
        } else {
            ++i;
        }
    }
    return tables;
}

} // namespace quillmark
