/*
 * Samples pages spread over a range and gives, for each, the text found in a band along its top
 * and foot. ScanEdgeLines settles which pages to read; readPage lets Poppler's text device collect
 * the words of one page, drops those between the bands, sorts the rest by baseline, groups them
 * into lines and splits a line where a wide gap parts it. Nothing is carried from one page to the
 * next.
 */
#include "engine/EdgeLineScan.h"

#include <PDFDoc.h>
#include <TextOutputDev.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmark {

namespace {

// Words whose baselines are this close share a line, in points.
constexpr double kSameBaseline = 2.0;
// Words further apart than this many of their heights are separate pieces of the line.
constexpr double kPieceGapHeights = 2.0;

struct Word {
    double left, right, baseline, height;
    std::string text;
};

PageEdgeLines readPage(PDFDoc &doc, int page) {
    // A page that cannot be read still gets its entry, with no lines.
    PageEdgeLines out{page, {}};
    ::TextOutputDev device(nullptr, true, 0, false, false);
    if (!device.isOk())
        return out;
    // At 72 dpi a device unit is one point, the unit kSameBaseline is given in.
    doc.displayPage(&device, page, 72, 72, 0, /*useMediaBox=*/false, /*crop=*/true,
                    /*printing=*/false);
    const double height = doc.getPageCropHeight(page);
    const int rotation = doc.getPageRotate(page);
    // A quarter turn swaps the sides: a 612 by 792 page rotated by 90 is shown 612 tall.
    const double pageHeight = rotation % 180 == 0 ? height : doc.getPageCropWidth(page);
    if (pageHeight <= 0)
        return out;
    const double band = kEdgeBandShare * pageHeight;
    std::unique_ptr<TextWordList> list = device.makeWordList();
    std::vector<Word> words;
    for (int i = 0; list && i < list->getLength(); ++i) {
        const TextWord *word = list->get(i);
        if (word->getRotation() != 0)
            continue;
        double xMin, yMin, xMax, yMax;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        const double baseline = word->getBaseline();
        // Baselines grow downwards from the top edge, so small values belong to the top band and
        // large ones to the foot.
        if (baseline > band && baseline < pageHeight - band)
            continue;
        const std::unique_ptr<GooString> text(word->getText());
        words.push_back({xMin, xMax, baseline, yMax - yMin, text ? text->toStr() : std::string()});
    }
    std::sort(words.begin(), words.end(),
              [](const Word &a, const Word &b) { return a.baseline < b.baseline; });
    for (std::size_t begin = 0; begin < words.size();) {
        std::size_t end = begin + 1;
        // Each word is measured against the one before it, not the first: baselines 100, 101.5 and
        // 103 form one line though its ends lie 3 points apart.
        while (end < words.size() && words[end].baseline - words[end - 1].baseline <= kSameBaseline)
            ++end;
        std::sort(words.begin() + static_cast<long>(begin), words.begin() + static_cast<long>(end),
                  [](const Word &a, const Word &b) { return a.left < b.left; });
        // Pieces of a line far apart (a title and a page number) are items of their own.
        for (std::size_t i = begin; i < end; ++i) {
            // For a word 10 points high, a gap of more than 20 starts a new piece.
            const bool apart = i == begin || words[i].left - words[i - 1].right >
                                                 kPieceGapHeights * words[i].height;
            if (apart)
                out.lines.push_back({"", words[i].left, words[i].right, words[begin].baseline,
                                     words[begin].baseline <= band});
            else
                out.lines.back().text += ' ';
            out.lines.back().text += words[i].text;
            out.lines.back().right = words[i].right;
        }
        begin = end;
    }
    return out;
}

} // namespace

std::vector<PageEdgeLines> ScanEdgeLines(PDFDoc &doc, int first, int last, int samples) {
    std::vector<PageEdgeLines> pages;
    first = std::max(first, 1);
    last = std::min(last, doc.getNumPages());
    const int count = last - first + 1;
    if (count <= 0 || samples <= 0)
        return pages;
    const int taken = std::min(count, samples);
    for (int i = 0; i < taken; ++i) {
        // Page i opens the i-th equal share: pages 1 to 100 with 16 samples give 1, 7, 13 and so
        // on up to 94. A range no longer than `samples` is read whole.
        const int page = first + static_cast<int>(static_cast<long>(i) * count / taken);
        pages.push_back(readPage(doc, page));
    }
    return pages;
}

} // namespace quillmark
