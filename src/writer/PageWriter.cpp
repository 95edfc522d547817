#include "writer/PageWriter.h"

#include "engine/ConverterSession.h"
#include "graphics/DecorationRules.h"
#include "graphics/ImageOutputDev.h"
#include "graphics/ImagePostProcessing.h"
#include "graphics/PictureWriter.h"
#include "graphics/RulePieces.h"
#include "graphics/TableRules.h"
#include "graphics/TextHighlights.h"
#include "text/AccentMarks.h"
#include "text/DuplicateText.h"
#include "text/FigureText.h"
#include "text/LineAssembly.h"
#include "text/NoBreakSpaces.h"
#include "text/OneRowSections.h"
#include "text/OverlappingLines.h"
#include "text/Sections.h"
#include "text/TableDetection.h"
#include "text/TablesBesideText.h"
#include "text/TextOutputDev.h"
#include "text/TextUtil.h"
#include "writer/CMarkup.h"
#include "writer/DocumentPart.h"
#include "writer/FlowPageWriter.h"
#include "writer/FontTablePart.h"
#include "writer/GlyphAdvances.h"
#include "writer/HeaderFooterParts.h"
#include "writer/LineAnalysis.h"
#include "writer/ParagraphWriter.h"
#include "writer/RunAdvances.h"
#include "writer/TextBoxWriter.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmark {

namespace {

// A line reaching over the one above keeps at least this share of its own height.
constexpr double kMinHeightShare = 0.5;
// Share of its width by which a line may run on past the page's right edge.
constexpr double kRunOnShare = 0.1;
// Share of the page's height above its foot that the flowing lines leave free: a reader that
// sets the text taller than the PDF (a wider stand-in that wraps lines, rows that grow) pushes
// the page's last line into it rather than onto a page of its own.
constexpr double kFootReserveShare = 1.0 / 16;
// A line in that reserve is set apart from the text above it by a gap of this many font sizes.
constexpr double kFootGapLines = 2.0;

} // namespace

