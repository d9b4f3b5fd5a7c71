#pragma once
// Points, sizes and rectangles in points (the drawing unit; pixels = points ×
// scale), y growing downwards. Plain values.
#include <algorithm>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point origin, Size size) : origin(origin), size(size) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double width() const { return maxX() - minX(); }
    double height() const { return maxY() - minY(); }
    bool isEmpty() const { return !(size.width != 0 && size.height != 0); }

    bool operator==(const Rect&) const = default;
};

}  // namespace platform
