#include "widgets/lockscreen/LockScreenSupport.hpp"

#include <cmath>

#include "platform/foundation/SystemInfo.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane::lockscreen {

namespace ui = platform::ui;
using platform::WidgetFamily;

platform::View content(const platform::View& entryView) {
    if (!platform::SystemInfo::isAtLeast(16)) return ui::EmptyView();
    return clearBackgroundForWidget(entryView);
}

URLScheme::WidgetContext widgetContext(const std::string& name, const platform::EnvironmentValues& env) {
    return URLScheme::WidgetContext(name, env.widgetFamily.value_or(WidgetFamily::accessoryInline), false);
}

platform::View image(const std::string& name, bool resizable) {
    platform::View leaf = resizable ? ui::resizable(ui::Image(name)) : ui::Image(name);
    return leaf.environment("bundle", [](platform::EnvironmentValues& env) { env.bundle = WidgetAssets::bundle(); });
}

platform::View inlineImage(const std::string& name) {
    return image(name, true).frame(22, 22);
}

double clampedSeconds(double seconds) {
    constexpr double longest = 1000.0 * 365 * 86400;
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return std::fmin(seconds, longest);
}

std::optional<WidgetTag> storedTag(const std::optional<std::string>& identifier) {
    if (!identifier) return std::nullopt;
    for (const auto& tag : WidgetDatabase::tags())
        if (tag.id == *identifier) return tag;
    return std::nullopt;
}

}  // namespace dorvane::lockscreen
