#pragma once
// The kit's building blocks that carry no figures: the theme gradient behind the
// home-screen widgets, the container that lays its content out at a reference
// size and scales it, the four fixed widget colours, the quote block and the
// rounded-corner shape. (The dashed line is DashLine.hpp.) Values; any thread.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/Intents/IntentEnums.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

// A diagonal gradient from "gradientBackgroundStart" to "gradientBackgroundEnd" of
// the theme, top-leading to bottom-trailing; the clear colour in StandBy.
struct GradientView {
    WidgetTheme theme = WidgetTheme::unknown;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

// The reference width or height a ScaleContainer lays its content out at.
class ScaleContainerLayoutSize {
public:
    enum class Kind { width, height };
    static ScaleContainerLayoutSize width(double points) { return {Kind::width, points}; }
    static ScaleContainerLayoutSize height(double points) { return {Kind::height, points}; }
    static ScaleContainerLayoutSize smallWidgetWidth() { return width(155); }
    static ScaleContainerLayoutSize smallWidgetHeight() { return height(155); }
    static ScaleContainerLayoutSize mediumWidgetWidth() { return width(329); }
    static ScaleContainerLayoutSize mediumWidgetHeight() { return height(155); }
    static ScaleContainerLayoutSize largeWidgetWidth() { return width(329); }
    static ScaleContainerLayoutSize largeWidgetHeight() { return height(345); }
    static ScaleContainerLayoutSize extraLargeWidgetWidth() { return width(628); }
    static ScaleContainerLayoutSize extraLargeWidgetHeight() { return height(300); }

    Kind kind() const { return kind_; }
    double points() const { return points_; }
    bool operator==(const ScaleContainerLayoutSize&) const = default;

private:
    ScaleContainerLayoutSize(Kind kind, double points) : kind_(kind), points_(points) {}
    Kind kind_;
    double points_;
};

// Lays the content out at the reference width (or height) with the offered
// aspect ratio and scales it, about the top-leading corner, to cover the offered
// area. An offered area with a side of 0 (or not finite) draws nothing.
struct ScaleContainer {
    ScaleContainerLayoutSize layoutSize;
    std::function<platform::View(platform::Size)> contentBuilder;

    // The layout size and scale factor for an offered size; none when it has no area.
    static std::optional<std::pair<platform::Size, double>> fit(ScaleContainerLayoutSize layoutSize,
                                                                platform::Size offered);
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

// The fixed colours, made once.
struct WidgetColors {
    static const platform::Color& widgetOrange();    // #FF7E35
    static const platform::Color& widgetBlue();      // #3399FF
    static const platform::Color& widgetTeal();      // #3CE0C5
    static const platform::Color& widgetDarkGray();  // #222222
};

// A quotation: the localised text above the original when they differ, else the
// original alone; 12-point "subText", 90 points high, faint in accented rendering.
struct QuoteView {
    std::string text;
    std::string localized;
    WidgetTheme theme = WidgetTheme::unknown;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

// The corners of a rectangle, as an option set.
enum class RectCorner : unsigned { topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8, allCorners = 15 };
constexpr RectCorner operator|(RectCorner a, RectCorner b) {
    return static_cast<RectCorner>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(RectCorner set, RectCorner corner) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(corner)) != 0;
}

// A rectangle with only the chosen corners rounded (radius clamped to half the shorter side).
struct RoundedCorner {
    double radius = 0;
    RectCorner corners = RectCorner::allCorners;
    platform::Path path(const platform::Rect& rect) const;
    platform::Shape shape() const;
    operator platform::Shape() const { return shape(); }
};

}  // namespace dorvane
