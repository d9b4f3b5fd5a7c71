#include "platform/widgetkit/WidgetRendering.hpp"

namespace platform {
namespace {

bool disablesMargins(const ResolvedNode& node) {
    if (std::holds_alternative<nodes::ContentMarginsDisabled>(node.data)) return true;
    for (const auto& child : node.children)
        if (disablesMargins(child)) return true;
    return false;
}

WidgetRenderingMode modeOf(const WidgetRenderRequest& request) {
    if (request.mode) return *request.mode;
    return isSystemFamily(request.family) ? WidgetRenderingMode::fullColor : WidgetRenderingMode::vibrant;
}

}  // namespace

EdgeInsets widgetContentMargins(WidgetFamily family, const OperatingSystemVersion& system) {
    if (!system.isAtLeast(17) || !isSystemFamily(family)) return {};
    return EdgeInsets::on(Edges::all, 16);
}

EnvironmentValues widgetEnvironment(const WidgetRenderRequest& request, EnvironmentValues base) {
    base.widgetFamily = request.family;
    base.colorScheme = request.colorScheme;
    base.widgetRenderingMode = modeOf(request);
    // Tinted, lock-screen and StandBy widgets are drawn in the dark appearance, as the system does:
    // StandBy's black backdrop would hide what the light appearance draws in black.
    if (base.widgetRenderingMode != WidgetRenderingMode::fullColor || request.standBy)
        base.colorScheme = ColorScheme::dark;
    base.showsWidgetContainerBackground = !request.standBy;
    base.redactionReasons = request.redactionReasons;
    return base;
}

RenderedWidget renderWidget(const View& view, const WidgetRenderRequest& request, const EnvironmentValues& base) {
    EnvironmentValues env = widgetEnvironment(request, base);
    Size canvas = widgetCanvasSize(request.family);
    RenderedWidget result{resolve(view, env), std::nullopt};
    EdgeInsets margins = request.contentMarginsDisabled || disablesMargins(result.tree)
                             ? EdgeInsets{}
                             : widgetContentMargins(request.family, env.systemVersion);
    if (margins != EdgeInsets{}) {
        // The margins are a padding around the content.
        result.tree = resolve(view.padding(margins), env);
    }
    layout(result.tree, canvas);

    RenderOptions options;
    options.canvas = canvas;
    options.scale = request.scale;
    options.mode = env.widgetRenderingMode;
    options.cornerRadius = isSystemFamily(request.family) ? 22 : 0;
    options.showsContainerBackground =
        env.showsWidgetContainerBackground && env.widgetRenderingMode == WidgetRenderingMode::fullColor;
    options.accentTint = env.accentTint;
    if (request.standBy && isSystemFamily(request.family)) options.backdrop = Color::black();
    if (env.widgetRenderingMode == WidgetRenderingMode::accented)
        options.backdrop =
            Color::rgb(env.accentTint.red * 0.25, env.accentTint.green * 0.25, env.accentTint.blue * 0.25);
    if (env.widgetRenderingMode == WidgetRenderingMode::vibrant) options.backdrop = Color::rgb(0.11, 0.13, 0.18);
    result.image = render(result.tree, options);
    return result;
}

}  // namespace platform
