#include "platform/activitykit/ActivityConfiguration.hpp"

#include <algorithm>

#include "platform/ui/Builder.hpp"

namespace platform {

const EdgeInsets expandedIslandContentMargins{17, 20, 17, 20};
const double expandedIslandCornerRadius = 44;

View DynamicIsland::expandedView() const {
    namespace ui = platform::ui;
    auto region = [&](DynamicIslandRegionPosition position) {
        std::vector<View> views;
        for (const auto& r : expanded)
            if (r.position == position && r.verticalPlacement == DynamicIslandVerticalPlacement::standard)
                views.push_back(r.content.layoutPriority(r.priority));
        return views;
    };
    auto column = [](std::vector<View> views, HorizontalAlignment alignment) {
        return ui::VStack(alignment, 0, std::move(views));
    };
    std::vector<View> top;
    if (auto leading = region(DynamicIslandRegionPosition::leading); !leading.empty())
        top.push_back(column(std::move(leading), HorizontalAlignment::leading));
    if (auto center = region(DynamicIslandRegionPosition::center); !center.empty())
        top.push_back(column(std::move(center), HorizontalAlignment::center).frame({.maxWidth = infinity}));
    else
        top.push_back(ui::Spacer(0));
    if (auto trailing = region(DynamicIslandRegionPosition::trailing); !trailing.empty())
        top.push_back(column(std::move(trailing), HorizontalAlignment::trailing));
    std::vector<View> rows{ui::HStack(VerticalAlignment::top, 0, std::move(top))};
    // Content placed below the camera takes the whole width under its band.
    for (const auto& r : expanded)
        if (r.verticalPlacement == DynamicIslandVerticalPlacement::belowIfTooWide)
            rows.push_back(r.content.layoutPriority(r.priority).frame({.maxWidth = infinity}));
    for (auto& bottom : region(DynamicIslandRegionPosition::bottom)) rows.push_back(bottom);
    // The system keeps its content margins round the regions, clear of the island's rounded edge.
    View island = ui::VStack(HorizontalAlignment::leading, 0, std::move(rows))
                      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
                      .padding(expandedIslandContentMargins);
    if (widgetURL) island = island.widgetURL(*widgetURL);
    return island;
}

std::vector<ActivityPresentation> activityPresentations(const ActivityPreviewable& activity,
                                                        const OperatingSystemVersion& system) {
    std::vector<ActivityPresentation> presentations{ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                                                    ActivityPresentation::compactLeading,
                                                    ActivityPresentation::compactTrailing, ActivityPresentation::minimal};
    if (system >= OperatingSystemVersion{17, 0, 0}) presentations.push_back(ActivityPresentation::standBy);
    if (system >= OperatingSystemVersion{18, 0, 0})
        for (ActivityFamily family : activity.supplementalFamilies())
            presentations.push_back(family == ActivityFamily::small ? ActivityPresentation::smallFamily
                                                                    : ActivityPresentation::mediumFamily);
    return presentations;
}

Size activityCanvasSize(ActivityPresentation presentation) {
    switch (presentation) {
        case ActivityPresentation::lockScreen:
        case ActivityPresentation::mediumFamily:
            return {360, 220};
        case ActivityPresentation::standBy:
            return {700, 320};
        case ActivityPresentation::smallFamily:
            return {176, 88};
        case ActivityPresentation::expanded:
            return {374, 160};
        case ActivityPresentation::compactLeading:
        case ActivityPresentation::compactTrailing:
            return {60, 36};
        case ActivityPresentation::minimal:
            return {36, 36};
    }
    return {360, 160};
}

std::string activityPresentationName(ActivityPresentation presentation) {
    static const char* names[] = {"lockScreen", "expanded",  "compactLeading", "compactTrailing",
                                  "minimal",    "standBy",   "smallFamily",    "mediumFamily"};
    return names[static_cast<int>(presentation)];
}

EnvironmentValues activityEnvironment(ActivityPresentation presentation, EnvironmentValues env) {
    bool banner = presentation == ActivityPresentation::lockScreen || presentation == ActivityPresentation::mediumFamily;
    env.colorScheme = banner ? env.colorScheme : ColorScheme::dark;
    env.widgetFamily = std::nullopt;
    env.isActivityFullscreen = presentation == ActivityPresentation::standBy;
    env.showsWidgetContainerBackground = presentation != ActivityPresentation::standBy;
    env.activityFamily = std::nullopt;
    if (presentation == ActivityPresentation::smallFamily) env.activityFamily = ActivityFamily::small;
    if (presentation == ActivityPresentation::mediumFamily) env.activityFamily = ActivityFamily::medium;
    return env;
}

RenderedWidget renderActivity(const View& view, ActivityPresentation presentation, EnvironmentValues env,
                              double scale) {
    bool lockScreen = presentation == ActivityPresentation::lockScreen || presentation == ActivityPresentation::mediumFamily;
    bool island = presentation == ActivityPresentation::expanded || presentation == ActivityPresentation::compactLeading ||
                  presentation == ActivityPresentation::compactTrailing || presentation == ActivityPresentation::minimal;
    env = activityEnvironment(presentation, std::move(env));
    Size canvas = activityCanvasSize(presentation);
    RenderedWidget result{resolve(view, env), std::nullopt};
    if (lockScreen) {
        // The banner is as tall as its content, within the system's bounds.
        Size content = sizeThatFits(result.tree, {canvas.width, std::nullopt});
        canvas.height = std::clamp(content.height, 60.0, canvas.height);
    }
    layout(result.tree, canvas);
    RenderOptions options;
    options.canvas = canvas;
    options.scale = scale;
    // Compact and minimal islands are capsules; the expanded one is a rounded rectangle.
    options.cornerRadius = presentation == ActivityPresentation::expanded ? expandedIslandCornerRadius
                           : island                                       ? canvas.height / 2
                                                                          : 22;
    options.backdrop = lockScreen ? (env.colorScheme == ColorScheme::dark ? Color::rgb(0.12, 0.12, 0.13)
                                                                          : Color::rgb(0.92, 0.92, 0.94))
                                  : Color::black();
    result.image = render(result.tree, options);
    return result;
}

}  // namespace platform
