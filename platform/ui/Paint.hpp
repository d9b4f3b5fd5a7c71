#pragma once
// What views are filled and stroked with: colours (dynamic, following the colour
// scheme), linear and radial gradients between unit points of the filled frame,
// and the hierarchical foreground levels (primary, secondary, …) that take the
// inherited foreground colour at falling opacities. Plain values.
#include <variant>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"

namespace platform {

// A point in a frame's own unit square: (0, 0) top-leading, (1, 1) bottom-trailing.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
    Point in(const Rect& rect) const { return {rect.minX() + x * rect.width(), rect.minY() + y * rect.height()}; }
    bool operator==(const UnitPoint&) const = default;
};

struct GradientColorStop {
    DynamicColor color;
    double location = 0;
    bool operator==(const GradientColorStop&) const = default;
};

struct LinearGradient {
    std::vector<GradientColorStop> stops;
    UnitPoint startPoint = UnitPoint::top();
    UnitPoint endPoint = UnitPoint::bottom();
    // Evenly spaced colours.
    static LinearGradient evenly(const std::vector<DynamicColor>& colors, UnitPoint start, UnitPoint end);
    bool operator==(const LinearGradient&) const = default;
};

struct RadialGradient {
    std::vector<GradientColorStop> stops;
    UnitPoint center = UnitPoint::center();
    double startRadius = 0;
    double endRadius = 100;
    bool operator==(const RadialGradient&) const = default;
};

// The inherited foreground at a level of emphasis: primary 1, secondary 0.5,
// tertiary 0.3, quaternary 0.18 of its opacity.
enum class HierarchicalStyle { primary, secondary, tertiary, quaternary };

using Paint = std::variant<DynamicColor, LinearGradient, RadialGradient, HierarchicalStyle>;

}  // namespace platform
