#pragma once
// Shapes that views fill, stroke and clip with: rectangles, rounded rectangles
// (circular or continuous corners), the widget container's own rounded shape,
// circles, ellipses, capsules and custom paths made for a frame; optionally
// trimmed to a fraction of their outline. Plain values.
#include <functional>
#include <string>

#include "platform/graphics/Path.hpp"

namespace platform {

class Shape {
public:
    enum class Kind { rectangle, roundedRectangle, containerRelative, circle, ellipse, capsule, path };

    static Shape rectangle() { return Shape(Kind::rectangle); }
    static Shape roundedRectangle(double cornerRadius, bool continuous = false);
    // The shape of the widget's container, inset to the frame: its corner radius
    // is the container's less the frame's distance from the container's edge.
    static Shape containerRelative() { return Shape(Kind::containerRelative); }
    static Shape circle() { return Shape(Kind::circle); }
    static Shape ellipse() { return Shape(Kind::ellipse); }
    static Shape capsule() { return Shape(Kind::capsule); }
    // A path drawn for the frame it is given; `name` stands for it in dumps.
    static Shape path(std::string name, std::function<Path(const Rect&)> make);

    // The part of the outline from `from` to `to` (0…1, clockwise from the shape's start:
    // a circle starts at its trailing point, other shapes at their top-leading corner).
    Shape trim(double from, double to) const;
    Shape inset(double amount) const;

    Kind kind() const { return kind_; }
    double cornerRadius() const { return cornerRadius_; }
    bool isTrimmed() const { return trimFrom_ > 0 || trimTo_ < 1; }
    double trimFrom() const { return trimFrom_; }
    double trimTo() const { return trimTo_; }
    std::string name() const;

    // The outline in `rect`. `containerRadius` is the corner radius the container-
    // relative shape takes there. A trimmed shape gives an open path, to stroke.
    Path path(const Rect& rect, double containerRadius = 0) const;

private:
    explicit Shape(Kind kind) : kind_(kind) {}
    Kind kind_;
    double cornerRadius_ = 0;
    bool continuous_ = false;
    double trimFrom_ = 0;
    double trimTo_ = 1;
    double inset_ = 0;
    std::string pathName_;
    std::function<Path(const Rect&)> make_;
};

}  // namespace platform
