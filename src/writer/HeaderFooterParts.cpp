/*
 * Moves running headers and footers out of the page text into Word parts of their own. SetItems
 * takes the items and settles the page numbering, Register reserves relationship ids,
 * TakeRunningLines strips matching lines page by page and notes each item's face and width, and
 * Save writes the parts and declares their content types. The order matters: TakeRunningLines
 * hands out the ids from Register, and Save writes only items already seen on a page. Each side
 * has a full part and an empty one; a page that lacks one of the side's items gets the empty one
 * and keeps its lines in the body.
 */
#include "writer/HeaderFooterParts.h"

#include "text/TextUtil.h"
#include "writer/CMarkup.h"
#include "writer/MarkupFragment.h"
#include "writer/ParagraphFit.h"
#include "writer/ParagraphWriter.h"
#include "writer/RelationshipsPart.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

namespace quillmark {

namespace {

constexpr const char *kHeaderType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
constexpr const char *kFooterType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
constexpr const char *kHeaderContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
constexpr const char *kFooterContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
constexpr const char *kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// A line's height against its font size, for the frame that holds it.
constexpr double kLineHeightShare = 1.2;

// Pieces of a line further apart than this many font sizes are read as separate items.
constexpr double kPieceGapEms = 2.0;

struct Piece {
    std::string text;
    double left = 0, right = 0;
};

// The line's pieces: stretches of text that no wide gap or tab stop parts.
std::vector<Piece> piecesOf(const LineGroup &line) {
    std::vector<Piece> pieces;
    double lastRight = 0;
    for (const TextCharRecord *r : line) {
        if (IsBlankText(r->text)) {
            // A blank joins the piece before it without moving its right edge, so trailing spaces
            // add no width; blanks that open the line are dropped.
            if (!pieces.empty())
                pieces.back().text += r->text;
            continue;
        }
        // At font size 10, after a piece that ends at 100, text at 120 still belongs to it and
        // text at 121 starts a new one.
        const bool apart = pieces.empty() || r->tabBefore ||
                           r->x - lastRight > kPieceGapEms * std::max(r->fontSize, 1.0);
        if (apart)
            pieces.push_back({"", r->x, r->x});
        pieces.back().text += r->text;
        lastRight = r->x + std::max(r->width, 0.0);
        pieces.back().right = lastRight;
    }
    return pieces;
}

// Counts up from 1 until an id is free: with rIdHeader1 taken it gives rIdHeader2. Nothing is
// reserved here, so the caller has to add the id before asking for the next.
std::string freeId(const RelationshipsPart &relationships, const char *stem) {
    for (int n = 1;; ++n) {
        const std::string id = std::string(stem) + std::to_string(n);
        if (!relationships.Taken(id))
            return id;
    }
}

void appendRun(MarkupFragment &out, const TextCharRecord &face, const std::string &text) {
    if (text.empty())
        return;
    out.Start("w:r").OpenInline();
    out.Start("w:rPr").Open();
    AppendRunFace(out, face);
    // Condensed type at full width would not fit its frame's line.
    if (const int percent = FlowWidthPercent(face); percent != 100)
        out.Start("w:w").Attribute("w:val", percent).End();
    out.Close();
    // Without "preserve" Word may drop spaces at the ends of the text, and a "Page " that stands
    // before the number would run into it.
    out.Start("w:t").Attribute("xml:space", "preserve").Text(text);
    out.Close();
}

// Writes `body` as it stands, so it must already be escaped, and it may use no prefix but w and
// the built-in xml, since the root declares no other.
bool savePart(const std::filesystem::path &path, const char *root, const std::string &body) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<" << root
        << " xmlns:w=\"" << kWordNamespace << "\">\r\n"
        << body << "</" << root << ">\r\n";
    out.close();
    return static_cast<bool>(out);
}

// One item as a framed paragraph at its place on the page; its page number a PAGE field.
void appendItem(MarkupFragment &body, const RunningItem &item, const TextCharRecord &face,
                double width) {
    const double size = WholeHalfPoints(face.fontSize, kLeastFontHalfPoints) / 2.0;
    const int line = std::max(WholeTwips(kLineHeightShare * size), 1);
    // The line height is in twips and the page in points, hence the division; the frame's top lies
    // above the baseline by the baseline's share of the line.
    const double top = item.baseline - kBaselineShare * line / kTwipsPerPoint;
    // Room for a page number with more digits than the one measured, on the side it grows.
    const double frame = width + 2 * size;
    // The spare width must not shift the text, so each alignment keeps its own edge or middle. A
    // right-aligned item 40 wide that ends at 500, at size 10, gets a frame 60 wide from 440 to
    // 500.
    double left = item.left;
    const char *jc = "left";
    if (item.alignment == EdgeAlignment::Right) {
        left = item.right - frame;
        jc = "right";
    } else if (item.alignment == EdgeAlignment::Centre) {
        left = (item.left + item.right - frame) / 2;
        jc = "center";
    }
    body.Start("w:p").Open();
    body.Start("w:pPr").Open();
    AppendPageFrame(body, {left, top, frame});
    AppendExactSpacing(body, 0, line);
    body.Start("w:jc").Attribute("w:val", jc).End();
    body.Close();
    const NumberedText text = SplitPageNumber(item);
    appendRun(body, face, text.before);
    if (!text.number.empty()) {
        // The run inside the field is only its stored result, which Word replaces with the number
        // of the page shown.
        body.Start("w:fldSimple").Attribute("w:instr", " PAGE ").Open();
        appendRun(body, face, text.number);
        body.Close();
    }
    appendRun(body, face, text.after);
    body.Close();
}

// A part's last paragraph takes no height, so that the body keeps its place.
void appendClosingParagraph(MarkupFragment &body) {
    body.Start("w:p").Open();
    body.Start("w:pPr").Open();
    AppendExactSpacing(body, 0, 1);
    body.Close();
    body.Close();
}

} // namespace

