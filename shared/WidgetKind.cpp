/*
 * Builds widget and control kind strings from the suite identifier, and reloads the screen-time
 * and focus widget groups kind by kind. It also gates the reduced-luminance flag and the
 * double-tap gesture on the OS version. The watch build compiles only the luminance and gesture
 * helpers, which check watch version numbers.
 */
#include "shared/WidgetKind.hpp"

#include "platform/foundation/SystemInfo.hpp"
#include "shared/SuiteIdentifier.hpp"

#ifndef DORVANE_WATCH
#include "platform/widgetkit/WidgetCenter.hpp"
#endif

namespace dorvane {

using platform::SystemInfo;

#ifndef DORVANE_WATCH
const std::string& ControlCenterWidgetKind::openApp() {
    static const std::string kind = SuiteIdentifier::dotted("Control.OpenApp");
    return kind;
}

const std::string& ControlCenterWidgetKind::quellane() {
    static const std::string kind = SuiteIdentifier::dotted("Control.Quellane");
    return kind;
}

std::string ControlCenterWidgetKind::focus(AbstractFocusType type) {
    // A raw value of X gives "app.dorvane.Control.X".
    return SuiteIdentifier::dotted(std::string("Control.") + type.rawValue());
}

namespace WidgetCenter {

std::vector<std::string> screenTimeWidgetKinds() {
    std::vector<std::string> kinds = {WidgetKind::screenTimeOfDays, WidgetKind::screenTimeLarger};
    // The list is rebuilt on every call, so the version check runs again each time.
    if (SystemInfo::isAtLeast(16)) kinds.emplace_back(WidgetKind::lockScreenScreenTimeData);
    return kinds;
}

std::vector<std::string> focusWidgetKinds() {
    std::vector<std::string> kinds = {WidgetKind::focus, WidgetKind::focusTodaySummary, WidgetKind::focusTimeOfDays,
                                      WidgetKind::focusSummaryExtraLarge};
    if (SystemInfo::isAtLeast(16)) {
        kinds.emplace_back(WidgetKind::lockScreenFocusSummary);
        kinds.emplace_back(WidgetKind::lockScreenFocusSpecificTag);
        kinds.emplace_back(WidgetKind::lockScreenStartFocus);
    }
    return kinds;
}

void refreshScreenTimeWidget() {
    // This makes two or three reload calls here, and four or seven for focus, depending on the
    // version check.
    for (const auto& kind : screenTimeWidgetKinds()) platform::WidgetCenter::shared().reloadTimelines(kind);
}

void refreshFocusWidget() {
    for (const auto& kind : focusWidgetKinds()) platform::WidgetCenter::shared().reloadTimelines(kind);
}

}  // namespace WidgetCenter
#endif

namespace {
bool systemHasLuminanceReduced() {
#ifdef DORVANE_WATCH
    return SystemInfo::isAtLeast(8);
#else
    return SystemInfo::isAtLeast(16);
#endif
}

bool systemHasHandGestureShortcuts() {
#ifdef DORVANE_WATCH
    return SystemInfo::isAtLeast(11);
#else
    return SystemInfo::isAtLeast(18);
#endif
}
}  // namespace

bool customIsLuminanceReduced(const platform::EnvironmentValues& environment) {
    return systemHasLuminanceReduced() && environment.isLuminanceReduced;
}

void setCustomIsLuminanceReduced(platform::EnvironmentValues& environment, bool value) {
    // On older systems the write is dropped and the environment stays unchanged.
    if (systemHasLuminanceReduced()) environment.isLuminanceReduced = value;
}

platform::AnyView supportDoubleTap(const platform::View& view) {
    // Older systems get the view back unmodified, only converted to AnyView.
    if (!systemHasHandGestureShortcuts()) return view;
    return view.modified("HandGestureShortcut", {{"shortcut", "primaryAction"}, {"isEnabled", "true"}});
}

}  // namespace dorvane