const XmlNamespace kDocumentNamespaces[10] = {
    {"xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"xmlns:v", "urn:schemas-microsoft-com:vml"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
    {"xmlns:w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
};

int StartDocument(CConverterSession &session) {
    return session.Document().Start(session.PackageFolder() / "word" / "document.xml") ? 0 : -1;
}

namespace {

// A page's text is a scan's recognised text where at least this share of its characters are
// invisible (a few drawn ones, such as a form's printed numbers, may lie among them).
constexpr double kRecognisedTextShare = 0.9;

// Whether nearly all of the page's text is invisible.
bool mostlyInvisibleText(const CharacterList &records) {
    std::size_t invisible = 0, visible = 0;
    for (const auto &r : records)
        if (!IsBlankText(r->text))
            ++(r->invisible ? invisible : visible);
    return invisible > 0 && static_cast<double>(invisible) >=
                                kRecognisedTextShare * static_cast<double>(invisible + visible);
}

// The parts a section break names; page numbering starts over in the first section of a page only.
SectionParts takeParts(PageWriterState &state) {
    SectionParts parts = state.parts;
    state.parts.pageNumberStart = -1;
    return parts;
}

} // namespace

void WritePageSectionBreak(PageWriterState &state, CMarkup &xml, const SectionGeometry &geometry,
                           int index, int count) {
    const SectionParts parts = takeParts(state);
    if (state.lastPage && index == count - 1) {
        WriteSectionBreak(xml, geometry,
                          count == 1 ? SectionBreak::BodyLevel : SectionBreak::BodyLevelContinuous,
                          parts);
        state.closedBody = true;
    } else if (state.breakPage == state.pageNumber) {
        WriteSectionBreak(xml, geometry, SectionBreak::ContinuousParagraph, parts);
    } else {
        WriteSectionBreak(xml, geometry, SectionBreak::NewPageParagraph, parts);
        state.breakPage = state.pageNumber;
    }
}

namespace {

// A table with lines of text beside it, level with it and clear of it on the left or right,
// stands in a column of a page of columns: the text beside it flows on past it.
constexpr int kLinesBesideATable = 2;

// Whether the line headed by `head` stands level with the table and clear of it on the left or
// right.
bool levelBeside(const TextCharRecord &head, const PageTable &table) {
    const double overlap =
        std::min(head.lineBottom, table.Bottom()) - std::max(head.lineTop, table.Top());
    return overlap >= 0.5 * (head.lineBottom - head.lineTop) &&
           (head.x + head.lineWidth < table.Left() || head.x > table.Right());
}

bool besideText(const PageTable &table, const LineList &lines) {
    const auto beside = std::count_if(lines.begin(), lines.end(), [&table](const LineGroup &line) {
        return levelBeside(*line.front(), table);
    });
    return beside >= kLinesBesideATable;
}

// Whether the lines beside the table, level with it, were found to stand in a layout of columns.
bool besideInColumns(const LineList &lines, const PageTable &table) {
    int columns = 1; // of the section the lines so far belong to, which its first line tells
    for (const LineGroup &line : lines) {
        const TextCharRecord &head = *line.front();
        if (head.sectFlag)
            columns = head.columnCount;
        if (levelBeside(head, table))
            return columns >= 2;
    }
    return true;
}

// Finds the column regions of `lines`. Where the text beside a table then reads as one column
// with what stands above (the table's column has no line level with it), they are found again as
// if each such table were a line of text as wide and high as it.
void detectColumnsWithTables(LineList &lines, const std::vector<PageTable> &tables) {
    detectColumnRegions(lines);
    std::vector<std::unique_ptr<TextCharRecord>> standIns;
    LineList withTables = lines;
    for (const PageTable &table : tables) {
        if (!table.besideText || lines.empty() || table.Bottom() < lines.front().front()->lineTop ||
            table.Top() > lines.back().front()->lineBottom || besideInColumns(lines, table))
            continue;
        auto standIn = std::make_unique<TextCharRecord>();
        standIn->text = "\u00A0";
        standIn->x = table.Left();
        standIn->lineWidth = table.Right() - table.Left();
        standIn->top = standIn->lineTop = table.Top();
        standIn->yMax = standIn->lineBottom = standIn->base = table.Bottom();
        const auto at = std::find_if(withTables.begin(), withTables.end(), [&](const LineGroup &l) {
            return l.front()->lineTop > table.Top();
        });
        withTables.insert(at, LineGroup{standIn.get()});
        standIns.push_back(std::move(standIn));
    }
    if (standIns.empty())
        return;
    const TextCharRecord fresh;
    for (LineGroup &line : lines) {
        TextCharRecord &head = *line.front();
        head.sectFlag = fresh.sectFlag;
        head.columnCount = fresh.columnCount;
        head.regions = fresh.regions;
    }
    detectColumnRegions(withTables);
    // A section a stand-in opened opens at the next line of text.
    const auto isStandIn = [&standIns](const TextCharRecord &head) {
        return std::any_of(standIns.begin(), standIns.end(),
                           [&head](const auto &s) { return s.get() == &head; });
    };
    for (std::size_t k = 0; k < withTables.size(); ++k) {
        TextCharRecord &head = *withTables[k].front();
        if (!isStandIn(head) || !head.sectFlag)
            continue;
        for (std::size_t n = k + 1; n < withTables.size(); ++n) {
            TextCharRecord &next = *withTables[n].front();
            if (isStandIn(next))
                continue;
            if (!next.sectFlag) {
                next.sectFlag = 1;
                next.columnCount = head.columnCount;
                next.regions = head.regions;
            }
            break;
        }
    }
}

// Columns are found in each band of lines between two tables on its own, and each band starts a
// section: no section runs past a table across the page, which then stands between sections. A
// table in a column stays in its section's flow.
void DetectColumnsBetweenTables(LineList &lines, std::vector<PageTable> &tables) {
    std::vector<const PageTable *> across;
    for (PageTable &table : tables) {
        table.besideText = besideText(table, lines);
        if (!table.besideText)
            across.push_back(&table);
    }
    std::size_t first = 0;
    while (first < lines.size()) {
        const double top = lines[first].front()->lineTop;
        std::size_t end = first + 1;
        const auto tablesAbove = [&across](double y) {
            return std::count_if(across.begin(), across.end(),
                                 [y](const PageTable *t) { return t->Top() < y; });
        };
        const auto band = tablesAbove(top);
        while (end < lines.size() && tablesAbove(lines[end].front()->lineTop) == band)
            ++end;
        LineList part(lines.begin() + static_cast<std::ptrdiff_t>(first),
                      lines.begin() + static_cast<std::ptrdiff_t>(end));
        detectColumnsWithTables(part, tables);
        if (first > 0)
            lines[first].front()->sectFlag = 1;
        first = end;
    }
}

// Adds the lines of the table's cells, and of the tables inside them, to `held`.
void addCellLines(const PageTable &table, LineList &held) {
    for (const TableCell &cell : table.cells) {
        held.insert(held.end(), cell.lines.begin(), cell.lines.end());
        for (const PageTable &inner : cell.tables)
            addCellLines(inner, held);
    }
}

// The turned characters that a table took out of the lines, set in boxes like the others.
std::vector<RotatedLine> turnedOutOfTables(CharacterList &records, const PageLayout &layout) {
    LineList held = layout.lines;
    for (const PageTable &table : layout.tables)
        addCellLines(table, held);
    for (const RotatedLine &boxed : layout.boxed)
        held.emplace_back(boxed.records.begin(), boxed.records.end());
    return CollectRotatedLines(records, held);
}

void analyseCellGaps(PageTable &table, CharacterList &records) {
    for (TableCell &cell : table.cells) {
        AnalyseGaps(cell.lines, records);
        for (PageTable &inner : cell.tables)
            analyseCellGaps(inner, records);
    }
}

} // namespace

PageLayout AnalysePage(CharacterList &records, bool fitRuns, const PageRules *tableRules,
                       const std::vector<FigureArea> &figures,
                       const std::function<bool(const LineGroup &)> &running) {
    PageLayout layout;
    // Text the reader lays out itself breaks its lines at the word spaces.
    if (!fitRuns)
        ReadNoBreakSpacesAsWordSpaces(records);
    RemoveDuplicateCharacters(records);
    JoinAccentsToLetters(records);
    layout.lines = buildPageLines(records);
    layout.boxed = CollectRotatedLines(records, layout.lines);
    if (!records.empty()) {
        layout.pageWidth = records.front()->pageWidth;
        layout.pageHeight = records.front()->pageHeight;
    }
    MarkVerticalOffsets(layout.lines);
    SetLineSpaceWidths(layout.lines);
    if (tableRules) {
        std::vector<RotatedLine> figureText = TakeFigureLines(layout.lines, figures);
        for (RotatedLine &box : figureText)
            AnalyseBoxGaps(box.records, records);
        layout.boxed.insert(layout.boxed.end(), std::make_move_iterator(figureText.begin()),
                            std::make_move_iterator(figureText.end()));
        layout.tables = TakeTables(layout.lines, *tableRules, running);
        std::vector<RotatedLine> turned = turnedOutOfTables(records, layout);
        layout.boxed.insert(layout.boxed.end(), std::make_move_iterator(turned.begin()),
                            std::make_move_iterator(turned.end()));
        WrapTablesBesideText(layout.lines, layout.tables);
        for (PageTable &table : layout.tables)
            analyseCellGaps(table, records);
        // The lines left are numbered again: a line's index is its place in the list.
        for (std::size_t k = 0; k < layout.lines.size(); ++k)
            layout.lines[k].front()->lineIndex = static_cast<int>(k);
    }
    if (layout.tables.empty())
        detectColumnRegions(layout.lines);
    else
        DetectColumnsBetweenTables(layout.lines, layout.tables);
    // Flowing text sets a row of pieces apart on one line with tabs, not in Word columns.
    if (!fitRuns)
        JoinOneRowSections(layout.lines);
    AnalyseGaps(layout.lines, records);
    layout.sections = buildSections(layout.lines);
    std::vector<RotatedLine> setApart = TakeOverlappingLines(layout.sections);
    layout.boxed.insert(layout.boxed.end(), std::make_move_iterator(setApart.begin()),
                        std::make_move_iterator(setApart.end()));
    LinkLinesAbove(layout.sections);
    if (!fitRuns)
        return layout;
    GlyphAdvances &advances = ThreadGlyphAdvances();
    FitRunAdvances(layout.sections, advances);
    advances.ReleaseFaces();
    return layout;
}

void LinkLinesAbove(std::vector<TextSection> &sections) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        for (auto &column : sections[i].columns) {
            for (std::size_t k = 0; k < column.size(); ++k) {
                TextCharRecord &head = *column[k]->front();
                if (k > 0) {
                    head.lineAbove = column[k - 1]->front()->lineIndex;
                    continue;
                }
                if (i == 0) {
                    head.lineAbove = -1;
                    continue;
                }
                // The first line of a later section hangs below the nearest line of the section
                // before it.
                double best = 99999;
                for (const auto &previousColumn : sections[i - 1].columns) {
                    for (const LineGroup *line : previousColumn) {
                        const double distance =
                            std::fabs(LineBaseline(*line->front()) - LineBaseline(head));
                        if (distance < best) {
                            best = distance;
                            head.lineAbove = line->front()->lineIndex;
                        }
                    }
                }
            }
        }
    }
}