void HeaderFooterParts::SetItems(std::vector<RunningItem> items, int firstPage) {
    items_.clear();
    pageNumberPage_ = pageNumberStart_ = -1;
    for (RunningItem &item : items) {
        // Numbering starts over where the printed numbers reach 1: front matter before it shows
        // none, and Word counts no lower than 0.
        if (item.numberIndex >= 0 && pageNumberStart_ < 0) {
            // With an offset of -4 and a first page of 0, numbering starts on page 5 with 1; with
            // an offset of 2 it starts on page 0 with 2. The start is thus at least 1, so only the
            // first numbered item sets it.
            pageNumberPage_ = std::max(firstPage, 1 - item.numberOffset);
            pageNumberStart_ = pageNumberPage_ + item.numberOffset;
        }
        items_.push_back({std::move(item), false, {}, 0});
    }
}

// Needs the items from SetItems. A side without items gets no ids, which tells Save to write no
// parts for it.
void HeaderFooterParts::Register(RelationshipsPart &relationships) {
    const auto any = [&](bool top) {
        return std::any_of(items_.begin(), items_.end(),
                           [&](const Part &p) { return p.item.top == top; });
    };
    const auto add = [&](const char *stem, const char *type, const char *target) {
        const std::string id = freeId(relationships, stem);
        relationships.Add(id, type, target);
        return id;
    };
    if (any(true)) {
        headerId_ = add("rIdHeader", kHeaderType, "header1.xml");
        emptyHeaderId_ = add("rIdHeader", kHeaderType, "header2.xml");
    }
    if (any(false)) {
        footerId_ = add("rIdFooter", kFooterType, "footer1.xml");
        emptyFooterId_ = add("rIdFooter", kFooterType, "footer2.xml");
    }
}

bool HeaderFooterParts::runningItems(const LineGroup &line, int page,
                                     std::vector<std::size_t> &items) const {
    items.clear();
    if (items_.empty() || line.empty())
        return false;
    const std::vector<Piece> pieces = piecesOf(line);
    const double baseline = LineBaseline(*line.front());
    for (const Piece &piece : pieces) {
        std::size_t i = 0;
        // The first item that fits is taken. The free function needs its namespace here because
        // the member of the same name hides it.
        while (i < items_.size() &&
               !quillmark::IsRunningLine(items_[i].item, piece.text, piece.left, piece.right,
                                         baseline, page))
            ++i;
        if (i == items_.size())
            break;
        items.push_back(i);
    }
    // A piece that fits no item leaves fewer items than pieces, which refuses the whole line. A
    // line of blanks has no pieces and would pass as 0 equal to 0 without the first test.
    return !pieces.empty() && items.size() == pieces.size();
}

