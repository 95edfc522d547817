#include "text/ColumnRegions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace quillmark {
namespace {

TextCharRecord &headOf(LineGroup &line) {
    return *line.front();
}

bool verticallyApart(const TextCharRecord &a, const TextCharRecord &b) {
    return a.lineBottom < b.lineTop || b.lineBottom < a.lineTop;
}

bool horizontallyOverlapping(const TextCharRecord &a, const TextCharRecord &b) {
    return a.x + a.lineWidth >= b.x && b.x + b.lineWidth >= a.x;
}

bool sideBySide(const TextCharRecord &a, const TextCharRecord &b) {
    return !verticallyApart(a, b) && !horizontallyOverlapping(a, b);
}

ColumnRegion lineRect(const TextCharRecord &head) {
    return {static_cast<float>(head.x), static_cast<float>(head.top),
            static_cast<float>(head.lineWidth), static_cast<float>(head.yMax - head.top)};
}

// Closed x intervals, compared in the rectangles' own float precision.
bool overlaps(const ColumnRegion &r, const ColumnRegion &q) {
    const float rRight = r.x + r.w;
    const float qRight = q.x + q.w;
    return q.x <= rRight && r.x <= qRight;
}

// The working region list of the column layout being followed, and the line that opened it.
class RegionList {
public:
    bool empty() const { return regions_.empty(); }
    TextCharRecord *owner() const { return owner_; }

    void open(TextCharRecord &owner) { owner_ = &owner; }

    void close() {
        owner_ = nullptr;
        regions_.clear();
    }

    int overlapCount(const ColumnRegion &rect) const {
        int n = 0;
        for (const ColumnRegion &q : regions_)
            n += overlaps(q, rect) ? 1 : 0;
        return n;
    }

    // True when the pair straddles the layout: one region under both lines, or one line across
    // two regions.
    bool crossCheck(std::initializer_list<ColumnRegion> pair) const {
        for (const ColumnRegion &q : regions_) {
            int n = 0;
            for (const ColumnRegion &r : pair)
                n += overlaps(q, r) ? 1 : 0;
            if (n > 1)
                return true;
        }
        for (const ColumnRegion &r : pair)
            if (overlapCount(r) > 1)
                return true;
        return false;
    }

    void publish() {
        if (!owner_)
            return;
        std::stable_sort(regions_.begin(), regions_.end(),
                         [](const ColumnRegion &a, const ColumnRegion &b) { return a.x < b.x; });
        // The owner's table holds kMaxRegions entries: the last kept region is widened over the
        // ones further right so that their lines still land in the nearest kept column.
        const std::size_t kept = std::min(regions_.size(), static_cast<std::size_t>(kMaxRegions));
        owner_->columnCount = static_cast<int>(kept);
        for (std::size_t i = 0; i < kept; ++i)
            owner_->regions[i] = regions_[i];
        if (regions_.size() > kept) {
            ColumnRegion &last = owner_->regions[kept - 1];
            float right = last.x + last.w;
            for (std::size_t i = kept; i < regions_.size(); ++i)
                right = std::max(right, regions_[i].x + regions_[i].w);
            last.w = right - last.x;
        }
    }

    void append(const TextCharRecord &line) { regions_.push_back(lineRect(line)); }

    void merge(const TextCharRecord &line) {
        const ColumnRegion r = lineRect(line);
        for (ColumnRegion &q : regions_) {
            if (!overlaps(q, r))
                continue;
            // Merged regions snap to whole points, truncated toward zero.
            const float x = std::trunc(std::min(q.x, r.x));
            const float y = std::trunc(std::min(q.y, r.y));
            const float right = std::trunc(std::max(q.x + q.w, r.x + r.w));
            const float bottom = std::trunc(std::max(q.y + q.h, r.y + r.h));
            q = {x, y, right - x, bottom - y};
        }
        publish();
    }

