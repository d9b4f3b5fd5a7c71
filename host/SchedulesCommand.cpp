#include "host/SchedulesCommand.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <variant>

#include "host/ShieldCommand.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/screentime/DeviceActivityCenter.hpp"
#include "schedules/QuellaneQuotesCenter.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleKeys.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane::host {

using platform::Date;
using Schedule = ScheduleGroup::Schedule;

namespace {

constexpr const char* kUsage =
    "usage: dorvane schedules\n"
    "       dorvane schedules add NAME --from HH:MM --to HH:MM [--days 1,2,...,7] [--apps [APP_NAME=]BUNDLE_ID,...]\n"
    "       dorvane schedules remove NAME\n"
    "       dorvane schedules break start SECONDS\n"
    "       dorvane schedules break stop\n"
    "days: 1 = Sunday ... 7 = Saturday (every day when left out)\n"
    "apps: each app's bundle identifier, after the name its shields show and an '=' (Chat=com.example.chat);\n"
    "      without a name, the identifier's last component (chat)\n";

int usage(std::ostream& err, const std::string& problem = {}) {
    if (!problem.empty()) err << "dorvane schedules: " << platform::printable(problem) << "\n";
    err << kUsage;
    return 2;
}

std::string clockText(Date date, const char* pattern = "HH:mm") {
    platform::DateFormatter formatter;
    return formatter.string(date, pattern);
}

// A daily window as its clock times; one that starts when it ends runs a whole day.
std::string windowText(Date start, Date end) {
    const std::string from = clockText(start), to = clockText(end);
    return from + "-" + to + (from == to ? " (24 hours)" : "");
}

std::string seconds(double value) {
    std::ostringstream text;
    text << std::round(value * 10) / 10 << " s";
    return text.str();
}

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "HH:MM" as today's date at that time.
std::optional<Date> parseTime(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || text.size() - colon != 3) return std::nullopt;
    auto hour = parseInt(std::string_view(text).substr(0, colon));
    auto minute = parseInt(std::string_view(text).substr(colon + 1));
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return platform::Calendar::current().dateBySettingHour(*hour, *minute, 0, Date::now(),
                                                           platform::Calendar::MatchingPolicy::nextTime,
                                                           platform::Calendar::RepeatedTimePolicy::first);
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= text.size()) {
        auto comma = std::min(text.find(',', from), text.size());
        pieces.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    return pieces;
}

std::optional<std::vector<RepeatingDays>> parseDays(const std::string& text) {
    std::vector<RepeatingDays> days;
    for (const auto& piece : splitCommas(text)) {
        auto number = parseInt(piece);
        auto day = number ? RepeatingDays::fromRawValue(*number) : std::nullopt;
        if (!day) return std::nullopt;
        if (std::find(days.begin(), days.end(), *day) == days.end()) days.push_back(*day);
    }
    return days;
}

std::string daysText(const std::vector<RepeatingDays>& days) {
    if (days.empty()) return "once";
    std::set<RepeatingDays> set(days.begin(), days.end());
    if (set == RepeatingDays::fullWeek()) return "every day";
    std::string text;
    for (auto day : RepeatingDays::allCases()) {
        if (!set.count(day)) continue;
        // Appended piece by piece: GCC 12 warns falsely of an overflowing copy in `" " + symbol`.
        if (!text.empty()) text += ' ';
        text += day.shortSymbol();
    }
    return text;
}

// One app of --apps, "BUNDLE_ID" or "APP_NAME=BUNDLE_ID", as the system's picker hands it
// out: an opaque token, the bundle identifier and the name the app shows (without
// one given, the identifier's last component).
std::optional<platform::Application> parseApp(const std::string& item) {
    const auto equals = item.find('=');
    std::string name = equals == std::string::npos ? std::string() : item.substr(0, equals);
    const std::string bundleId = equals == std::string::npos ? item : item.substr(equals + 1);
    if (bundleId.empty() || bundleId.find('=') != std::string::npos) return std::nullopt;
    if (equals != std::string::npos && name.empty()) return std::nullopt;
    if (name.empty()) name = appNameFromBundleIdentifier(bundleId);
    if (name.empty()) return std::nullopt;
    return platform::Application{platform::ApplicationToken("app:" + bundleId), bundleId, name};
}

