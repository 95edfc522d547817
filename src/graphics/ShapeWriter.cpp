#include "graphics/ShapeWriter.h"

#include "graphics/PageGraphic.h"
#include "graphics/PathClassification.h"
#include "writer/CMarkup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quillmark {

namespace {

// Shape coordinates inside a group are twentieths of a point.
constexpr double kShapeUnitsPerPoint = 20;

// Far beyond any page, still inside the 32-bit coordinates of VML.
constexpr double kMaxCoordinate = 1e8;

// `value` in fixed notation with `decimals` decimals, "." as point, never "-0".
std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string Units(double points) {
    return Fixed(points * kShapeUnitsPerPoint, 0);
}

void AppendPoint(std::string &text, char command, PointF p) {
    text += command;
    text += Units(p.x);
    text += ',';
    text += Units(p.y);
}

std::string HexColor(const std::array<unsigned char, 3> &rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return buffer;
}

// A named VML dash style and its dash and gap lengths in line widths.
struct NamedDash {
    const char *name;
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
    std::vector<double> pairs = dashes;
    if (pairs.size() % 2 == 1)
        pairs.insert(pairs.end(), dashes.begin(), dashes.end());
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
        current = EndPoint(segment);
    }
    text += 'e';
    return text;
}

std::string VmlDashStyle(const std::vector<double> &dashes, double lineWidth) {
    if (dashes.empty())
        return {};
    if (std::all_of(dashes.begin(), dashes.end(), [](double d) { return d <= 0; }))
        return "solid";
    const std::vector<double> pairs = DashPairs(dashes);
    const double width = lineWidth > 0 ? lineWidth : 1;
    // Compare by proportions: lengths in line widths, on a logarithmic scale, half a width
    // apart from zero so that zero-length dots stay comparable.
    const std::size_t pairCount = std::min<std::size_t>(pairs.size() / 2, 3);
    const char *best = "dash";
    double bestDistance = std::numeric_limits<double>::max();
    for (const NamedDash &style : NamedDashes()) {
        if (style.pattern.size() != 2 * pairCount)
            continue;
        double distance = 0;
        for (std::size_t i = 0; i < style.pattern.size(); ++i) {
            const double ratio = (pairs[i] / width + 0.5) / (style.pattern[i] + 0.5);
            distance += std::fabs(std::log(ratio));
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = style.name;
        }
    }
    return best;
}

void WriteShapeRun(CMarkup &xml, const PageGraphic &path) {
    const std::string pathText = VmlPathText(path);
    if (pathText == "e")
        return;
    const double x = path.boundingBox[0];
    const double y = path.boundingBox[1];
    const double width = path.boundingBox[2];
    const double height = path.boundingBox[3];
    const std::string coordSize = Units(width) + "," + Units(height);
    const std::string coordOrigin = Units(x) + "," + Units(y);
    const std::string groupStyle =
        "position:absolute;margin-left:" + Fixed(x, 2) + "pt;margin-top:" + Fixed(y, 2) +
        "pt;width:" + Fixed(width, 2) + "pt;height:" + Fixed(height, 2) +
        "pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" +
        std::to_string(path.zIndex);
    const std::string shapeStyle = "position:absolute;left:" + Fixed(x * kShapeUnitsPerPoint, 2) +
                                   "pt;top:" + Fixed(y * kShapeUnitsPerPoint, 2) +
                                   "pt;width:" + Fixed(width * kShapeUnitsPerPoint, 2) +
                                   "pt;height:" + Fixed(height * kShapeUnitsPerPoint, 2) + "pt";

    xml.AddElement("w:r");
    xml.EnterElement();
    xml.AddElement("w:pict");
    xml.EnterElement();
    xml.AddElement("v:group");
    xml.SetAttribute("coordsize", coordSize);
    xml.SetAttribute("coordorigin", coordOrigin);
    xml.SetAttribute("style", groupStyle);
    xml.EnterElement();
    xml.AddElement("v:shape");
    xml.SetAttribute("path", pathText);
    xml.SetAttribute("style", shapeStyle);
    xml.SetAttribute("coordorigin", coordOrigin);
    xml.SetAttribute("coordsize", coordSize);
    if (path.fill) {
        xml.SetAttribute("filled", "t");
        xml.SetAttribute("stroked", "f");
        xml.SetAttribute("fillcolor", HexColor(path.fillRgb));
    } else {
        xml.SetAttribute("filled", "f");
        xml.SetAttribute("stroked", "t");
        xml.SetAttribute("strokeweight", Fixed(path.lineWidth, 2) + "pt");
        xml.SetAttribute("strokecolor", HexColor(path.strokeRgb));
    }
    xml.EnterElement();
    xml.AddElement("v:path");
    xml.SetAttribute("arrowok", "t");
    // See-through paint (a chart's confidence band) stays see-through.
    const bool translucent = path.opacity < 1 && path.opacity >= 0;
    if (path.fill && translucent) {
        xml.AddElement("v:fill");
        xml.SetAttribute("opacity", Fixed(path.opacity, 2));
    }
    // A fill has no outline to dash.
    const std::string dashStyle = path.fill ? "" : VmlDashStyle(path.dashArray, path.lineWidth);
    if (!dashStyle.empty() || (!path.fill && translucent)) {
        xml.AddElement("v:stroke");
        if (!dashStyle.empty())
            xml.SetAttribute("dashstyle", dashStyle);
        if (translucent)
            xml.SetAttribute("opacity", Fixed(path.opacity, 2));
    }
    xml.LeaveElement();
    xml.AddElement("w10:wrap");
    xml.SetAttribute("type", "none");
    xml.LeaveElement();
    xml.LeaveElement();
    xml.LeaveElement();
}

} // namespace quillmark