SectionGeometry SectionGeometryOf(const TextSection &section) {
    SectionGeometry geometry;
    if (section.columns.empty() || section.columns.front().empty())
        return geometry;
    const TextCharRecord &head = *section.columns.front().front()->front();
    geometry.pageWidth = head.pageWidth;
    geometry.pageHeight = head.pageHeight;
    geometry.columnCount = head.columnCount;
    const int columns = std::max(1, std::min(head.columnCount, kMaxColumns));
    geometry.columnWidths.assign(head.columnWidths.begin(), head.columnWidths.begin() + columns);
    geometry.columnSpaces.assign(head.columnSpaces.begin(),
                                 head.columnSpaces.begin() + (columns - 1));
    return geometry;
}

double ColumnRoomRight(const TextSection &section, const TextCharRecord &lineHead) {
    if (section.columns.empty() || section.columns.front().empty())
        return 0;
    const TextCharRecord &head = *section.columns.front().front()->front();
    // A line may also run on past the page's right edge, by a tenth of its width: the PDF may set
    // it right up to the edge or over it, and a wider substitute font must not wrap it there.
    const double pageWidth = std::isfinite(head.pageWidth) ? std::max(head.pageWidth, 0.0) : 0.0;
    const double pastEdge = std::isfinite(lineHead.lineWidth)
                                ? kRunOnShare * std::clamp(lineHead.lineWidth, 0.0, pageWidth)
                                : 0.0;
    const int count = std::clamp(head.columnCount, 1, kMaxColumns);
    if (count == 1)
        return pastEdge;
    // Lines of the first column keep a column left of 0; the others that of their region.
    int index = 0;
    for (int i = 1; i < count && lineHead.columnLeft != 0; ++i)
        if (head.columnLefts[static_cast<std::size_t>(i)] == lineHead.columnLeft)
            index = i;
    const auto at = static_cast<std::size_t>(index);
    const double right = (index == 0 ? 0.0 : head.columnLefts[at]) + head.columnWidths[at];
    return std::max(0.0, head.pageWidth - right) + pastEdge;
}

