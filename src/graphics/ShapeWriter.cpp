/*
 * Turns one page path record into a floating VML group run. AppendShapeRun first asks VmlPathText
 * for the outline and stops if that is the bare end mark "e"; otherwise it opens the group, writes
 * the shape with its fill or stroke, and closes the group again. Page positions go into the path
 * unshifted, because the group and the shape both take the path's bounding box as their coordinate
 * window. WriteShapeRun builds the same run in a separate fragment before it touches the document.
 * OpenGroupRun and CloseGroupRun must be called in pairs.
 */
#include "graphics/ShapeWriter.h"

#include "graphics/PageGraphic.h"
#include "graphics/PathClassification.h"
#include "writer/CMarkup.h"
#include "writer/MarkupFragment.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quillmark {

namespace {

// Shape coordinates inside a group are twentieths of a point.
constexpr double kShapeUnitsPerPoint = 20;

// Scales points to shape units without decimals: 72 points give 1440.
std::string Units(double points) {
    return FixedNumber(points * kShapeUnitsPerPoint, 0);
}

// Each point carries its own command letter, even in a row of lines, so no separator is needed
// between points: (200, 0) with 'l' gives "l4000,0".
void AppendPoint(std::string &text, char command, PointF p) {
    text += command;
    AppendFixedNumber(text, p.x * kShapeUnitsPerPoint, 0);
    text += ',';
    AppendFixedNumber(text, p.y * kShapeUnitsPerPoint, 0);
}

std::string HexColor(const std::array<unsigned char, 3> &rgb) {
    // Room for '#', six hex digits and the closing zero, exactly eight bytes.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return buffer;
}

// A named VML dash style and its dash and gap lengths in line widths.
struct NamedDash {
    const char *name;
    // Dash and gap alternate, so the length is even; VmlDashStyle matches it against twice its
    // pair count.
    std::vector<double> pattern;
};

const std::vector<NamedDash> &NamedDashes() {
    static const std::vector<NamedDash> styles = {
        {"shortdot", {1, 1}},
        {"dot", {1, 3}},
        {"shortdash", {3, 1}},
        {"dash", {4, 3}},
        {"longdash", {8, 3}},
        {"shortdashdot", {3, 1, 1, 1}},
        {"dashdot", {4, 3, 1, 3}},
        {"longdashdot", {8, 3, 1, 3}},
        {"shortdashdotdot", {3, 1, 1, 1, 1, 1}},
        {"longdashdotdot", {8, 3, 1, 3, 1, 3}},
    };
    return styles;
}

// The dash array as whole dash-and-gap pairs: an odd array repeats, a pattern that only repeats
// one pair is that pair.
std::vector<double> DashPairs(const std::vector<double> &dashes) {
    // Needs a non-empty array: an empty one would come out as a pair of zeros. {3} becomes {3, 3},
    // {2, 1, 2, 1} becomes {2, 1}, and {1, 2, 3} becomes the six values 1, 2, 3, 1, 2, 3. The
    // repeat is inserted from `dashes`, since a vector must not insert a range of its own
    // elements.
    std::vector<double> pairs = dashes;
    if (pairs.size() % 2 == 1)
        pairs.insert(pairs.end(), dashes.begin(), dashes.end());
    // Later values are compared with the first dash or gap, within one percent of that value plus
    // one, so rounding noise does not hide a repeat.
    bool onePair = true;
    for (std::size_t i = 2; i < pairs.size(); ++i)
        onePair = onePair && std::fabs(pairs[i] - pairs[i % 2]) <= 0.01 * (pairs[i % 2] + 1);
    if (onePair)
        pairs.resize(2);
    return pairs;
}

} // namespace

std::string VmlPathText(const PageGraphic &path) {
    if (!HasShape(path))
        return "e";
    std::string text;
    // The pen position, which FlattenCurve needs because a curve segment does not hold its own
    // start.
    PointF current{};
    const std::vector<PathSegment> &segments = path.segments;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const PathSegment &segment = segments[i];
        // A fill closes every subpath, and only a closed outline is filled by LibreOffice.
        const bool endsSubpath =
            i + 1 == segments.size() || segments[i + 1].kind == PathSegment::Move;
        if (!segment.ignored) {
            if (segment.kind == PathSegment::Curve) {
                for (const PointF &p : FlattenCurve(current, segment))
                    AppendPoint(text, 'l', p);
            } else {
                AppendPoint(text, segment.kind == PathSegment::Move ? 'm' : 'l', segment.points[0]);
            }
            if (segment.closed || (path.fill && endsSubpath))
                text += 'x';
        }
        // Moves on past ignored segments too, so that a drawn curve after one still starts at the
        // right point.
        current = EndPoint(segment);
    }
    text += 'e';
    return text;
}

