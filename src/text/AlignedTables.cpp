#include "text/AlignedTables.h"

#include "text/ListLabels.h"
#include "text/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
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
// Least rows of two pieces or more, and least table rows, of aligned text between rules across.
constexpr std::size_t kLeastFramedRows = 2;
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
// A table cut short of the paragraph below it fills at least this share of its rows' cells.
constexpr double kLeastFilledShare = 0.6;
// A word space, in font sizes.
constexpr double kSpaceEms = 0.25;
// A text row whose top lies this many font sizes above the bottom of the row before reaches into
// it; a block where this share of rows do so is no table.
constexpr double kInterleaveEms = 0.3;
constexpr double kMostInterleavedShare = 0.9;
// Pieces whose left edges are this close (points) start in one column.
constexpr double kSameStart = 1.5;
// A rule across this share of a block's columns at least parts the text rows above and below.
constexpr double kPartingShare = 0.6;
// Room around the text at a table's outer edges, in points.
constexpr double kOuterRoom = 2.0;
// Text of a table between rules starts at most this many font sizes below its top rule and ends
// as far above its bottom one; a rule further than this share of a font size below a text row's
// top runs through its letters.
constexpr double kMostRuleRoomEms = 2.5;
constexpr double kThroughTextEms = 0.2;

struct Piece {
    double left = 0, right = 0, top = 0, bottom = 0, base = 0, size = 0;
    std::size_t words = 0;
    bool label = false;  // a list's bullet or number
    bool field = false;  // ends in a colon: a name waiting for its value
    long number = -1;    // its value when it is a whole number
    bool leader = false; // holds a row of dots leading to a page number
    bool figure = false; // a number ending in a digit ("10.125"), not a list's "3."
    std::string text;
    double firstWordRight = 0;
    bool startsLower = false; // begins with a small letter: a sentence going on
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
        piece.label = IsListLabel(text);
        piece.field = endsWithColon(text);
        piece.number = wholeNumber(text);
        piece.figure = !text.empty() && std::isdigit(static_cast<unsigned char>(text.back())) &&
                       text.find_first_not_of("0123456789.,") == std::string::npos;
        if (piece.words <= 1)
            piece.firstWordRight = piece.right;
        const std::size_t letter = text.find_first_not_of("([{'\"");
        piece.startsLower =
            letter != std::string::npos && std::islower(static_cast<unsigned char>(text[letter]));
        piece.text = text;
        piece.leader = text.find("....") != std::string::npos ||
                       text.find("\xE2\x80\xA6\xE2\x80\xA6") != std::string::npos; // two U+2026
        out.push_back(piece);
        text.clear();
        open = false;
    };
    for (const TextCharRecord *r : line) {
        // Turned text that joined the line (a heading set upward) stands on no row.
        if (IsBlankText(r->text) || !IsUpright(*r)) {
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
        if (!inWord || (last && r->x - (last->x + last->width) > 0.2 * size)) {
            if (++piece.words == 2)
                piece.firstWordRight = piece.right;
        }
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
                merged.back().figure = false;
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
    // One mark repeated down the lines (a comment's slashes, a sign of one's own) names nothing.
    std::map<std::string, std::size_t> nameCounts;
    std::size_t mostAlike = 0;
    for (std::size_t i = first; i < end; ++i)
        for (const Piece &p : rows[i].pieces)
            if (p.column == 0)
                mostAlike = std::max(mostAlike, ++nameCounts[p.text]);
    return both >= kLeastPairRows && 2 * nameOnly <= both && 2 * labels < names &&
           2 * fields < values && !pageNumbers && !leaders && runOn < kLeastPairRows &&
           2 * mostAlike <= names;
}

// The rule across the table that lies between text rows `above` and `below`, or NaN.
double ruleBetween(const std::vector<double> &rules, const Row &above, const Row &below) {
    for (double y : rules)
        if (y > above.base && y < below.base)
            return y;
    return std::nan("");
}

// Whether one of the rules runs between text rows `above` and `below` across most of the columns
// and across a gap between pieces of the row above (an underline stays under its own words).
bool acrossBetween(const std::vector<const PageRule *> &parting,
                   const std::vector<std::pair<double, double>> &columns, const Row &above,
                   const Row &below) {
    const double left = columns.front().first, right = columns.back().second;
    return std::any_of(parting.begin(), parting.end(), [&](const PageRule *r) {
        bool crossesGap = false;
        for (std::size_t k = 1; k < above.pieces.size(); ++k)
            crossesGap =
                crossesGap || (r->from < above.pieces[k - 1].right && r->to > above.pieces[k].left);
        return crossesGap && r->position > above.base && r->position < below.base &&
               std::min(r->to, right) - std::max(r->from, left) >= kPartingShare * (right - left);
    });
}

// The table of rows [first, end), or false when they do not read as one. Between `rules` across
// it (ascending, its top and bottom first and last), two rows of text in two columns make a
// table, each rule starts a table row, and the outer rules are its top and bottom.
bool tableOf(std::vector<Row> &rows, std::size_t first, std::size_t end, PageTable &table,
             const std::vector<double> &rules = {},
             const std::vector<const PageRule *> &parting = {}) {
    const bool framed = !rules.empty();
    const auto columns = columnsOf(rows, first, end);
    const bool pair = columns.size() == 2;
    if (columns.size() < 2)
        return false;
    std::size_t wideRows = 0, pieces = 0, prose = 0, names = 0, labels = 0;
    for (std::size_t i = first; i < end; ++i) {
        wideRows += rows[i].pieces.size() >= (framed ? 2 : kLeastColumns) ? 1 : 0;
        int lastColumn = -1;
        for (Piece &p : rows[i].pieces) {
            p.column = columnOf(columns, p);
            // Between rules, two pieces of a row in one column are columns that a head over
            // them joined: the text shows no grid of its own.
            if (framed && p.column == lastColumn)
                return false;
            lastColumn = p.column;
            ++pieces;
            prose += p.words >= kProseWords ? 1 : 0;
            names += p.column == 0 ? 1 : 0;
            labels += p.column == 0 && p.label && !p.figure ? 1 : 0;
        }
    }
    if (((!pair || framed) && wideRows < (framed ? kLeastFramedRows : kLeastRows)) ||
        static_cast<double>(prose) > kMostProseShare * pieces)
        return false;
    // Between rules, a list's bullets or numbers beside its items are still no table.
    if (pair && (framed ? 2 * labels >= names : !namesAndValues(rows, first, end, columns)))
        return false;

    // The closest step between rows is the pitch of wrapped lines. Where every row of several
    // pieces stands further down than that, a line at that pitch is no row of its own.
    double step = 1e9, rowStep = 1e9;
    for (std::size_t i = first + 1; i < end; ++i) {
        step = std::min(step, rows[i].base - rows[i - 1].base);
        if (rows[i].pieces.size() >= 2)
            rowStep = std::min(rowStep, rows[i].base - rows[i - 1].base);
    }
    const bool spacedRows = rowStep < 1e9 && rowStep > kWrapStepShare * step;

    // Table rows: a text row continues the one above when it steps down no more than a wrapped
    // line and each of its pieces goes on in a column the row above filled: in rows set apart,
    // any such column; else one filled to its edge, or one where a sentence goes on whose first
    // word would not have fitted on the line above. Beside names, a value alone goes on too.
    std::vector<std::pair<std::size_t, std::size_t>> tableRows; // [first, end) text rows
    for (std::size_t i = first; i < end; ++i) {
        bool continues = false;
        if (i > first && rows[i].base - rows[i - 1].base <= kWrapStepShare * step &&
            rows[i].pieces.size() < rows[tableRows.back().first].pieces.size()) {
            continues = true;
            for (const Piece &p : rows[i].pieces) {
                bool filled = false;
                const double edge = columns[static_cast<std::size_t>(p.column)].second;
                const double wordWidth = p.firstWordRight - p.left;
                for (const Piece &above : rows[i - 1].pieces)
                    filled =
                        filled ||
                        (above.column == p.column &&
                         (spacedRows || above.right >= edge - 2 * p.size ||
                          (p.startsLower && above.right + kSpaceEms * p.size + wordWidth > edge)));
                continues = continues && filled;
            }
        }
        // A value without a name goes on with the value above: its lines are one cell.
        if (pair && i > first && rows[i].pieces.front().column == 1)
            continues = true;
        // Text rows that reach into each other in other columns are one table row: a cell's
        // lines set beside a single line centred on them.
        if (i > first && rows[i].top < rows[i - 1].bottom - kInterleaveEms * rows[i].size &&
            std::none_of(rows[i].pieces.begin(), rows[i].pieces.end(), [&](const Piece &p) {
                return std::any_of(rows[i - 1].pieces.begin(), rows[i - 1].pieces.end(),
                                   [&p](const Piece &q) { return q.column == p.column; });
            }))
            continues = true;
        // A rule between two text rows parts them, as does one drawn across the columns under a
        // head.
        if (i > first && (!std::isnan(ruleBetween(rules, rows[i - 1], rows[i])) ||
                          acrossBetween(parting, columns, rows[i - 1], rows[i])))
            continues = false;
        if (continues)
            tableRows.back().second = i + 1;
        else
            tableRows.push_back({i, i + 1});
    }
    if (tableRows.size() < (framed ? kLeastFramedRows : kLeastRows))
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
    table.rowEdges.push_back(framed ? rules.front() : rows[first].top - kOuterRoom);
    for (std::size_t r = 1; r < tableRows.size(); ++r) {
        const Row &above = rows[tableRows[r].first - 1], &below = rows[tableRows[r].first];
        const double rule = ruleBetween(rules, above, below);
        table.rowEdges.push_back(std::isnan(rule) ? (above.bottom + below.top) / 2 : rule);
    }
    table.rowEdges.push_back(framed ? rules.back() : rows[end - 1].bottom + kOuterRoom);
    for (std::size_t r = 0; r < tableRows.size(); ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            TableCell cell;
            cell.row = static_cast<int>(r);
            cell.column = static_cast<int>(c);
            table.cells.push_back(cell);
        }
    return true;
}

// The share of the cells of rows [first, end), `columns` wide, that their pieces fill.
double filledShare(const std::vector<Row> &rows, std::size_t first, std::size_t end,
                   std::size_t columns) {
    std::size_t filled = 0;
    for (std::size_t i = first; i < end; ++i) {
        int last = -1;
        for (const Piece &p : rows[i].pieces) {
            filled += p.column != last ? 1 : 0;
            last = p.column;
        }
    }
    return static_cast<double>(filled) / static_cast<double>((end - first) * columns);
}

// Whether row `at` has text in a column that no row in [first, at) has text in; the pieces'
// columns as the last table made of the rows set them.
bool ownsColumn(const std::vector<Row> &rows, std::size_t first, std::size_t at) {
    for (const Piece &p : rows[at].pieces) {
        bool shared = false;
        for (std::size_t i = first; i < at && !shared; ++i)
            for (const Piece &q : rows[i].pieces)
                shared = shared || q.column == p.column;
        if (!shared)
            return true;
    }
    return false;
}

// The end of the rows from `first` on, up to `end`, before the first that leaves fewer columns
// than the first rows show (a line across their gaps); `end` when none does.
std::size_t columnsKeptTo(const std::vector<Row> &rows, std::size_t first, std::size_t end) {
    const std::size_t start = std::min(first + kLeastRows, end);
    const std::size_t shown = columnsOf(rows, first, start).size();
    if (shown < 2)
        return end;
    for (std::size_t k = start + 1; k <= end; ++k)
        if (columnsOf(rows, first, k).size() < shown)
            return k - 1;
    return end;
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

std::vector<PageTable> FindAlignedTables(const LineList &lines,
                                         const std::vector<const PageRule *> &parting) {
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
        bool found = longer > plain && tableOf(rows, i, longer, table, {}, parting) &&
                     table.columnEdges.size() == 3;
        if (!found) {
            end = plain;
            found = end - i >= kLeastRows && tableOf(rows, i, end, table, {}, parting);
        }
        // A paragraph right below the table may run on in the block and spread over its
        // columns: the table ends before it, where its rows fill most of their columns.
        if (!found) {
            end = columnsKeptTo(rows, i, plain);
            found = end < plain && end - i >= kLeastRows && rows[end].pieces.size() == 1 &&
                    rows[end].pieces.front().words >= kProseWords &&
                    tableOf(rows, i, end, table, {}, parting) &&
                    filledShare(rows, i, end, table.columnEdges.size() - 1) >= kLeastFilledShare;
        }
        // A last row with text in a column that no other row fills (a page's number and title
        // under the table, lining up with its columns only by chance) is no row of it.
        if (found && end - i > kLeastRows && ownsColumn(rows, i, end - 1)) {
            PageTable shorter;
            if (tableOf(rows, i, end - 1, shorter, {}, parting)) {
                table = std::move(shorter);
                --end;
            }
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

bool FindAlignedTableBetweenRules(const LineList &lines, const std::vector<double> &rules,
                                  double left, double right, PageTable &table) {
    std::vector<Row> rows = rowsOf(lines);
    if (rules.size() < 2)
        return false;
    // Rows above the top rule that may head the columns.
    const auto firstInside = std::find_if(
        rows.begin(), rows.end(), [&rules](const Row &row) { return row.base > rules.front(); });
    const std::size_t first = static_cast<std::size_t>(firstInside - rows.begin());
    if (first == rows.size())
        return false;
    // Text close under the top rule and over the bottom one, none reaching up through a rule, and
    // some between each two rules: the rules frame rows of text, not a page's parts.
    if (rows[first].top - rules.front() > kMostRuleRoomEms * rows[first].size ||
        rules.back() - rows.back().bottom > kMostRuleRoomEms * rows.back().size)
        return false;
    for (std::size_t k = 0; k + 1 < rules.size(); ++k) {
        const bool filled = std::any_of(rows.begin(), rows.end(), [&](const Row &row) {
            return row.base > rules[k] && row.base < rules[k + 1];
        });
        if (!filled)
            return false;
    }
    for (std::size_t i = first; i < rows.size(); ++i)
        for (double y : rules)
            if (y > rows[i].top + kThroughTextEms * rows[i].size && y < rows[i].base)
                return false;
    if (!tableOf(rows, first, rows.size(), table, rules))
        return false;
    table.columnEdges.front() = std::min(table.columnEdges.front(), left);
    table.columnEdges.back() = std::max(table.columnEdges.back(), right);

    // Heads set over the columns just above the top rule, several pieces to a row and no prose,
    // are the table's first rows.
    std::size_t heads = 0;
    double below = rules.front();
    while (heads < first && heads < static_cast<std::size_t>(kMostHeadRows)) {
        const Row &row = rows[first - heads - 1];
        const bool prose = std::any_of(row.pieces.begin(), row.pieces.end(),
                                       [](const Piece &p) { return p.words >= kProseWords; });
        if (row.pieces.size() < 2 || prose || below - row.bottom > kMostRuleRoomEms * row.size ||
            row.bottom > rules.front())
            break;
        below = row.top;
        ++heads;
    }
    if (heads == 0)
        return true;
    std::vector<double> edges;
    for (std::size_t k = first - heads; k < first; ++k)
        edges.push_back(k == first - heads ? rows[k].top - kOuterRoom
                                           : (rows[k - 1].bottom + rows[k].top) / 2);
    table.rowEdges.insert(table.rowEdges.begin(), edges.begin(), edges.end());
    for (TableCell &cell : table.cells)
        cell.row += static_cast<int>(heads);
    // A head over several columns spans them.
    const std::size_t columns = table.columnEdges.size() - 1;
    const auto columnAt = [&table, columns](double x) {
        const auto it =
            std::upper_bound(table.columnEdges.begin() + 1, table.columnEdges.end() - 1, x);
        return std::min(static_cast<std::size_t>(it - table.columnEdges.begin() - 1), columns - 1);
    };
    for (std::size_t r = 0; r < heads; ++r) {
        std::vector<bool> joined(columns, false); // column c runs on into c + 1
        for (const Piece &p : rows[first - heads + r].pieces)
            for (std::size_t c = columnAt(p.left); c < columnAt(p.right); ++c)
                joined[c] = true;
        for (std::size_t c = 0; c < columns;) {
            std::size_t end = c + 1;
            while (joined[end - 1])
                ++end;
            TableCell cell;
            cell.row = static_cast<int>(r);
            cell.column = static_cast<int>(c);
            cell.columnSpan = static_cast<int>(end - c);
            table.cells.push_back(cell);
            c = end;
        }
    }
    return true;
}

} // namespace quillmark