// The name of an app as the person picked it.
std::string appText(const platform::Application& app) {
    if (app.localizedDisplayName && !app.localizedDisplayName->empty()) return *app.localizedDisplayName;
    if (app.bundleIdentifier) return appNameFromBundleIdentifier(*app.bundleIdentifier);
    return app.token ? app.token->opaque() : "?";
}

std::string appTokenText(const platform::ApplicationToken& token) {
    for (const auto& group : ScheduleCenter::shared().scheduleGroups())
        for (const auto& app : group.selection.applications)
            if (app.token == token) return appText(app);
    return token.opaque();
}

const ScheduleGroup* groupNamed(const std::string& name) {
    const auto& groups = ScheduleCenter::shared().scheduleGroups();
    auto found = std::find_if(groups.begin(), groups.end(), [&](const ScheduleGroup& g) { return g.name == name; });
    return found == groups.end() ? nullptr : &*found;
}

// Asks for Screen-Time access when the app lacks it, as the phone application does
// before its first schedule; waits for the answer.
bool ensureAuthorized(std::ostream& err) {
    auto& center = ScheduleCenter::shared();
    if (center.authorized()) return true;
    std::optional<bool> answer;
    center.requestAuthorization([&](bool granted) { answer = granted; });
    platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 30);
    if (answer.value_or(false)) return true;
    err << "dorvane schedules: Screen Time access is not allowed for Dorvane\n";
    return false;
}

void printStatus(std::ostream& out) {
    auto& center = ScheduleCenter::shared();
    const auto ongoing = center.getOngoingGroups();
    out << "Schedule groups (" << center.childSchedules().size() << " of " << ScheduleCenter::maxChildSchedulesCount
        << " schedules):\n";
    if (center.scheduleGroups().empty()) out << "  none\n";
    for (const auto& group : center.scheduleGroups()) {
        bool inForce = std::any_of(ongoing->groups.begin(), ongoing->groups.end(),
                                   [&](const OngoingGroups::Pair& pair) { return pair.group.id == group.id; });
        out << "  " << platform::printable(group.name) << (inForce ? "  [in force]" : "") << "\n";
        for (const auto& schedule : group.schedules())
            out << "    " << windowText(schedule.start, schedule.end) << " " << daysText(schedule.repeatingDays)
                << (schedule.isScheduled() ? "" : " (not monitored)") << "\n";
        std::string apps;
        for (const auto& app : group.selection.applications) apps += (apps.empty() ? "" : ", ") + appText(app);
        out << "    apps: " << (apps.empty() ? "none" : platform::printable(apps))
            << "; categories: " << group.selection.categories.size() << "\n";
    }

    out << "In force now: ";
    if (ongoing->groups.empty()) out << "none";
    for (std::size_t i = 0; i < ongoing->groups.size(); ++i)
        out << (i ? ", " : "") << platform::printable(ongoing->groups[i].group.name);
    if (auto range = ongoing->closestTimeRange())
        out << " (" << clockText(range->start) << " to " << clockText(range->end) << ", "
            << seconds(ongoing->remainInterval()) << " left)";
    if (!ongoing->groups.empty()) out << "; blocking " << ongoing->blockedDescription();
    out << "\n";

    out << "Next schedule: ";
    auto next = center.getNextGroupSchedule();
    auto nextStart = next ? next->nextStartTime() : std::nullopt;
    if (next && nextStart) {
        std::string groupName = next->nextSchedule.groupID;
        for (const auto& group : center.scheduleGroups())
            if (group.id == next->nextSchedule.groupID) groupName = group.name;
        out << platform::printable(groupName) << " from " << clockText(*nextStart, "EEE d MMM HH:mm") << " to "
            << clockText(next->nextInterval()->end(), "HH:mm") << "\n";
    } else {
        out << "none\n";
    }

    auto& store = ManagedSettingsStores::screenTimeStore();
    out << "Shields of \"ScreenTime\": applications ";
    if (auto tokens = store.shieldApplications()) {
        std::string text;
        for (const auto& token : *tokens) text += (text.empty() ? "" : ", ") + appTokenText(token);
        out << (text.empty() ? "(empty set)" : platform::printable(text));
    } else {
        out << "none";
    }
    out << "; categories ";
    if (auto policy = store.shieldApplicationCategories())
        out << (policy->isAll() ? std::string("all") : std::to_string(policy->categories().size()));
    else
        out << "none";
    out << "\n";

    // The quote the shield extension would dress a shield with now, for the first
    // app shielded (or, with no shield standing, for the first app of any group).
    std::optional<platform::Application> shielded;
    if (auto apps = ongoing->blockedApps(); !apps.empty()) shielded = *apps.begin();
    if (!shielded)
        for (const auto& group : center.scheduleGroups())
            if (!shielded && !group.selection.applications.empty()) shielded = *group.selection.applications.begin();
    const std::string appName = shielded ? appText(*shielded) : "this app";
    const std::string quote = QuellaneQuotesCenter().randomQuote(appName);
    out << (ongoing->groups.empty() ? "A shield for " : "Shield quote for ") << platform::printable(appName)
        << (ongoing->groups.empty() ? " would say: " : ": ")
        << (quote.empty() ? "(no quote to draw from)" : platform::printable(quote)) << "\n";

    out << "Focus schedule: " << (center.focusSchedule().isScheduled() ? "monitored" : "off") << "\n";

    out << "Breaks today: " << seconds(center.todayCountedBreakDuration()) << " of "
        << seconds(center.breakDurationLimit()) << " used, " << seconds(center.remainBreakDuration()) << " left\n";
    if (auto running = center.currentBreakInterval())
        out << "  a break runs until " << clockText(running->end(), "HH:mm:ss") << "\n";
    else
        out << "  no break is running\n";
}