std::string VmlDashStyle(const std::vector<double> &dashes, double lineWidth) {
    if (dashes.empty())
        return {};
    // With no positive length there is nothing to break the line. This differs from an empty
    // array, for which the caller writes no dash style.
    if (std::all_of(dashes.begin(), dashes.end(), [](double d) { return d <= 0; }))
        return "solid";
    const std::vector<double> pairs = DashPairs(dashes);
    // A line without width is measured as one point wide, which avoids dividing by zero.
    const double width = lineWidth > 0 ? lineWidth : 1;
    // Compare by proportions: lengths in line widths, on a logarithmic scale, half a width
    // apart from zero so that zero-length dots stay comparable.
    const std::size_t pairCount = std::min<std::size_t>(pairs.size() / 2, 3);
    // Patterns exist for one, two and three pairs, so there are candidates for each possible
    // count; of a longer array only the first three pairs are compared.
    const char *best = "dash";
    double bestDistance = std::numeric_limits<double>::max();
    for (const NamedDash &style : NamedDashes()) {
        if (style.pattern.size() != 2 * pairCount)
            continue;
        double distance = 0;
        for (std::size_t i = 0; i < style.pattern.size(); ++i) {
            // For dashes {6, 2} on a 2 point line the lengths are 3 and 1: "shortdash" is at
            // distance 0, while "dash" is at |ln(3.5/4.5)| + |ln(1.5/3.5)|, about 1.10.
            const double ratio = (pairs[i] / width + 0.5) / (style.pattern[i] + 0.5);
            distance += std::fabs(std::log(ratio));
        }
        // On a tie the style listed first stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = style.name;
        }
    }
    return best;
}

void AppendShapeRun(MarkupFragment &out, const PageGraphic &path) {
    const std::string pathText = VmlPathText(path);
    // Returning before anything is appended keeps `out` unchanged, which WriteShapeRun relies on
    // to tell that there is nothing to insert.
    if (pathText == "e")
        return;
    const double x = path.boundingBox[0];
    const double y = path.boundingBox[1];
    const double width = path.boundingBox[2];
    const double height = path.boundingBox[3];
    // Size and origin are the bounding box in shape units, so one unit stays a twentieth of a
    // point. With the box at x = 72, the origin is 1440; a path point at x = 100 is written as
    // 2000 and lands 560 units, or 28 points, right of the group's edge, which is 100 on the page.
    const std::string coordSize = Units(width) + "," + Units(height);
    const std::string coordOrigin = Units(x) + "," + Units(y);
    const std::string groupStyle =
        "position:absolute;margin-left:" + FixedNumber(x, 2) +
        "pt;margin-top:" + FixedNumber(y, 2) + "pt;width:" + FixedNumber(width, 2) +
        "pt;height:" + FixedNumber(height, 2) +
        "pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" +
        std::to_string(path.zIndex);
    // The shape covers the whole group, so its place and size repeat the group's origin and extent
    // in group units.
    const std::string shapeStyle =
        "position:absolute;left:" + FixedNumber(x * kShapeUnitsPerPoint, 2) +
        "pt;top:" + FixedNumber(y * kShapeUnitsPerPoint, 2) +
        "pt;width:" + FixedNumber(width * kShapeUnitsPerPoint, 2) +
        "pt;height:" + FixedNumber(height * kShapeUnitsPerPoint, 2) + "pt";

    OpenGroupRun(out, coordSize, coordOrigin, groupStyle);
    out.Start("v:shape")
        .Attribute("path", pathText)
        .Attribute("style", shapeStyle)
        .Attribute("coordorigin", coordOrigin)
        .Attribute("coordsize", coordSize);
    // A record is written either as a fill or as a stroke, and the fill flag decides.
    if (path.fill) {
        out.Attribute("filled", "t")
            .Attribute("stroked", "f")
            .Attribute("fillcolor", HexColor(path.fillRgb));
    } else {
        out.Attribute("filled", "f")
            .Attribute("stroked", "t")
            .Attribute("strokeweight", FixedNumber(path.lineWidth, 2) + "pt")
            .Attribute("strokecolor", HexColor(path.strokeRgb));
    }
    // The attributes must be complete here, as what follows are child elements.
    out.Open();
    out.Start("v:path").Attribute("arrowok", "t").End();
    // See-through paint (a chart's confidence band) stays see-through.
    const bool translucent = path.opacity < 1 && path.opacity >= 0;
    // An opacity of 1 or more, or below zero, counts as opaque and is not written.
    if (path.fill && translucent)
        out.Start("v:fill").Attribute("opacity", FixedNumber(path.opacity, 2)).End();
    // A fill has no outline to dash.
    const std::string dashStyle = path.fill ? "" : VmlDashStyle(path.dashArray, path.lineWidth);
    // Only stroked paths get in, since a fill has an empty dash style; a solid, opaque stroke
    // without a dash array needs no element.
    if (!dashStyle.empty() || (!path.fill && translucent)) {
        out.Start("v:stroke");
        if (!dashStyle.empty())
            out.Attribute("dashstyle", dashStyle);
        if (translucent)
            out.Attribute("opacity", FixedNumber(path.opacity, 2));
        out.End();
    }
    out.Close();
    CloseGroupRun(out);
}

void WriteShapeRun(CMarkup &xml, const PageGraphic &path) {
    // Built apart first, so a path with nothing to draw leaves the document untouched.
    MarkupFragment run;
    AppendShapeRun(run, path);
    if (!run.empty())
        xml.AddSubDoc(run);
}

void OpenGroupRun(MarkupFragment &out, const std::string &coordSize, const std::string &coordOrigin,
                  const std::string &style) {
    // Leaves three elements open: the run, the picture and the group. CloseGroupRun closes exactly
    // these, so whatever is written in between must close its own.
    out.Start("w:r").Open();
    out.Start("w:pict").Open();
    out.Start("v:group")
        .Attribute("coordsize", coordSize)
        .Attribute("coordorigin", coordOrigin)
        .Attribute("style", style)
        .Open();
}

void CloseGroupRun(MarkupFragment &out) {
    // The wrap element has to come before the first Close, while the group is still open.
    out.Start("w10:wrap").Attribute("type", "none").End();
    out.Close();
    out.Close();
    out.Close();
}

} // namespace quillmark
