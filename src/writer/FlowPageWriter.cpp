#include "writer/FlowPageWriter.h"

#include "text/Paragraphs.h"
#include "text/RunningText.h"
#include "text/TextUtil.h"
#include "writer/CMarkup.h"
#include "writer/FlowParagraphMarkup.h"
#include "writer/MarkupFragment.h"
#include "writer/ParagraphWriter.h"
#include "writer/TableWriter.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillmark {

namespace {

// The gap in lines that sets a page's last paragraphs apart from the text above them.
constexpr double kFootGapLines = 2.0;

// The w:pPr of an empty paragraph exactly `twips` high (at least one), its mark at a point's size.
void appendSpacerProperties(MarkupFragment &out, int twips) {
    out.Start("w:pPr").Open();
    AppendExactSpacing(out, 0, std::max(twips, 1));
    out.Start("w:rPr").Open();
    out.Start("w:sz").Attribute("w:val", "2").End();
    out.Close();
    out.Close();
}

// An empty paragraph of exactly `twips` height, holding a column break when asked: the mark that
// follows a break opens the next column as a line of its paragraph's height, which would lower
// all that column's text, so the break gets a paragraph one twip high.
void writeSpacer(CMarkup &xml, int twips, bool columnBreak = false) {
    MarkupFragment markup;
    markup.Start("w:p").Open();
    appendSpacerProperties(markup, twips);
    if (columnBreak) {
        markup.Start("w:r").Open();
        markup.Start("w:br").Attribute("w:type", "column").End();
        markup.Close();
    }
    markup.Close();
    xml.AddSubDoc(markup);
}

// Paragraphs and tables of a section in writing order: a column's items top to bottom, the
// columns left to right. `breaksAfter` column breaks end the item's column, one more for each
// empty column passed.
struct Placed {
    const FlowParagraph *paragraph = nullptr;
    const PageTable *table = nullptr;
    int column = 0;
    int breaksAfter = 0;
    double columnLeft = 0; // a table's: the left edge of the Word column it stands in
};

// Puts a table among the paragraphs of column `column`, above the first that starts below its
// top; the column's breaks move after it when it comes last.
void placeInColumn(std::vector<Placed> &placed, Placed table, int column) {
    table.column = column;
    std::size_t at = placed.size();
    std::size_t last = placed.size();
    for (std::size_t n = 0; n < placed.size(); ++n) {
        if (placed[n].column != column)
            continue;
        if (placed[n].paragraph && table.columnLeft == 0)
            table.columnLeft = placed[n].paragraph->lines.front()->front()->columnLeft;
        last = n;
        if (at == placed.size() && placed[n].paragraph &&
            placed[n].paragraph->lines.front()->front()->lineTop > table.table->Top())
            at = n;
    }
    if (at == placed.size() && last < placed.size()) {
        at = last + 1;
        table.breaksAfter = placed[last].breaksAfter;
        placed[last].breaksAfter = 0;
    }
    placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at), table);
}

bool singleColumn(const TextSection &section) {
    return section.columns.size() == 1 &&
           section.columns.front().front()->front()->columnCount <= 1;
}

double sectionTopOf(const TextSection &section) {
    double top = 1e9;
    for (const auto &column : section.columns)
        for (const LineGroup *line : column)
            top = std::min(top, line->front()->lineTop);
    return top;
}

// Where a table goes: at the end of the last section that starts above it, or at the start of
// the next one, when that section is a single column (sections never run past a table, so the
// table lies between them); else in a section of its own before section `section`.
struct TablePlace {
    std::size_t section = 0;
    enum Kind { AtEnd, AtStart, OwnSection, InColumn } kind = AtEnd;
    int column = 0; // InColumn: the section's column that holds it
};

// The Word column of a section of columns beside whose text a table stands: the one its middle
// lies in, or nearest to; -1 when the section's lines do not reach down to the table.
int columnOf(const TextSection &section, const PageTable &table) {
    if (section.columns.size() < 2)
        return -1;
    double top = 1e9, bottom = -1e9;
    for (const auto &column : section.columns)
        for (const LineGroup *line : column) {
            top = std::min(top, line->front()->lineTop);
            bottom = std::max(bottom, line->front()->lineBottom);
        }
    // A table may head its column, above the section's first line, by no more than its height.
    const double height = table.Bottom() - table.Top();
    if (table.Top() < top - height || table.Top() > bottom)
        return -1;
    const double middle = (table.Left() + table.Right()) / 2;
    int best = -1;
    double bestDistance = 1e9;
    for (std::size_t c = 0; c < section.columns.size(); ++c) {
        double left = 1e9, right = -1e9;
        for (const LineGroup *line : section.columns[c]) {
            const TextCharRecord &head = *line->front();
            left = std::min(left, head.x);
            right = std::max(right, head.x + head.lineWidth);
        }
        if (section.columns[c].empty())
            continue;
        const double distance = middle < left ? left - middle : middle > right ? middle - right : 0;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = WordColumnOf(section, c);
        }
    }
    return best;
}