// The words of `add`, read before anything is stored.
struct NewGroup {
    std::string name;
    Date from, to;
    std::vector<RepeatingDays> days = RepeatingDays::allCases();
    platform::FamilyActivitySelection selection;
};

// The words of `add` as a group, or the status of the usage printed.
std::variant<NewGroup, int> parseAdd(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 2 || args[1].empty() || args[1].rfind("--", 0) == 0) return usage(err, "add needs a NAME");
    NewGroup group;
    group.name = args[1];
    if (!platform::isValidUtf8(group.name)) return usage(err, "a group NAME must be UTF-8 text");
    std::optional<Date> from, to;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage(err, args[i] + " needs a value");
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--from" || option == "--to") {
            auto time = parseTime(value);
            if (!time) return usage(err, option + " takes a time of day such as 09:30, not '" + value + "'");
            (option == "--from" ? from : to) = time;
        } else if (option == "--days") {
            auto parsed = parseDays(value);
            if (!parsed)
                return usage(err, "--days takes weekday numbers 1 to 7 separated by commas, not '" + value + "'");
            group.days = *parsed;
        } else if (option == "--apps") {
            for (const auto& item : splitCommas(value)) {
                auto app = parseApp(item);
                if (!app)
                    return usage(err, "--apps takes bundle identifiers, each as BUNDLE_ID or APP_NAME=BUNDLE_ID, "
                                      "separated by commas, not '" + value + "'");
                group.selection.applications.insert(*app);
            }
        } else {
            return usage(err, "unknown option " + option);
        }
    }
    if (!from || !to) return usage(err, "add needs --from and --to");
    // A name is shown on a line of its own (the status, the shields): one holding a
    // character that could end that line or drive the terminal is refused.
    if (platform::hasControlCharacters(group.name)) {
        err << "dorvane schedules: a group NAME cannot hold control characters: '" << platform::printable(group.name)
            << "'\n";
        return 1;
    }
    group.from = *from;
    group.to = *to;
    // The system monitors no window shorter than its least (a window whose start is its
    // end lasts a whole day, to the same time the next day): refused before anything is kept.
    Schedule probe("", group.from, group.to, group.days, "");
    auto window = probe.activitySchedule().occurrence(Date::now(), platform::Calendar::current());
    if (!window || window->duration() < platform::DeviceActivityCenter::minimumIntervalLength) {
        err << "dorvane schedules: the window " << windowText(group.from, group.to)
            << " cannot be monitored: choose one of at least 15 minutes\n";
        return 1;
    }
    return group;
}

