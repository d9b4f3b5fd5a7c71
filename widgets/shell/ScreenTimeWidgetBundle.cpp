#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

#include "platform/foundation/SystemInfo.hpp"
#include "shared/WidgetKind.hpp"
#include "widgets/focus/FocusOfDaysWidget.hpp"
#include "widgets/focus/FocusSummaryWidget.hpp"
#include "widgets/focus/FocusTodayWidget.hpp"
#include "widgets/focus/StartFocusWidget.hpp"
#include "widgets/liveactivity/LAFocusActivityWidget.hpp"
#include "widgets/liveactivity/LAQuellaneActivityWidget.hpp"
#include "widgets/lockscreen/LSFocusSpecificTagWidget.hpp"
#include "widgets/lockscreen/LSFocusSummaryWidget.hpp"
#include "widgets/lockscreen/LSScreenTimeDataWidget.hpp"
#include "widgets/lockscreen/LSStartFocusWidget.hpp"
#include "widgets/lockscreen/LockedForWidget.hpp"
#include "widgets/quellane/ControlCenterFocusWidget.hpp"
#include "widgets/quellane/ControlCenterOpenAppWidget.hpp"
#include "widgets/quellane/ControlCenterQuellaneWidget.hpp"
#include "widgets/quellane/LSQuellaneWidget.hpp"
#include "widgets/quellane/QuellaneWidget.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"
#include "widgets/screentime/ScreenTimeTodayWidget.hpp"

namespace dorvane {
namespace {

using Items = std::vector<platform::WidgetBundleItem>;

void addHomeGroup(Items& items) {
    items.push_back(ScreenTimeTodayWidget{"ScreenTimeLargerWidget"}.body());
    items.push_back(ScreenTimeOfDaysWidget{"ScreenTimeOfDaysWidget"}.body());
    items.push_back(StartFocusWidget{"FocusWidget"}.body());
    items.push_back(FocusTodayWidget{"FocusTodaySummaryWidget"}.body());
    items.push_back(FocusOfDaysWidget{"FocusTimeOfDaysWidget"}.body());
    items.push_back(FocusSummaryWidget{"FocusSummaryExtraLargeWidget"}.body());
}

// The short form (16.0) leaves out the locked-for widget.
void addLockScreenGroup(Items& items, bool withLockedFor) {
    items.push_back(LSQuellaneWidget{"LockScreen.Quellane"}.body());
    items.push_back(LSScreenTimeDataWidget{"LockScreen.ScreenTimeDataWidget"}.body());
    if (withLockedFor) items.push_back(LockedForWidget{WidgetKind::lockForKind}.body());
    items.push_back(LSFocusSummaryWidget{"LockScreen.FocusSummaryWidget"}.body());
    items.push_back(LSFocusSpecificTagWidget{"LockScreen.FocusSpecificTagWidget"}.body());
    items.push_back(LSStartFocusWidget{"LockScreen.StartFocusWidget"}.body());
}

void addLiveActivities(Items& items) {
    items.push_back(LAFocusActivityWidget{}.body());
    items.push_back(LAQuellaneActivityWidget{}.body());
}

void addControls(Items& items) {
    items.push_back(ControlCenterOpenAppWidget{}.body());
    items.push_back(ControlCenterQuellaneWidget{}.body());
    items.push_back(ControlCenterAddTimeWidget{}.body());
    items.push_back(ControlCenterCountdownWidget{}.body());
    items.push_back(ControlCenterPomodoroWidget{}.body());
}

}  // namespace

std::vector<platform::WidgetBundleItem> ScreenTimeWidgetBundle::body() const {
    Items items;
    const bool from18 = platform::SystemInfo::isAtLeast(18, 0, 0);
    const bool from161 = from18 || platform::SystemInfo::isAtLeast(16, 1, 0);
    const bool from16 = from161 || platform::SystemInfo::isAtLeast(16, 0, 0);
    if (!from16) {
        addHomeGroup(items);
        return items;
    }
    items.push_back(QuellaneWidget{"Quellane.Widget"}.body());
    addHomeGroup(items);
    addLockScreenGroup(items, from161);
    if (from161) addLiveActivities(items);
    if (from18) addControls(items);
    return items;
}

const platform::WidgetBundle& extensionBundle() {
    static const ScreenTimeWidgetBundle bundle;
    return bundle;
}

}  // namespace dorvane
