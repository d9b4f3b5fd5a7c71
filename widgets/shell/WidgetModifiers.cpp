#include "widgets/shell/WidgetModifiers.hpp"

#include <cmath>

#include "platform/ui/Builder.hpp"

namespace dorvane {
namespace {

using platform::EnvironmentValues;
using platform::View;

// A node expanded when resolved, with the environment's system version at hand.
View versioned(std::string name, std::function<View(const EnvironmentValues&)> body) {
    return View::build("Component", platform::nodes::Component{std::move(name), {}, std::move(body)});
}

platform::Color transparent(platform::Color color) {
    const bool readable = std::isfinite(color.red) && std::isfinite(color.green) && std::isfinite(color.blue);
    const double white = readable ? 0.2126 * color.red + 0.7152 * color.green + 0.0722 * color.blue : 0;
    const double alpha = std::isfinite(color.alpha) ? color.alpha : 1;
    if (!readable) color = platform::Color::black();
    color.alpha = alpha * std::max(white, 0.05);
    return color;
}

}  // namespace

View dvContainerBackground(const View& view, const View& background) {
    return versioned("dvContainerBackground", [view, background](const EnvironmentValues& env) {
        if (env.isSystemAtLeast(17)) return view.containerBackground(background);
        return view.background(background, platform::Alignment::center);
    });
}

View dvContainerBackground(const View& view, const platform::DynamicColor& color) {
    return dvContainerBackground(view, std::function<View()>([color] { return platform::ui::ColorView(color); }));
}

View dvContainerBackground(const View& view, const std::function<View()>& background) {
    return versioned("dvContainerBackground", [view, background](const EnvironmentValues& env) {
        View made = background();
        if (env.isSystemAtLeast(17)) return view.containerBackground(made);
        return view.background(made, platform::Alignment::center);
    });
}

View clearBackgroundForWidget(const View& view) {
    return dvContainerBackground(view, platform::DynamicColor(platform::Color::clear()));
}

View privacySensitiveIfAvailable(const View& view) {
    return versioned("privacySensitiveIfAvailable", [view](const EnvironmentValues& env) {
        return env.isSystemAtLeast(15) ? view.privacySensitive(true) : view;
    });
}

View widgetLink(const View& view, const platform::URL& url) {
    return view.link(url);
}

View dvWidgetAccentableRenderingMode(const View& image, DVWidgetAccentedRenderingMode mode) {
    return versioned("dvWidgetAccentableRenderingMode", [image, mode](const EnvironmentValues& env) {
        if (!env.isSystemAtLeast(18)) return image;
        switch (mode) {
            case DVWidgetAccentedRenderingMode::accented:
                return image.widgetAccentedRenderingMode(platform::AccentedImageMode::accented);
            case DVWidgetAccentedRenderingMode::desaturated:
                return image.widgetAccentedRenderingMode(platform::AccentedImageMode::desaturated);
            case DVWidgetAccentedRenderingMode::accentedDesaturated:
                return image.widgetAccentedRenderingMode(platform::AccentedImageMode::accentedDesaturated);
            case DVWidgetAccentedRenderingMode::fullColor:
                return image.widgetAccentedRenderingMode(platform::AccentedImageMode::fullColor);
        }
        return image;
    });
}

View dvWidgetAccentableAccented(const View& image) {
    return dvWidgetAccentableRenderingMode(image, DVWidgetAccentedRenderingMode::accented);
}
View dvWidgetAccentableAccentedDesaturated(const View& image) {
    return dvWidgetAccentableRenderingMode(image, DVWidgetAccentedRenderingMode::accentedDesaturated);
}
View dvWidgetAccentableFullColor(const View& image) {
    return dvWidgetAccentableRenderingMode(image, DVWidgetAccentedRenderingMode::fullColor);
}

View dvWidgetAccentable(const View& view, bool accentable) {
    return versioned("dvWidgetAccentable", [view, accentable](const EnvironmentValues& env) {
        return env.isSystemAtLeast(18) ? view.widgetAccentable(accentable) : view;
    });
}

View accentedContent(const View& view, bool isAccented, const std::function<View()>& content) {
    return isAccented ? content() : view;
}

platform::DynamicColor accentedTransparentColor(const platform::DynamicColor& color, bool isAccented) {
    if (!isAccented) return color;
    return platform::DynamicColor(transparent(color.light()), transparent(color.dark()));
}

}  // namespace dorvane