double FillGapAbove(PageWriterState &state, CMarkup &xml, const LineList &lines,
                    const LineGroup &line, bool headsColumn, bool opensColumns) {
    const TextCharRecord &r = *line.front();
    const double base = LineBaseline(r);
    // LibreOffice sets the baseline of an exact-height line at 80 % of its height: the paragraph
    // starts that far above the baseline.
    const double height = base - r.lineTop2;
    const TextCharRecord *reference = nullptr;
    if (r.lineAbove >= 0 && static_cast<std::size_t>(r.lineAbove) < lines.size())
        reference = lines[static_cast<std::size_t>(r.lineAbove)].front(); // sorted: index = line
    else if (r.lineAbove == -1)
        reference = &r;
    double above = 0; // where the paragraph above ends
    bool placed = reference != nullptr;
    if (headsColumn || r.lineAbove == -1) {
        // A column starts at the top of its section, below the whole section before it.
        above = state.sectionTop;
    } else if (reference) {
        const auto bottom = state.writtenBottoms.find(reference->lineIndex);
        if (bottom != state.writtenBottoms.end()) {
            above = bottom->second;
        } else {
            const auto written = state.writtenHeights.find(reference->lineIndex);
            const double referenceHeight = written != state.writtenHeights.end()
                                               ? written->second
                                               : LineBaseline(*reference) - reference->lineTop2;
            above = LineBaseline(*reference) + (1 - kBaselineShare) * referenceHeight;
        }
    }
    // LibreOffice reads whole twentieths of a point and drops the rest, which would lift every
    // line a little more than the one above: heights and spacing are written whole, and where
    // the paragraph ends follows what is written.
    const auto whole = [](double points) {
        return std::round(points * kTwipsPerPoint) / kTwipsPerPoint;
    };
    double written = whole(height);
    double gap = placed ? base - kBaselineShare * written - above : 0;
    if (gap < 0 && reference && reference != &r && height > 0) {
        // The line reaches over the one above: its paragraph starts right below it and is made
        // less high, so that its baseline still lands in place (it gives up at most half).
        written = whole(std::max((base - above) / kBaselineShare, kMinHeightShare * height));
    }
    state.nextLineHeight = written;
    if (gap < 0)
        gap = 0;
    // Blank paragraphs of exactly 10 pt take the bulk of the gap.
    constexpr double kBlankParagraphPoints = 10.0;
    const long blanks = static_cast<long>(gap / kBlankParagraphPoints);
    const double remainder = whole(gap - kBlankParagraphPoints * static_cast<double>(blanks));
    const double bottom = above + kBlankParagraphPoints * static_cast<double>(blanks) + remainder +
                          std::max(written, 0.0);
    state.writtenBottoms[r.lineIndex] = bottom;
    state.sectionBottom = std::max(state.sectionBottom, bottom);
    for (long k = 0; k < blanks; ++k) {
        WriteBlankParagraph(xml, reference ? *reference : r, state.columnBreakDue);
        state.columnBreakDue = false;
    }
    // LibreOffice repeats the spacing above a section's first paragraph at the top of each of
    // its columns, pushing every later column down by it: there the space gets a paragraph of
    // its own.
    if (opensColumns && blanks == 0 && remainder > 0 && !state.columnBreakDue) {
        WriteSpacerParagraph(xml, reference ? *reference : r, remainder);
        return 0;
    }
    return remainder;
}