// Why a group cannot be added to the groups as loaded, or none. Checked again under the lock.
std::optional<std::string> addRefusal(const std::string& name) {
    if (groupNamed(name)) return "a group named '" + name + "' already exists";
    if (!ScheduleCenter::shared().addNewScheduleEnabled())
        return "at most " + std::to_string(ScheduleCenter::maxChildSchedulesCount) +
               " schedules can be kept; remove a group first";
    return std::nullopt;
}

int add(const NewGroup& request, std::ostream& out, std::ostream& err) {
    const std::string& name = request.name;
    auto& center = ScheduleCenter::shared();
    int status = 1;
    // The check for the name and the room, and the writes after it, as one step for
    // every process adding or removing groups at once.
    center.editGroups([&] {
        if (auto refusal = addRefusal(name)) {
            err << "dorvane schedules: " << platform::printable(*refusal) << "\n";
            return;
        }
        if (!ensureAuthorized(err)) return;

        const std::string groupId = platform::UUID::make().uuidString();
        Schedule schedule(platform::UUID::make().uuidString(), request.from, request.to, request.days, groupId);
        ScheduleGroup group(groupId, name, request.selection, {schedule.id});
        auto table = center.childSchedules();
        table.emplace(schedule.id, schedule);
        center.setChildSchedules(table);
        center.updateGroup(group);
        // The suite may have refused the table (a full disk, a value too big): read
        // back, nothing is monitored for a group that was not kept.
        center.loadSchedules();
        if (!groupNamed(name) || !center.childSchedules().count(schedule.id)) {
            center.deleteGroup(group);
            if (auto rest = center.childSchedules(); rest.erase(schedule.id)) center.setChildSchedules(rest);
            err << "dorvane schedules: the group '" << platform::printable(name) << "' could not be saved in "
                << ScheduleKeys::scheduleGroups().suite()->path().string() << "\n";
            return;
        }
        if (auto error = center.monitoringSchedule(schedule)) {
            center.deleteGroup(group);
            err << "dorvane schedules: the schedule cannot be monitored (" << platform::printable(error->what())
                << "). " << error->recoverySuggestion() << "\n";
            return;
        }
        out << "Added group '" << platform::printable(name) << "': " << windowText(schedule.start, schedule.end) << " "
            << daysText(request.days) << ", " << request.selection.applications.size() << " app(s).\n";
        status = 0;
    });
    if (status == 0) printStatus(out);
    return status;
}

int remove(const std::string& name, std::ostream& out, std::ostream& err) {
    int status = 1;
    ScheduleCenter::shared().editGroups([&] {
        const ScheduleGroup* group = groupNamed(name);
        if (!group) {
            err << "dorvane schedules: no group is named '" << platform::printable(name) << "'\n";
            return;
        }
        ScheduleGroup removed = *group;
        ScheduleCenter::shared().deleteGroup(removed);
        out << "Removed group '" << platform::printable(removed.name) << "'.\n";
        status = 0;
    });
    if (status == 0) printStatus(out);
    return status;
}

// The seconds of `break start`: a finite number above 0.
std::optional<double> breakLength(const std::string& text) {
    double length = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(length) || length <= 0)
        return std::nullopt;
    return length;
}

