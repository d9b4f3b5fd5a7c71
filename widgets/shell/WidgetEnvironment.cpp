#include "widgets/shell/WidgetEnvironment.hpp"

#include "platform/ui/Builder.hpp"

namespace dorvane {

const WidgetEnvironmentValues& WidgetEnvironmentValues::default_() {
    static const WidgetEnvironmentValues value{};
    return value;
}

bool isWidgetRenderingModeAccented(const platform::EnvironmentValues& env) {
    return env.isSystemAtLeast(18) && env.widgetRenderingMode == platform::WidgetRenderingMode::accented;
}

bool isStandBy(const platform::EnvironmentValues& env) {
    return env.isSystemAtLeast(17) && !env.showsWidgetContainerBackground;
}

bool isLiveActivityFullScreen(const platform::EnvironmentValues& env) {
    if (env.isSystemAtLeast(18)) return env.isActivityFullscreen;
    if (env.isSystemAtLeast(17)) return !env.showsWidgetContainerBackground;
    return false;
}

bool isSmallActivityFamily(const platform::EnvironmentValues& env) {
    return env.isSystemAtLeast(18) && env.activityFamily == platform::ActivityFamily::small;
}

bool isPrivacySensitive(const platform::EnvironmentValues& env) {
    return env.isSystemAtLeast(15) && platform::contains(env.redactionReasons, platform::RedactionReasons::privacy);
}

WidgetEnvironmentValues widgetEnvironmentValues(const platform::EnvironmentValues& env) {
    return {env.colorScheme, isWidgetRenderingModeAccented(env), isStandBy(env)};
}

platform::View WidgetEnvironment::body(const platform::EnvironmentValues& env) const {
    return content_(widgetEnvironmentValues(env));
}

platform::View WidgetEnvironment::view() const {
    return platform::ui::Component("WidgetEnvironment", *this);
}

}  // namespace dorvane
