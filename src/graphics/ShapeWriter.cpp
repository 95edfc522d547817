#include "graphics/ShapeWriter.h"

#include "graphics/PageGraphic.h"
#include "graphics/PathClassification.h"
#include "writer/CMarkup.h"
#include "writer/WordUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace quillmark {

namespace {

// Shape coordinates inside a group are twentieths of a point.
constexpr double kShapeUnitsPerPoint = 20;

std::string Units(double points) {
    return FixedNumber(points * kShapeUnitsPerPoint, 0);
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
        "position:absolute;margin-left:" + FixedNumber(x, 2) +
        "pt;margin-top:" + FixedNumber(y, 2) + "pt;width:" + FixedNumber(width, 2) +
        "pt;height:" + FixedNumber(height, 2) +
        "pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;z-index:" +
        std::to_string(path.zIndex);
    const std::string shapeStyle =
        "position:absolute;left:" + FixedNumber(x * kShapeUnitsPerPoint, 2) +
        "pt;top:" + FixedNumber(y * kShapeUnitsPerPoint, 2) +
        "pt;width:" + FixedNumber(width * kShapeUnitsPerPoint, 2) +
        "pt;height:" + FixedNumber(height * kShapeUnitsPerPoint, 2) + "pt";

    OpenGroupRun(xml, coordSize, coordOrigin, groupStyle);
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
        xml.SetAttribute("strokeweight", FixedNumber(path.lineWidth, 2) + "pt");
        xml.SetAttribute("strokecolor", HexColor(path.strokeRgb));
    }
    xml.EnterElement();
    xml.AddElement("v:path");
    xml.SetAttribute("arrowok", "t");
    // See-through paint (a chart's confidence band) stays see-through.
    const bool translucent = path.opacity < 1 && path.opacity >= 0;
    if (path.fill && translucent) {
        xml.AddElement("v:fill");
        xml.SetAttribute("opacity", FixedNumber(path.opacity, 2));
    }
    // A fill has no outline to dash.
    const std::string dashStyle = path.fill ? "" : VmlDashStyle(path.dashArray, path.lineWidth);
    if (!dashStyle.empty() || (!path.fill && translucent)) {
        xml.AddElement("v:stroke");
        if (!dashStyle.empty())
            xml.SetAttribute("dashstyle", dashStyle);
        if (translucent)
            xml.SetAttribute("opacity", FixedNumber(path.opacity, 2));
    }
    xml.LeaveElement();
    CloseGroupRun(xml);
}

void OpenGroupRun(CMarkup &xml, const std::string &coordSize, const std::string &coordOrigin,
                  const std::string &style) {
    xml.AddElement("w:r");
    xml.EnterElement();
    xml.AddElement("w:pict");
    xml.EnterElement();
    xml.AddElement("v:group");
    xml.SetAttribute("coordsize", coordSize);
    xml.SetAttribute("coordorigin", coordOrigin);
    xml.SetAttribute("style", style);
    xml.EnterElement();
}

void CloseGroupRun(CMarkup &xml) {
    xml.AddElement("w10:wrap");
    xml.SetAttribute("type", "none");
    xml.LeaveElement();
    xml.LeaveElement();
    xml.LeaveElement();
}

} // namespace quillmark