TablePlace placeOf(const std::vector<TextSection> &sections, const PageTable &table) {
    if (table.besideText) {
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (const int column = columnOf(sections[i], table); column >= 0)
                return {i, TablePlace::InColumn, column};
    }
    std::size_t above = sections.size();
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sectionTopOf(sections[i]) < table.Top())
            above = i;
    const std::size_t next = above == sections.size() ? 0 : above + 1;
    if (above < sections.size() && singleColumn(sections[above]))
        return {above, TablePlace::AtEnd};
    if (next < sections.size() && singleColumn(sections[next]))
        return {next, TablePlace::AtStart};
    return {next, TablePlace::OwnSection};
}

} // namespace

namespace {

// A spacer paragraph `twips` high that holds the page's floating graphics, if not yet written.
void writeGraphicsSpacer(PageWriterState &state, CMarkup &xml, int twips,
                         const std::function<void(CMarkup &)> &floatingRuns) {
    MarkupFragment spacer;
    appendSpacerProperties(spacer, twips);
    xml.AddElement("w:p");
    xml.EnterElement();
    xml.AddSubDoc(spacer);
    if (state.graphicsPage != state.pageNumber) {
        floatingRuns(xml);
        state.graphicsPage = state.pageNumber;
    }
    xml.LeaveElement();
}

// Where the flowing text must end, in points from the page's top, or it runs onto a page of its
// own: above the page's foot, less the least room a footer takes, and above what is framed there.
double pageFoot(const PageWriterState &state, const PageLayout &layout) {
    const double footer =
        state.parts.footerId.empty() ? 0 : kLeastHeaderFooterTwips / kTwipsPerPoint;
    return std::min(layout.pageHeight - footer, state.footTop);
}

// Writes a table after a spacer paragraph that holds the gap above it (and, first on the page,
// the page's floating graphics); `bottom` moves to the table's foot. With a finite `foot` the
// table keeps the PDF's rows, cut to end above it.
void writeTable(PageWriterState &state, CMarkup &xml, const Placed &item, double columnLeft,
                double &bottom, double foot, const std::function<void(CMarkup &)> &floatingRuns) {
    const PageTable &table = *item.table;
    const int gapTwips = std::max(WholeTwips(TableBoxTop(table) - bottom), 1);
    writeGraphicsSpacer(state, xml, gapTwips, floatingRuns);
    // A table that touches the one above starts below the spacer, a little lower than the PDF's:
    // its first row takes that up.
    const double start = bottom + gapTwips / kTwipsPerPoint;
    const double lowered = std::clamp(start - TableBoxTop(table), 0.0, kMostTableLowering);
    MarkupFragment markup;
    const double height = AppendTable(markup, table, columnLeft, lowered, foot - start);
    xml.AddSubDoc(markup);
    // What follows keeps its place from the PDF's rows; rows that may grow count where the text
    // must end on the page.
    bottom = start + (std::isfinite(foot)
                          ? height
                          : std::min(height, TableBoxBottom(table) - TableBoxTop(table) - lowered));
    state.sectionBottom = std::max(state.sectionBottom, start + height);
}

// Where the page's foot begins: the last paragraphs of its last section that start in the
// bottom band of the page (where running text may stand), well below the text above them (a page
// footer, a source line under a figure). Set in the flow, they would move down with any line Word
// sets taller above them and fall onto a page of their own; framed at their place they keep the
// page count, and need no column breaks between them.
std::size_t footFrom(const std::vector<Placed> &placed, double pageHeight) {
    std::size_t from = placed.size();
    if (pageHeight <= 0)
        return from;
    const double band = pageHeight * (1 - kEdgeBandShare);
    while (from > 0) {
        const Placed &item = placed[from - 1];
        if (item.table || !item.paragraph)
            break;
        const FlowParagraph &p = *item.paragraph;
        const double baseline = LineBaseline(*p.lines.front()->front());
        if (baseline - p.pitch < band || p.columnWidth <= 0)
            break;
        --from;
    }
    if (from == placed.size() || from == 0)
        return from;
    // The first framed paragraph stands clear of the text above it.
    const Placed &above = placed[from - 1];
    const FlowParagraph &first = *placed[from].paragraph;
    if (above.paragraph && above.column == placed[from].column) {
        const double aboveLast = LineBaseline(*above.paragraph->lines.back()->front());
        const double gap = LineBaseline(*first.lines.front()->front()) - aboveLast;
        if (gap < kFootGapLines * std::max(first.pitch, above.paragraph->pitch))
            return placed.size();
    }
    return from;
}

} // namespace

