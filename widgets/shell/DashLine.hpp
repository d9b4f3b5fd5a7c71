#pragma once
// A horizontal dashed line as wide as its space: the `_DashLine` shape (the top
// edge of its rectangle) stroked with butt caps and the dash pattern
// [segment, spacing], `lineWidth` high. Also built for the watch application.
// Values; any thread.
#include "platform/graphics/Color.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

// The shape: a line along the top edge of the rectangle, from its left to its right.
struct _DashLine {
    platform::Path path(const platform::Rect& rect) const;
    platform::Shape shape() const;
    operator platform::Shape() const { return shape(); }
};

struct DashLine {
    double lineWidth = 1;
    double segmentLength = 2;
    double segmentSpacing = 2;
    platform::DynamicColor lineColor = platform::Color::black();

    platform::StrokeStyle strokeStyle() const;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

}  // namespace dorvane