std::function<void(CMarkup &)> FloatingRunsOf(const PageLayout &layout,
                                              const std::function<void(CMarkup &)> &graphicsRuns) {
    return [&layout, graphicsRuns](CMarkup &paragraph) {
        if (graphicsRuns)
            graphicsRuns(paragraph);
        for (const RotatedLine &line : layout.boxed)
            WriteTextBoxRun(paragraph, line);
    };
}

namespace {

// Writes the sections' lines and section breaks; a trial (`headsOnly`) writes each line's
// paragraph with its first character alone, which ends where the whole line's would.
void writeSections(PageWriterState &state, int pageNumber, const PageLayout &layout, CMarkup &xml,
                   const std::function<void(CMarkup &)> &floatingRuns, bool headsOnly = false) {
    const int count = static_cast<int>(layout.sections.size());
    for (int i = 0; i < count; ++i) {
        const TextSection &section = layout.sections[static_cast<std::size_t>(i)];
        const SectionGeometry geometry = SectionGeometryOf(section);
        // Every Word column the text moves on by takes a break, also a column left empty (its
        // region had no lines, or they were set apart): else the continuous section balances
        // the text before it into it.
        int wordColumn = 0;
        const auto skipTo = [&](int target) {
            for (; wordColumn < target; ++wordColumn)
                WriteColumnBreakParagraph(xml);
        };
        for (std::size_t c = 0; c < section.columns.size(); ++c) {
            const auto &column = section.columns[c];
            for (std::size_t k = 0; k < column.size(); ++k) {
                const LineGroup &line = *column[k];
                if (k == 0) {
                    const int target = WordColumnOf(section, c);
                    skipTo(target - 1);
                    state.columnBreakDue = wordColumn < target;
                    wordColumn = std::max(wordColumn, target);
                }
                const bool opensColumns = c == 0 && k == 0 && section.columns.size() > 1;
                state.roomRight = ColumnRoomRight(section, *line.front());
                const double remainder =
                    FillGapAbove(state, xml, layout.lines, line, k == 0, opensColumns);
                if (headsOnly)
                    WriteLineParagraph(xml, LineGroup{line.front()}, remainder, state, pageNumber,
                                       floatingRuns);
                else
                    WriteLineParagraph(xml, line, remainder, state, pageNumber, floatingRuns);
            }
        }
        skipTo(std::clamp(geometry.columnCount, 1, kMaxColumns) - 1);
        WritePageSectionBreak(state, xml, geometry, i, count);
        // LibreOffice drops the empty section-break paragraph: the next section starts right
        // below this one's longest column.
        state.sectionTop = state.sectionBottom;
    }
}

// Sets apart, as boxes where the PDF shows them, the lines whose paragraphs would end past the
// page's foot, less the reserve kept above it (as `trial` wrote them): a paragraph that does not
// fit starts a new page and takes every later page one further. Running feet and page numbers
// lie in the reserve and float; what flows may grow by the reserve and still keep its page. A
// section's first line stays, as it carries the section.
void setApartLinesPastTheFoot(PageLayout &layout, const PageWriterState &trial) {
    std::vector<TextSection> kept;
    for (TextSection &section : layout.sections) {
        const SectionGeometry geometry = SectionGeometryOf(section);
        const double foot = geometry.pageHeight;
        const double reserve = geometry.pageHeight * (1 - kFootReserveShare);
        // Past the foot, or in the reserve and set apart from the line above (a running foot,
        // a page number): rows and lines at their text's pitch keep flowing there.
        const auto setApart = [&](const std::vector<LineGroup *> &column, std::size_t k) {
            const auto bottom = trial.writtenBottoms.find(column[k]->front()->lineIndex);
            if (bottom == trial.writtenBottoms.end())
                return false;
            if (bottom->second > foot)
                return true;
            if (bottom->second <= reserve)
                return false;
            if (k == 0)
                return true;
            const TextCharRecord &head = *column[k]->front();
            const double gap = LineBaseline(head) - LineBaseline(*column[k - 1]->front());
            return gap > kFootGapLines * std::max(head.fontSize, 1.0);
        };
        std::vector<std::vector<bool>> apart(section.columns.size());
        bool whole = true;
        for (std::size_t c = 0; c < section.columns.size(); ++c)
            for (std::size_t k = 0; k < section.columns[c].size(); ++k) {
                apart[c].push_back(setApart(section.columns[c], k));
                whole = whole && apart[c].back();
            }
        for (std::size_t c = 0; c < section.columns.size(); ++c) {
            auto &column = section.columns[c];
            std::vector<LineGroup *> flowing;
            for (std::size_t k = 0; k < column.size(); ++k) {
                const bool head = c == 0 && k == 0;
                if (apart[c][k] && (whole || !head))
                    layout.boxed.push_back(HorizontalBoxOf(*column[k]));
                else
                    flowing.push_back(column[k]);
            }
            column = std::move(flowing);
        }
        if (!whole)
            kept.push_back(std::move(section));
    }
    layout.sections = std::move(kept);
}

} // namespace