bool FlowPageOverflows(const PageWriterState &state, const PageLayout &layout) {
    return layout.pageHeight > 0 && state.sectionBottom > pageFoot(state, layout);
}

void ComposeFlowPage(PageWriterState &state, int pageNumber, PageLayout &layout, CMarkup &xml,
                     const std::function<void(CMarkup &)> &graphicsRuns, bool framed) {
    state.pageNumber = pageNumber;
    const auto floatingRuns = FloatingRunsOf(layout, graphicsRuns);
    const double bodySize = BodyFontSize(layout.lines);
    const std::size_t sectionCount = layout.sections.size();
    std::vector<TablePlace> places;
    for (const PageTable &table : layout.tables)
        places.push_back(placeOf(layout.sections, table));
    // Word sections in writing order: a page section, or (index sectionCount + k) the tables
    // that stand in a section of their own before page section k.
    std::vector<std::size_t> blocks;
    for (std::size_t k = 0; k <= sectionCount; ++k) {
        if (std::any_of(places.begin(), places.end(), [k](const TablePlace &place) {
                return place.kind == TablePlace::OwnSection && place.section == k;
            }))
            blocks.push_back(sectionCount + 1 + k);
        if (k < sectionCount)
            blocks.push_back(k);
    }
    std::vector<std::vector<ColumnParagraphs>> built;
    for (const TextSection &section : layout.sections)
        built.push_back(BuildParagraphs(section, bodySize));
    // Framed, the page keeps its count whatever the reader does: its tables keep the PDF's rows
    // and end above its foot, and above the first frame that starts over them below their first
    // row (text beside the table starts in its first row), which the reader would move them
    // below.
    const double pageEnd = framed && layout.pageHeight > 0
                               ? pageFoot(state, layout)
                               : std::numeric_limits<double>::infinity();
    const auto tableFoot = [&](const PageTable &table) {
        double foot = pageEnd;
        if (!std::isfinite(foot))
            return foot;
        const double left = TableBoxLeft(table);
        const double right = left + (table.Right() - table.Left());
        for (const auto &columns : built)
            for (const ColumnParagraphs &column : columns)
                for (const FlowParagraph &p : column) {
                    const double top = FlowParagraphTop(p);
                    const double frameLeft = p.lines.front()->front()->columnLeft;
                    if (top > table.rowEdges[1] && frameLeft < right &&
                        frameLeft + p.columnWidth > left)
                        foot = std::min(foot, top);
                }
        return foot;
    };
    const int count = static_cast<int>(blocks.size());
    for (int b = 0; b < count; ++b) {
        const std::size_t block = blocks[static_cast<std::size_t>(b)];
        if (block > sectionCount) {
            double bottom = state.sectionTop;
            for (std::size_t t = 0; t < layout.tables.size(); ++t)
                if (places[t].kind == TablePlace::OwnSection &&
                    places[t].section == block - sectionCount - 1)
                    writeTable(state, xml, Placed{nullptr, &layout.tables[t], 0, 0}, 0, bottom,
                               tableFoot(layout.tables[t]), floatingRuns);
            SectionGeometry geometry;
            geometry.pageWidth = layout.pageWidth;
            geometry.pageHeight = layout.pageHeight;
            WritePageSectionBreak(state, xml, geometry, b, count);
            state.sectionTop = state.sectionBottom;
            continue;
        }
        const TextSection &section = layout.sections[block];
        const std::vector<ColumnParagraphs> &columns = built[block];
        const SectionGeometry geometry = SectionGeometryOf(section);
        std::vector<Placed> placed;
        // Every column after the first starts with a break, also when the line that headed it
        // went into the page's header or footer. An empty column takes its break too: the
        // continuous section break would balance the text before it into it.
        int leadingBreaks = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const ColumnParagraphs &column = columns[c];
            if (column.empty())
                continue;
            const int at = WordColumnOf(section, c);
            if (placed.empty())
                leadingBreaks = at;
            else
                placed.back().breaksAfter += at - placed.back().column;
            for (const FlowParagraph &paragraph : column)
                placed.push_back({&paragraph, nullptr, at, 0});
        }
        std::size_t startTables = 0;
        for (std::size_t t = 0; t < layout.tables.size(); ++t) {
            if (places[t].section != block || places[t].kind == TablePlace::OwnSection)
                continue;
            Placed item;
            item.table = &layout.tables[t];
            if (places[t].kind == TablePlace::InColumn) {
                placeInColumn(placed, item, places[t].column);
                continue;
            }
            if (places[t].kind == TablePlace::AtStart)
                placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(startTables++), item);
            else
                placed.push_back(item);
        }

        if (!placed.empty() && geometry.columnCount > 1)
            placed.back().breaksAfter +=
                std::max(geometry.columnCount - 1 - placed.back().column, 0);

        const std::size_t framedFrom = framed           ? 0
                                       : b == count - 1 ? footFrom(placed, layout.pageHeight)
                                                        : placed.size();
        for (int n = 0; n < leadingBreaks; ++n)
            writeSpacer(xml, 1, true);

        // Where the paragraph above ends, as LibreOffice sets exact lines, from the page's top.
        double bottom = state.sectionTop;
        int currentColumn = placed.empty() ? 0 : placed.front().column;
        for (std::size_t n = 0; n < placed.size(); ++n) {
            const Placed &item = placed[n];
            if (item.table) {
                if (item.column != currentColumn)
                    bottom = state.sectionTop;
                currentColumn = item.column;
                writeTable(state, xml, item, item.columnLeft, bottom, tableFoot(*item.table),
                           floatingRuns);
                for (int k = 0; k < item.breaksAfter; ++k)
                    writeSpacer(xml, 1, true);
                continue;
            }
            // A new Word column starts again at the section's top.
            const FlowParagraph &p = *item.paragraph;
            const TextCharRecord &head = *p.lines.front()->front();
            if (item.column != currentColumn)
                bottom = state.sectionTop;
            currentColumn = item.column;
            const int lineTwips = std::max(WholeTwips(p.pitch), 1);
            const double linePoints = lineTwips / kTwipsPerPoint;
            const double top = FlowParagraphTop(p);
            const ParagraphFit fit = FitFlowParagraph(p);
            MarkupFragment properties;
            if (n >= framedFrom) {
                // A frame would take the page's floating graphics for its own content and grow
                // round them, moving what flows beside it: they stand in the flow instead.
                if (state.graphicsPage != pageNumber) {
                    writeGraphicsSpacer(state, xml, 1, floatingRuns);
                    bottom += 1 / kTwipsPerPoint;
                }
                if (!framed)
                    state.footTop = std::min(state.footTop, top);
                // LibreOffice takes a frame that starts at or above the body's top into the
                // flow, where its height moves all that follows: it stands a twip below.
                const double bodyTop = (state.parts.topTwips + 1) / kTwipsPerPoint;
                const PageFrame frame{head.columnLeft, std::max(top, bodyTop), p.columnWidth};
                AppendFlowParagraphProperties(properties, p, fit, 0, lineTwips, &frame);
            } else {
                int beforeTwips = std::max(WholeTwips(top - bottom), 0);
                bottom +=
                    beforeTwips / kTwipsPerPoint + static_cast<double>(p.lines.size()) * linePoints;
                state.sectionBottom = std::max(state.sectionBottom, bottom);
                // LibreOffice repeats the spacing above a section's first paragraph at the top of
                // each of its columns: there the space takes a paragraph of its own.
                if (n == 0 && columns.size() > 1 && beforeTwips > 0) {
                    writeSpacer(xml, beforeTwips);
                    beforeTwips = 0;
                }
                AppendFlowParagraphProperties(properties, p, fit, beforeTwips, lineTwips);
            }
            MarkupFragment runs;
            AppendFlowParagraphRuns(runs, p, fit);

            xml.AddElement("w:p");
            xml.EnterElement();
            xml.AddSubDoc(properties);
            if (!runs.empty())
                xml.AddSubDoc(runs);
            if (state.graphicsPage != pageNumber) {
                floatingRuns(xml);
                state.graphicsPage = pageNumber;
            }
            xml.LeaveElement();
            for (int k = 0; n < framedFrom && k < item.breaksAfter; ++k)
                writeSpacer(xml, 1, true);
        }
        WritePageSectionBreak(state, xml, geometry, b, count);
        state.sectionTop = state.sectionBottom;
    }
    if (count > 0)
        return;
    WriteFloatingOnlyPage(state, pageNumber, layout, xml, floatingRuns);
}

} // namespace quillmark