int takeBreak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto& center = ScheduleCenter::shared();
    if (args.size() == 2 && args[1] == "stop") {
        if (!center.isBreaking()) {
            center.stopBreak();
            out << "No break is running.\n";
            return 0;
        }
        const Date start = center.breakDidStartAt();
        center.stopBreak();
        out << "Break stopped after " << seconds(std::max(0.0, center.breakWillEndAt() - start))
            << "; the shields are back.\n";
        printStatus(out);
        return 0;
    }
    if (args.size() != 3 || args[1] != "start") return usage(err);
    auto parsed = breakLength(args[2]);
    if (!parsed) return usage(err, "break start takes a number of seconds above 0, not '" + args[2] + "'");
    const double length = *parsed;

    if (auto running = center.currentBreakInterval()) {
        err << "dorvane schedules: a break already runs until " << clockText(running->end(), "HH:mm:ss")
            << "; stop it first\n";
        return 1;
    }
    const double remain = center.remainBreakDuration();
    if (remain < 1) {
        err << "dorvane schedules: today's break allowance is used up\n";
        return 1;
    }
    if (length > remain) {
        err << "dorvane schedules: only " << seconds(remain) << " of today's break allowance are left\n";
        return 1;
    }
    if (center.getOngoingGroups()->groups.empty()) {
        err << "dorvane schedules: no group is in force now, so there is no shield to take a break from\n";
        return 1;
    }
    if (!ensureAuthorized(err)) return 1;
    center.setRecentBreakDuration(length);
    center.startBreak(length, false);
    if (!center.isBreaking()) {
        err << "dorvane schedules: the break window could not be registered\n";
        return 1;
    }
    out << "Break started: the shields are lifted until " << clockText(center.breakWillEndAt(), "HH:mm:ss") << ".\n";
    printStatus(out);
    return 0;
}

}  // namespace

int runSchedulesCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // The phone application's process: its main thread; the system console shows
    // only what went wrong.
    platform::RunLoop::markMainThread();
    platform::SystemLog::setSink([](platform::LogLevel level, const std::string& message) {
        if (level >= platform::LogLevel::warning)
            std::fprintf(stderr, "[warning] %s\n", platform::printable(message).c_str());
    });
    // The words first, then what they name among the stored groups, before anything is
    // opened or written (the suite, the day's break allowance, the lock beside the
    // groups): a refused command leaves every file as it was.
    const std::string verb = arguments.empty() ? std::string() : arguments[0];
    std::optional<NewGroup> newGroup;
    if (verb == "add") {
        auto parsed = parseAdd(arguments, err);
        if (const int* status = std::get_if<int>(&parsed)) return *status;
        newGroup = std::get<NewGroup>(std::move(parsed));
    } else if (verb == "remove") {
        if (arguments.size() != 2) return usage(err, "remove takes one NAME");
    } else if (verb == "break") {
        const bool stop = arguments.size() == 2 && arguments[1] == "stop";
        if (!stop && (arguments.size() != 3 || arguments[1] != "start")) return usage(err);
        if (!stop && !breakLength(arguments[2]))
            return usage(err, "break start takes a number of seconds above 0, not '" + arguments[2] + "'");
    } else if (!verb.empty()) {
        return usage(err, "unknown subcommand " + verb);
    }

    // Groups shown or changed from a suite that cannot be read would be made up.
    const auto& suite = ScheduleKeys::scheduleGroups().suite();
    if (!suite->storedValues()) {
        err << "dorvane schedules: the schedules cannot be read from " << suite->path().string() << "\n";
        return 1;
    }
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    if (newGroup) {
        if (auto refusal = addRefusal(newGroup->name)) {
            err << "dorvane schedules: " << platform::printable(*refusal) << "\n";
            return 1;
        }
    }
    if (verb == "remove" && !groupNamed(arguments[1])) {
        err << "dorvane schedules: no group is named '" << platform::printable(arguments[1]) << "'\n";
        return 1;
    }

    // What the application does as it comes to the front: a new day's allowance,
    // and a break that ended while it was away is ended here too.
    center.updateTodayBreakDuration();
    center.resumeBreak();

    if (verb == "add") return add(*newGroup, out, err);
    if (verb == "remove") return remove(arguments[1], out, err);
    if (verb == "break") return takeBreak(arguments, out, err);
    printStatus(out);
    return 0;
}

}  // namespace dorvane::host
