/*
 * Builds Path values as flat lists of move, line, curve, arc and close elements that a renderer
 * replays in order. The static shapes start from an empty path and call the matching add method.
 * Each add method chains the builders, which append one element and return the path itself. A
 * rounded rectangle uses four quarter arcs and an ellipse uses four cubic curves; both open with a
 * move and end with close.
 */
#include "platform/graphics/Path.hpp"

#include <algorithm>
#include <numbers>

namespace platform {

namespace {

using Kind = Path::Element::Kind;

// Circle arcs as cubic curves: the control distance for a quarter turn.
constexpr double kappa = 0.5522847498307936;

}  // namespace

Path Path::rect(const Rect& rect) {
    return Path().addRect(rect);
}

Path Path::roundedRect(const Rect& rect, double cornerRadius) {
    return Path().addRoundedRect(rect, cornerRadius);
}

Path Path::ellipse(const Rect& rect) {
    return Path().addEllipse(rect);
}

Path& Path::moveTo(Point point) {
    elements_.push_back({Kind::move, {point}});
    return *this;
}

Path& Path::lineTo(Point point) {
    elements_.push_back({Kind::line, {point}});
    return *this;
}

Path& Path::curveTo(Point control1, Point control2, Point end) {
    elements_.push_back({Kind::curve, {control1, control2, end}});
    return *this;
}

Path& Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Element arc{Kind::arc, {center}};
    // A negative radius is stored as 0.
    arc.radius = std::max(radius, 0.0);
    arc.startAngle = startAngle;
    arc.endAngle = endAngle;
    arc.clockwise = clockwise;
    elements_.push_back(arc);
    return *this;
}

Path& Path::close() {
    Element element{};
    element.kind = Kind::close;
    elements_.push_back(element);
    return *this;
}

Path& Path::addRect(const Rect& r) {
    return moveTo({r.minX(), r.minY()})
        .lineTo({r.maxX(), r.minY()})
        .lineTo({r.maxX(), r.maxY()})
        .lineTo({r.minX(), r.maxY()})
        .close();
}

Path& Path::addRoundedRect(const Rect& r, double cornerRadius) {
    // Example: a 100×40 rect with radius 30 clamps to 20, so the arcs on the short sides meet with
    // no straight segment. A radius of 0 or less falls back to a plain rectangle.
    double radius = std::clamp(cornerRadius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius == 0) return addRect(r);
    constexpr double pi = std::numbers::pi;
    moveTo({r.minX() + radius, r.minY()});
    // Each arc's start is joined to the current point by a line, and that line draws the straight
    // edge between two corners.
    addArc({r.maxX() - radius, r.minY() + radius}, radius, -pi / 2, 0, true);
    addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, true);
    addArc({r.minX() + radius, r.maxY() - radius}, radius, pi / 2, pi, true);
    addArc({r.minX() + radius, r.minY() + radius}, radius, pi, 3 * pi / 2, true);
    return close();
}

Path& Path::addEllipse(const Rect& r) {
    double cx = (r.minX() + r.maxX()) / 2, cy = (r.minY() + r.maxY()) / 2;
    double rx = r.width() / 2, ry = r.height() / 2;
    // The control distances scale per axis. For a 100×50 rect, rx = 50 and ry = 25, giving ox ≈
    // 27.6 and oy ≈ 13.8.
    double ox = rx * kappa, oy = ry * kappa;
    // The path starts at the rightmost point and, with y growing downwards, runs through the
    // bottom, left and top points.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + oy}, {cx + ox, cy + ry}, {cx, cy + ry});
    curveTo({cx - ox, cy + ry}, {cx - rx, cy + oy}, {cx - rx, cy});
    curveTo({cx - rx, cy - oy}, {cx - ox, cy - ry}, {cx, cy - ry});
    curveTo({cx + ox, cy - ry}, {cx + rx, cy - oy}, {cx + rx, cy});
    return close();
}

}  // namespace platform
