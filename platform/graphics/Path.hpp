#pragma once
// A shape to fill or stroke: sub-paths of lines, cubic curves and circular arcs,
// in points with y growing downwards. Plain value.
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {

class Path {
public:
    struct Element {
        enum class Kind { move, line, curve, arc, close };
        Kind kind;
        // move, line: points[0]; curve: two control points then the end point;
        // arc: points[0] is the centre.
        Point points[3] = {};
        double radius = 0;
        double startAngle = 0;  // radians, 0 along +x, growing clockwise on screen
        double endAngle = 0;
        bool clockwise = true;
        bool operator==(const Element&) const = default;
    };

    static Path rect(const Rect& rect);
    // The corner radius is clamped to half the shorter side.
    static Path roundedRect(const Rect& rect, double cornerRadius);
    static Path ellipse(const Rect& rect);

    Path& moveTo(Point point);
    Path& lineTo(Point point);
    Path& curveTo(Point control1, Point control2, Point end);
    // A circular arc; a line joins it to the current point, if any.
    Path& addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    Path& close();
    Path& addRect(const Rect& rect);
    Path& addRoundedRect(const Rect& rect, double cornerRadius);
    Path& addEllipse(const Rect& rect);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }

    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
};

}  // namespace platform
