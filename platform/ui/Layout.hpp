#pragma once
// Layout vocabulary shared by nodes and the layout pass: alignments, edges and
// insets, content modes, proposals. Plain values.
#include <cmath>
#include <limits>
#include <optional>

#include "platform/graphics/Geometry.hpp"
#include "platform/ui/Alignment.hpp"

namespace platform {

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };
enum class Axis { horizontal, vertical };

constexpr HorizontalAlignment horizontalPart(Alignment a) {
    switch (a) {
        case Alignment::topLeading:
        case Alignment::leading:
        case Alignment::bottomLeading:
            return HorizontalAlignment::leading;
        case Alignment::topTrailing:
        case Alignment::trailing:
        case Alignment::bottomTrailing:
            return HorizontalAlignment::trailing;
        default:
            return HorizontalAlignment::center;
    }
}
constexpr VerticalAlignment verticalPart(Alignment a) {
    switch (a) {
        case Alignment::topLeading:
        case Alignment::top:
        case Alignment::topTrailing:
            return VerticalAlignment::top;
        case Alignment::bottomLeading:
        case Alignment::bottom:
        case Alignment::bottomTrailing:
            return VerticalAlignment::bottom;
        default:
            return VerticalAlignment::center;
    }
}
Alignment alignmentOf(HorizontalAlignment h, VerticalAlignment v);

// Edge sets as bits, as the platform spells them.
enum class Edges : unsigned {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = 10,
    vertical = 5,
    all = 15,
};
constexpr Edges operator|(Edges a, Edges b) {
    return static_cast<Edges>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(Edges set, Edges edge) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(edge)) == static_cast<unsigned>(edge);
}

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    static EdgeInsets on(Edges edges, double length);
    bool operator==(const EdgeInsets&) const = default;
};

enum class ContentMode { fit, fill };

constexpr double infinity = std::numeric_limits<double>::infinity();

// What a parent offers a child on each axis: a length, infinity, or none (the
// child's ideal size).
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
    static ProposedSize unspecified() { return {}; }
    static ProposedSize infinite() { return {infinity, infinity}; }
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize of(Size size) { return {size.width, size.height}; }
    // Unspecified axes read as `fallback`.
    Size replacingUnspecified(double fallback) const { return {width.value_or(fallback), height.value_or(fallback)}; }
    bool operator==(const ProposedSize&) const = default;
};

}  // namespace platform
