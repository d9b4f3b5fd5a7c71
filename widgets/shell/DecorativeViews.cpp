#include "widgets/shell/DecorativeViews.hpp"

#include <algorithm>
#include <cmath>

#include "core/Extensions/Colors.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

View GradientView::body(const platform::EnvironmentValues& env) const {
    if (isStandBy(env)) return ui::ColorView(platform::Color::clear());
    return ui::Gradient(platform::LinearGradient::evenly({WidgetAssets::themedColor("gradientBackgroundStart", theme),
                                                          WidgetAssets::themedColor("gradientBackgroundEnd", theme)},
                                                         platform::UnitPoint::topLeading(),
                                                         platform::UnitPoint::bottomTrailing()));
}

View GradientView::view() const {
    return ui::Component("GradientView", *this, {{"theme", std::to_string(static_cast<int>(theme))}});
}

std::optional<std::pair<platform::Size, double>> ScaleContainer::fit(ScaleContainerLayoutSize layoutSize,
                                                                     platform::Size offered) {
    const double width = offered.width, height = offered.height;
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) return std::nullopt;
    const double aspect = width / height;
    if (layoutSize.kind() == ScaleContainerLayoutSize::Kind::width) {
        const double w = layoutSize.points();
        return std::pair{platform::Size{w, w / aspect}, width / w};
    }
    const double h = layoutSize.points();
    return std::pair{platform::Size{h * aspect, h}, height / h};
}

View ScaleContainer::body(const platform::EnvironmentValues&) const {
    return ui::GeometryReader([layoutSize = layoutSize, contentBuilder = contentBuilder](platform::Size offered) {
        auto fitted = fit(layoutSize, offered);
        if (!fitted || !contentBuilder) return ui::EmptyView();
        const auto [size, factor] = *fitted;
        return contentBuilder(size)
            .frame(size.width, size.height)
            .scaleEffect(factor, factor, platform::UnitPoint::topLeading());
    });
}

View ScaleContainer::view() const {
    return ui::Component("ScaleContainer", *this);
}

const platform::Color& WidgetColors::widgetOrange() {
    static const platform::Color color = colorFromHex("#FF7E35");
    return color;
}
const platform::Color& WidgetColors::widgetBlue() {
    static const platform::Color color = colorFromHex("#3399FF");
    return color;
}
const platform::Color& WidgetColors::widgetTeal() {
    static const platform::Color color = colorFromHex("#3CE0C5");
    return color;
}
const platform::Color& WidgetColors::widgetDarkGray() {
    static const platform::Color color = colorFromHex("#222222");
    return color;
}

View QuoteView::body(const platform::EnvironmentValues& env) const {
    const platform::DynamicColor color = WidgetAssets::themedColor("subText", theme);
    const platform::Font font = platform::Font::systemFont(12);
    std::vector<View> lines;
    if (localized != text) lines.push_back(ui::Verbatim(localized).font(font).foregroundColor(color));
    lines.push_back(ui::Verbatim(text).font(font).foregroundColor(color));
    return ui::VStack(platform::HorizontalAlignment::leading, 5, std::move(lines))
        .padding(platform::Edges::horizontal)
        .frame({.minHeight = 90, .idealHeight = 90, .maxHeight = 90})
        .opacity(isWidgetRenderingModeAccented(env) ? 0.4 : 1);
}

View QuoteView::view() const {
    return ui::Component("QuoteView", *this, {{"text", text}});
}

platform::Path RoundedCorner::path(const platform::Rect& rect) const {
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const double left = rect.minX(), right = rect.maxX(), top = rect.minY(), bottom = rect.maxY();
    auto radiusAt = [&](RectCorner corner) { return contains(corners, corner) ? r : 0.0; };
    const double tl = radiusAt(RectCorner::topLeft), tr = radiusAt(RectCorner::topRight);
    const double bl = radiusAt(RectCorner::bottomLeft), br = radiusAt(RectCorner::bottomRight);
    constexpr double quarter = M_PI / 2;
    platform::Path path;
    path.moveTo({left + tl, top});
    path.lineTo({right - tr, top});
    if (tr > 0) path.addArc({right - tr, top + tr}, tr, -quarter, 0, true);
    path.lineTo({right, bottom - br});
    if (br > 0) path.addArc({right - br, bottom - br}, br, 0, quarter, true);
    path.lineTo({left + bl, bottom});
    if (bl > 0) path.addArc({left + bl, bottom - bl}, bl, quarter, 2 * quarter, true);
    path.lineTo({left, top + tl});
    if (tl > 0) path.addArc({left + tl, top + tl}, tl, 2 * quarter, 3 * quarter, true);
    path.close();
    return path;
}

platform::Shape RoundedCorner::shape() const {
    return platform::Shape::path("RoundedCorner",
                                 [self = *this](const platform::Rect& rect) { return self.path(rect); });
}

}  // namespace dorvane