void ComposePage(PageWriterState &state, int pageNumber, PageLayout &layout, CMarkup &xml,
                 const std::function<void(CMarkup &)> &graphicsRuns) {
    state.pageNumber = pageNumber;
    if (!layout.sections.empty()) {
        // A trial run tells where each paragraph ends.
        PageWriterState trial = state;
        CMarkup scratch;
        scratch.SetDocument("");
        scratch.AddElement("w:body");
        scratch.EnterElement();
        writeSections(trial, pageNumber, layout, scratch, {}, true);
        setApartLinesPastTheFoot(layout, trial);
    }
    const auto floatingRuns = FloatingRunsOf(layout, graphicsRuns);
    writeSections(state, pageNumber, layout, xml, floatingRuns);
    const int count = static_cast<int>(layout.sections.size());
    if (count > 0)
        return;
    WriteFloatingOnlyPage(state, pageNumber, layout, xml, floatingRuns);
}

void WriteFloatingOnlyPage(PageWriterState &state, int pageNumber, const PageLayout &layout,
                           CMarkup &xml, const std::function<void(CMarkup &)> &floatingRuns) {
    // A page without lines still takes its page, so that the next one keeps its place: one
    // paragraph holds what floats on it, if anything.
    xml.AddElement("w:p");
    xml.EnterElement();
    floatingRuns(xml);
    xml.LeaveElement();
    state.graphicsPage = pageNumber;
    SectionGeometry geometry;
    geometry.pageWidth = layout.pageWidth;
    geometry.pageHeight = layout.pageHeight;
    const SectionParts parts = takeParts(state);
    if (state.lastPage) {
        WriteSectionBreak(xml, geometry, SectionBreak::BodyLevel, parts);
        state.closedBody = true;
    } else {
        WriteSectionBreak(xml, geometry, SectionBreak::NewPageParagraph, parts);
    }
}

