#pragma once
// The blocking fixture (fresh root, Berlin, Wednesday 1 May 2024 10:00, the app
// authorised) with what the widget extension's tests add: the system version and
// the reloads the widget and control centres recorded.
#include <string>
#include <vector>

#include "platform/foundation/SystemInfo.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "schedules/ScheduleTestSupport.hpp"

namespace testsupport {

class QuellaneTest : public ScheduleTest {
protected:
    static void useSystem(int major, int minor = 0) {
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{major, minor, 0});
    }
    // "widget:Quellane.Widget", "control:app.dorvane.Control.Quellane", ... in order.
    static std::vector<std::string> reloads() {
        std::vector<std::string> kinds;
        for (const auto& request : platform::WidgetCenter::reloadRequests())
            kinds.push_back(request.center + ":" + request.kind.value_or("*"));
        return kinds;
    }
    static std::vector<std::string> quellaneReloads() {
        return {"widget:Quellane.Widget", "widget:LockScreen.Quellane", "control:app.dorvane.Control.Quellane"};
    }
    // A selection of categories by token.
    static platform::FamilyActivitySelection categories(std::vector<std::string> tokens) {
        platform::FamilyActivitySelection selection;
        for (const auto& token : tokens) selection.categories.insert(category(token));
        return selection;
    }
};

}  // namespace testsupport
