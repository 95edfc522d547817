#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace quillmark {

// How much of a line from `from` on the spans cover together, overlaps counted once: how far
// the rules drawn along an edge reach along it.
inline double CoveredLength(std::vector<std::pair<double, double>> spans, double from) {
    std::sort(spans.begin(), spans.end());
    double covered = 0, end = from;
    for (const auto &[a, b] : spans) {
        const double start = std::max(a, end);
        if (b > start) {
            covered += b - start;
            end = b;
        }
    }
    return covered;
}

} // namespace quillmark