int WritePage(CConverterSession &session) {
    const bool flowing = session.Layout() == DocumentLayout::Flow;
    // Flowing text is set by Word: runs are not fitted to the PDF's character positions.
    GraphicsList *graphics = &session.PageGraphics();
    // Flowing text writes tables, whose borders and shading are drawn rules and boxes.
    PageRules rules;
    std::vector<FigureArea> figures;
    if (flowing && graphics) {
        rules = CollectPageRules(*graphics);
        figures = FindFigureAreas(*graphics);
        DropFigureRules(rules, figures);
    }
    const HeaderFooterParts &running = session.HeaderFooter();
    const int page = session.CurrentPage();
    PageLayout layout = AnalysePage(
        session.PageRecords(), !flowing, flowing ? &rules : nullptr, figures,
        [&running, page](const LineGroup &line) { return running.IsRunningLine(line, page); });
    if (!layout.tables.empty() && graphics)
        DropTableGraphics(*graphics, rules, layout.tables);
    if (flowing && graphics) {
        TakeDecorationRules(session.PageRecords(), rules, *graphics);
        TakeTextHighlights(session.PageRecords(), rules, *graphics);
        JoinRulePieces(*graphics);
    }
    if (flowing)
        session.Tables().Follow(layout.tables);
    const bool hasGraphics = graphics && !graphics->empty();
    if (layout.pageWidth <= 0 || layout.pageHeight <= 0) {
        layout.pageWidth = session.PageWidth();
        layout.pageHeight = session.PageHeight();
    }
    std::function<void(CMarkup &)> graphicsRuns;
    if (hasGraphics) {
        CompositeSoftMasks(*graphics);
        TilePatternImages(*graphics);
        WriteRelationshipsAndMedia(*graphics, session.CurrentPage(), session.PackageFolder(),
                                   session.Relationships());
        if (layout.sections.empty() && layout.boxed.empty()) {
            layout.pageWidth = graphics->front()->pageWidth;
            layout.pageHeight = graphics->front()->pageHeight;
        }
        graphicsRuns = [graphics](CMarkup &xml) { WriteGraphicsRuns(xml, *graphics); };
    }

    PageWriterState state;
    state.lastPage =
        session.CurrentPage() == session.LastPage() || session.CurrentPage() == session.PageCount();
    if (flowing) {
        HeaderFooterParts &parts = session.HeaderFooter();
        state.parts = parts.TakeRunningLines(layout, session.CurrentPage());
        state.sectionTop = state.sectionBottom = state.parts.topTwips / kTwipsPerPoint;
        if (session.CurrentPage() == parts.PageNumberPage())
            state.parts.pageNumberStart = parts.PageNumberStart();
    }
    const PageWriterState before = state;
    // A page whose text is nearly all invisible, a scan's recognised text over its picture,
    // keeps each paragraph at its place: reflowed, the text would no longer lie over the words
    // it stands for, and lines set longer in a stand-in would push the next pages.
    const bool recognisedText = flowing && mostlyInvisibleText(session.PageRecords());
    BodyMarkup body = ComposeBodyMarkup([&](CMarkup &xml) {
        if (flowing)
            ComposeFlowPage(state, session.CurrentPage(), layout, xml, graphicsRuns,
                            recognisedText);
        else
            ComposePage(state, session.CurrentPage(), layout, xml, graphicsRuns);
    });
    // A page whose flowing text the reader would set past its foot pushes every later page:
    // its paragraphs stand framed at their places instead.
    if (flowing && !recognisedText && FlowPageOverflows(state, layout)) {
        state = before;
        body = ComposeBodyMarkup([&](CMarkup &xml) {
            ComposeFlowPage(state, session.CurrentPage(), layout, xml, graphicsRuns, true);
        });
    }
    FontTablePart &fonts = session.FontTable();
    if (!layout.sections.empty())
        fonts.Add(kBlankParagraphFontName);
    const std::string *lastFont = nullptr; // records of a line mostly share their face
    for (const auto &record : session.PageRecords()) {
        if (!lastFont || *lastFont != record->fontName)
            fonts.Add(record->fontName);
        lastFont = &record->fontName;
    }
    const std::string_view markup = body.view();
    // Body-level section properties are the last element of the page's markup.
    const std::size_t bodySection =
        state.closedBody ? markup.rfind("<w:sectPr") : std::string::npos;
    return session.Document().AppendPage(markup, bodySection) ? 0 : -1;
}

} // namespace quillmark
