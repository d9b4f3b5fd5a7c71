#include "host/DemoBreak.hpp"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "host/ExtensionProcess.hpp"
#include "host/WidgetsCommand.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/screentime/AuthorizationCenter.hpp"
#include "platform/screentime/DeviceActivityDriver.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"
#include "screentime-extensions/monitor/Gorlander.hpp"
#include "screentime-extensions/shield/Ambrilt.hpp"
#include "widgets/quellane/QuellaneAppIntent.hpp"
#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

namespace dorvane::host {

using platform::Date;

namespace {

constexpr const char* kGroupName = "Demo evening";

std::string clock(Date date, const char* pattern = "HH:mm:ss") {
    return platform::DateFormatter().string(date, pattern);
}

std::string shieldText() {
    auto apps = ManagedSettingsStores::screenTimeStore().shieldApplications();
    if (!apps) return "lifted";
    return "standing over " + std::to_string(apps->size()) + " app(s)";
}

// The demo's group: Mail and Chat from an hour before now to two hours after,
// every day; made once per root, as the person would set it up in the app.
bool ensureGroup(std::ostream& out, Date now) {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    const auto& groups = center.scheduleGroups();
    if (std::any_of(groups.begin(), groups.end(), [](const ScheduleGroup& g) { return g.name == kGroupName; }))
        return true;
    const auto& calendar = platform::Calendar::current();
    auto startOfHour = [&](Date date) {
        return calendar
            .dateBySettingHour(calendar.component(platform::Calendar::Component::hour, date), 0, 0, date,
                               platform::Calendar::MatchingPolicy::nextTime,
                               platform::Calendar::RepeatedTimePolicy::first)
            .value_or(date);
    };
    const Date start = startOfHour(now - 3600);
    const Date end = startOfHour(now + 2 * 3600);
    platform::FamilyActivitySelection selection;
    selection.applications.insert({platform::ApplicationToken("demo:mail"), "com.example.mail", "Mail"});
    selection.applications.insert({platform::ApplicationToken("demo:chat"), "com.example.chat", "Chat"});
    ScheduleGroup::Schedule schedule("demo-evening-window", start, end, RepeatingDays::allCases(), "demo-evening");
    auto table = center.childSchedules();
    table.insert_or_assign(schedule.id, schedule);
    center.setChildSchedules(table);
    center.updateGroup(ScheduleGroup("demo-evening", std::string(kGroupName), selection, {schedule.id}));
    if (auto error = center.monitoringSchedule(schedule)) {
        out << "  the group's window cannot be monitored: " << error->what() << "\n";
        return false;
    }
    return true;
}

// Both Quellane widgets, every family, drawn as the system would at this moment
// into <root>/widgets/quellane-<moment>, unless the run leaves pictures out.
void drawQuellaneWidgets(std::ostream& out, const std::string& moment, bool draw) {
    if (!draw) {
        out << "  the Quellane widgets " << moment << ": left out\n";
        return;
    }
    const auto folder = platform::Container::root() / "widgets" / ("quellane-" + moment);
    int pictures = 0;
    for (const char* kind : {"Quellane.Widget", "LockScreen.Quellane"}) {
        std::ostringstream listing, errors;
        if (runWidgetsCommand(extensionBundle(), {"render", kind, "--out", folder.string()}, listing, errors) != 0) {
            out << "  the " << kind << " widget could not be drawn: " << errors.str();
            continue;
        }
        const std::string text = listing.str();
        for (auto at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 1)) ++pictures;
    }
    out << "  the Quellane widgets " << moment << ": " << pictures << " pictures in " << folder.string() << "\n";
}

}  // namespace

void showBreakFromTheWidget(std::ostream& out, bool drawWidgets) {
    out << "\nA break taken from the Quellane widget\n";
    // The rest of the road is driven on a clock of its own, from now.
    const Date now = Date::now();
    auto virtualClock = platform::Clock::useVirtual(now);
    // The person allowed Screen Time for Dorvane when they set up blocking.
    platform::AuthorizationCenter::setAuthorizationStatus(platform::AuthorizationStatus::approved);
    if (!ensureGroup(out, now)) return;
    // The system catches up with the group's window before the press.
    deliverDueMonitorCallbacks();
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    auto ongoing = center.getOngoingGroups();
    auto range = ongoing->closestTimeRange();
    out << "  group \"" << kGroupName << "\" (Mail, Chat) "
        << (range ? "in force until " + clock(range->end, "HH:mm") : std::string("not in force")) << "; shield "
        << shieldText() << "\n";
    if (center.isBreaking()) center.stopBreak();

    runInExtensionProcess("app.dorvane.Ambrilt", [&] {
        auto shield = Ambrilt().configuration(platform::Application{
            platform::ApplicationToken("demo:mail"), std::string("com.example.mail"), std::string("Mail")});
        out << "  the shield over Mail says: \"" << (shield.subtitle ? platform::printable(shield.subtitle->text) : "")
            << "\"\n";
        return 0;
    });

    drawQuellaneWidgets(out, "before-the-break", drawWidgets);
    runInExtensionProcess("app.dorvane.Parlowen", [] {
        QuellaneAppIntent(true).perform();
        return 0;
    });
    center.loadSchedules();
    auto running = center.currentBreakInterval();
    if (!running) {
        out << "  the break button started no break (no allowance left today, or nothing in force)\n";
        return;
    }
    out << "  the break button (QuellaneAppIntent start=true, in the widget extension's process) started a break"
        << " from " << clock(running->start()) << " to " << clock(running->end()) << "; shield " << shieldText()
        << "\n";
    drawQuellaneWidgets(out, "during-the-break", drawWidgets);

    // The clock passes the break's end; the system wakes the monitor extension.
    virtualClock->set(running->end());
    auto delivered = platform::DeviceActivityDriver::deliverDueCallbacks(
        [] { return std::make_unique<Gorlander>(); }, platform::DeviceActivityDriver::Process::separate);
    out << "  at " << clock(running->end()) << " the system woke the monitor extension (its own process):";
    for (const auto& callback : delivered)
        out << " " << platform::toString(callback.kind) << " " << callback.name.rawValue << ";";
    out << "\n";
    center.loadSchedules();
    out << "  the monitor " << (center.isBreaking() ? "left the break running" : "ended the break") << " after "
        << std::max(0.0, center.breakWillEndAt() - center.breakDidStartAt()) << " s; shield " << shieldText() << "\n";
    drawQuellaneWidgets(out, "after-the-break", drawWidgets);
}

}  // namespace dorvane::host