// True does not yet mean that the line leaves the body: TakeRunningLines keeps it there when the
// page lacks another item of the same side.
bool HeaderFooterParts::IsRunningLine(const LineGroup &line, int page) const {
    std::vector<std::size_t> items;
    return runningItems(line, page, items);
}

SectionParts HeaderFooterParts::TakeRunningLines(PageLayout &layout, int page) {
    SectionParts parts;
    if (items_.empty())
        return parts;
    // Lines all of whose pieces are running items, with the item of each piece.
    struct Found {
        // Points into the layout, so the lines taken are emptied at the end and not erased.
        LineGroup *line;
        std::vector<Piece> pieces;
        std::vector<std::size_t> items;
    };
    std::vector<Found> found;
    std::vector<bool> shown(items_.size(), false);
    for (LineGroup &line : layout.lines) {
        if (line.empty())
            continue;
        Found f{&line, piecesOf(line), {}};
        if (!runningItems(line, page, f.items))
            continue;
        for (std::size_t i : f.items)
            shown[i] = true;
        found.push_back(std::move(f));
    }
    // A side can be judged only after the whole page has been searched, which is why lines are
    // first collected and then cleared in a second pass.
    const auto complete = [&](bool top) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].item.top == top && !shown[i])
                return false;
        return true;
    };
    const bool header = complete(true), footer = complete(false);
    parts.headerId = header ? headerId_ : emptyHeaderId_;
    parts.footerId = footer ? footerId_ : emptyFooterId_;
    // LibreOffice starts the body below the least room it gives a header: the body starts there in
    // Word too, and the page's text is set from there.
    if (!parts.headerId.empty())
        parts.topTwips = kLeastHeaderFooterTwips;
    for (Found &f : found) {
        // The first item decides the side for the whole line; there is one, since a line without
        // pieces is never collected.
        if (!(items_[f.items.front()].item.top ? header : footer))
            continue;
        for (std::size_t n = 0; n < f.items.size(); ++n) {
            Part &part = items_[f.items[n]];
            // The first page that gives up an item fixes its face and width; later pages only lose
            // the line.
            if (part.seen)
                continue;
            part.seen = true;
            // The face is that of the first visible character at or after the piece's left edge,
            // with a little slack for rounding, and is noted before the line is cleared.
            for (const TextCharRecord *r : *f.line)
                if (!IsBlankText(r->text) && r->x >= f.pieces[n].left - 0.01) {
                    part.face = *r;
                    break;
                }
            part.width = f.pieces[n].right - f.pieces[n].left;
        }
        f.line->clear();
    }
    return parts;
}

bool HeaderFooterParts::Save(const std::filesystem::path &packageFolder) const {
    bool ok = true;
    std::vector<std::pair<std::string, const char *>> written; // part name, content type
    for (const bool top : {true, false}) {
        if ((top ? headerId_ : footerId_).empty())
            continue;
        MarkupFragment body;
        for (const Part &part : items_)
            if (part.item.top == top && part.seen)
                appendItem(body, part.item, part.face, part.width);
        appendClosingParagraph(body);
        MarkupFragment empty;
        appendClosingParagraph(empty);
        const char *root = top ? "w:hdr" : "w:ftr";
        const char *type = top ? kHeaderContentType : kFooterContentType;
        const std::string stem = top ? "header" : "footer";
        // These names have to match the targets given in Register. The call stands before "&& ok"
        // so that the remaining parts are still written after one has failed.
        ok = savePart(packageFolder / "word" / (stem + "1.xml"), root, body.str()) && ok;
        ok = savePart(packageFolder / "word" / (stem + "2.xml"), root, empty.str()) && ok;
        written.push_back({"/word/" + stem + "1.xml", type});
        written.push_back({"/word/" + stem + "2.xml", type});
    }
    if (written.empty())
        return ok;
    const std::filesystem::path types = packageFolder / "[Content_Types].xml";
    CMarkup xml;
    if (!xml.LoadFile(types))
        return false;
    xml.ResetPosition();
    if (!xml.FindElement("Types") || !xml.EnterElement())
        return false;
    for (const auto &[name, type] : written) {
        xml.AddElement("Override");
        xml.SetAttribute("PartName", name);
        xml.SetAttribute("ContentType", type);
    }
    // The content types are saved even if a part failed, but the result is then still false.
    return xml.SaveFile(types) && ok;
}

} // namespace quillmark