    void addOrMerge(const TextCharRecord &line) {
        const int n = overlapCount(lineRect(line));
        if (n == 0)
            appendIfOpen(line);
        else if (n == 1)
            merge(line);
    }

    // A line across two or more regions ends the layout and starts a section of its own.
    void spanCheck(TextCharRecord &line) {
        const int n = overlapCount(lineRect(line));
        if (n >= 2) {
            publish();
            line.sectFlag = 1;
            close();
        } else if (n == 0) {
            appendIfOpen(line);
        } else {
            merge(line);
        }
    }

    // Ends the layout because of a line pair that straddles it; the owner's section ends too.
    void breakAtOwner() {
        if (owner_)
            owner_->sectFlag = 1;
        close();
    }

private:
    void appendIfOpen(const TextCharRecord &line) {
        if (regions_.empty())
            return;
        append(line);
        publish();
    }

    TextCharRecord *owner_ = nullptr;
    std::vector<ColumnRegion> regions_;
};

class ColumnDetector {
public:
    explicit ColumnDetector(LineList &lines) : lines_(lines), n_(lines.size()) {}

    void run() {
        for (std::size_t i = 0; i + 1 < n_; ++i) {
            TextCharRecord &a = line(i);
            TextCharRecord &b = line(i + 1);
            if (verticallyApart(a, b)) {
                followUp(i + 1);
            } else if (horizontallyOverlapping(a, b)) {
                continue;
            } else if (!regions_.empty()) {
                followUp(i + 1);
            } else {
                regions_.open(a);
                a.sectFlag = 1;
                regions_.append(a);
                regions_.append(b);
                regions_.publish();
            }
        }
    }

private:
    TextCharRecord &line(std::size_t k) { return headOf(lines_[k]); }

    // Follows the layout from line a (always >= 1) and the lines that sit beside it.
    void followUp(std::size_t a) {
        TextCharRecord &r0 = line(a);
        std::size_t c = a + 1;
        while (c < n_ && !verticallyApart(r0, line(c)) && !horizontallyOverlapping(r0, line(c)))
            ++c;

        if (breakScan(a, c)) {
            r0.sectFlag = 1;
            return;
        }
        if (a == n_ - 1) {
            regions_.spanCheck(r0);
            return;
        }
        for (std::size_t j = a; j < c; ++j) {
            TextCharRecord &p = line(j);
            if (c == a + 1)
                regions_.spanCheck(p);
            for (std::size_t k = j + 1; k < c; ++k) {
                TextCharRecord &q = line(k);
                if (!sideBySide(p, q)) {
                    regions_.spanCheck(p);
                } else if (regions_.crossCheck({lineRect(p), lineRect(q)})) {
                    regions_.publish();
                    regions_.breakAtOwner();
                    return;
                } else {
                    regions_.addOrMerge(p);
                }
            }
        }
    }

    // Looks for a pair among lines a - 1 .. c - 1 that no longer fits the layout; closes it and
    // reports true at the first such pair.
    bool breakScan(std::size_t a, std::size_t c) {
        for (std::size_t j = a - 1; j + 1 < c; ++j) {
            TextCharRecord &p = line(j);
            for (std::size_t k = j + 1; k < c; ++k) {
                TextCharRecord &q = line(k);
                if (sideBySide(p, q)) {
                    if (regions_.crossCheck({lineRect(p), lineRect(q)})) {
                        regions_.breakAtOwner();
                        return true;
                    }
                } else if (regions_.overlapCount(lineRect(p)) >= 2) {
                    p.sectFlag = 1;
                    regions_.close();
                    return true;
                }
            }
        }
        return false;
    }

    LineList &lines_;
    const std::size_t n_;
    RegionList regions_;
};

} // namespace

void detectColumnRegions(LineList &lines) {
    // Every line has a head; an empty group would have nothing to read.
    for (const LineGroup &line : lines)
        if (line.empty())
            return;
    ColumnDetector(lines).run();
}

} // namespace quillmark
