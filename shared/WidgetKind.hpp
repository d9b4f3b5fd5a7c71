#pragma once
// Kind identifiers of widgets and Control-Center controls, the reloads of the
// screen-time and focus widget groups, and small view helpers shared by the
// phone and watch builds. Stateless; callable from any thread.
#include <string>
#include <vector>

#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct WidgetKind {
    static constexpr const char* screenTimeOfDays = "ScreenTimeOfDaysWidget";
    static constexpr const char* screenTimeLarger = "ScreenTimeLargerWidget";
    static constexpr const char* lockScreenScreenTimeData = "LockScreen.ScreenTimeDataWidget";
    static constexpr const char* focus = "FocusWidget";
    static constexpr const char* focusTodaySummary = "FocusTodaySummaryWidget";
    static constexpr const char* focusTimeOfDays = "FocusTimeOfDaysWidget";
    static constexpr const char* focusSummaryExtraLarge = "FocusSummaryExtraLargeWidget";
    static constexpr const char* lockScreenFocusSummary = "LockScreen.FocusSummaryWidget";
    static constexpr const char* lockScreenFocusSpecificTag = "LockScreen.FocusSpecificTagWidget";
    static constexpr const char* lockScreenStartFocus = "LockScreen.StartFocusWidget";
    static constexpr const char* lockForKind = "LockScreen.LockedForWidget";
};

#ifndef DORVANE_WATCH
struct ControlCenterWidgetKind {
    static const std::string& openApp();   // "<suite id>.Control.OpenApp"
    static const std::string& quellane();  // "<suite id>.Control.Quellane", the break control
    static std::string focus(AbstractFocusType type);  // "<suite id>.Control.<raw value>"
};

// Reloads of widget groups through the system's widget centre; the lock-screen
// kinds only where the system has lock-screen widgets (iOS 16).
namespace WidgetCenter {
std::vector<std::string> screenTimeWidgetKinds();
std::vector<std::string> focusWidgetKinds();
void refreshScreenTimeWidget();
void refreshFocusWidget();
}  // namespace WidgetCenter
#endif

// The environment's reduced-luminance flag where the system has it (iOS 16,
// watchOS 8); reads false and ignores writes elsewhere.
bool customIsLuminanceReduced(const platform::EnvironmentValues& environment);
void setCustomIsLuminanceReduced(platform::EnvironmentValues& environment, bool value);

// The view with the double-tap hand gesture bound to its primary action where the
// system offers it (iOS 18, watchOS 11); the view unchanged elsewhere.
platform::AnyView supportDoubleTap(const platform::View& view);

}  // namespace dorvane
