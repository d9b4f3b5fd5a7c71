#include "host/DemoCommand.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateRegion.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "core/Extensions/Fonts.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/TagPresentation.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsCombo.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "core/Statistics/ScreenTimeDataType.hpp"
#include "core/Statistics/ScreenTimeToday+Events.hpp"
#include "core/Statistics/WidgetDatabaseRefresh.hpp"
#include "host/DemoBreak.hpp"
#include "host/DemoRecords.hpp"
#include "host/DemoWatch.hpp"
#include "host/LockTimes.hpp"
#include "host/WidgetsCommand.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/objectstore/ObjectStore.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

namespace dorvane::host {

using platform::Date;
using platform::DateInterval;

namespace {

constexpr int demoDays = 28;
// Real seconds to wait for the store's queue to hand its rebuild of today back.
constexpr double rebuildTimeoutSeconds = 120;

constexpr const char* usage = "usage: dorvane demo [--now \"YYYY-MM-DD HH:MM\"]\n";

// Set once the records are in the store, in the application's own preferences: a
// second run on the same root adds nothing.
platform::DefaultsKey<std::optional<Date>> recordsWrittenKey() {
    return {"HostDemo.recordsWritten", std::nullopt, platform::UserDefaults::standard()};
}

struct Written {
    Date firstDay;
    int pickups = 0;
    int alives = 0;
    int walks = 0;
    int focuses = 0;
    bool resumed = false;  // an earlier run had stored part of the records
};

// The demo's records the store already holds since the first demo day, by start
// (the demo's records of one kind never share a start). A run that ended midway (a
// kill, a power cut) left some of them; the next run adds only the others. Each
// earlier day is written in one transaction, so it is there whole or not at all.
struct Stored {
    std::set<double> pickups;
    std::set<double> walks;
    std::set<double> focuses;
    std::map<double, Alive> alives;

    bool empty() const { return pickups.empty() && walks.empty() && focuses.empty() && alives.empty(); }
};

template <class Record>
std::set<double> storedStarts(platform::ObjectStore& store, Date from) {
    std::set<double> starts;
    for (const auto& value : store.objects<Record>().filter("isDeleted != true && start >= %@", from).values("start"))
        if (auto date = value.template getIf<Date>()) starts.insert(date->timeIntervalSinceReferenceDate());
    return starts;
}

Stored storedSince(Date from) {
    auto store = platform::ObjectStore::open();
    Stored stored;
    stored.pickups = storedStarts<Pickup>(*store, from);
    stored.walks = storedStarts<Walk>(*store, from);
    stored.focuses = storedStarts<Focus>(*store, from);
    for (const Alive& alive : store->objects<Alive>().filter("isDeleted != true && start >= %@", from).records<Alive>())
        if (alive.start) stored.alives.emplace(alive.start->timeIntervalSinceReferenceDate(), alive);
    return stored;
}

bool contains(const std::set<double>& starts, Date start) {
    return starts.count(start.timeIntervalSinceReferenceDate()) > 0;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// A local date and time "YYYY-MM-DD HH:MM"; the error says which field is wrong.
// Fields out of range are refused rather than carried over into the next month or
// year, and years are kept to 1970 ... 9999 so the demo's day arithmetic holds. No
// moment before the reference date is taken: the cloud refuses every record older.
std::optional<Date> parseLocalDate(const std::string& text, std::string& error) {
    platform::Calendar::DateComponents components;
    char tail = 0;
    int fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d%c", &components.year, &components.month, &components.day,
                             &components.hour, &components.minute, &tail);
    if (fields != 5) {
        error = "--now takes a local date and time such as \"2024-05-01 18:30\"";
        return std::nullopt;
    }
    auto outOfRange = [&](const char* field, int value, int low, int high) {
        error = "--now \"" + text + "\": " + field + " " + std::to_string(value) + " is out of range (" +
                std::to_string(low) + " to " + std::to_string(high) + ")";
        return std::nullopt;
    };
    if (components.year < 1970 || components.year > 9999) return outOfRange("year", components.year, 1970, 9999);
    if (components.month < 1 || components.month > 12) return outOfRange("month", components.month, 1, 12);
    int lastDay = daysInMonth(components.year, components.month);
    if (components.day < 1 || components.day > lastDay) return outOfRange("day", components.day, 1, lastDay);
    if (components.hour < 0 || components.hour > 23) return outOfRange("hour", components.hour, 0, 23);
    if (components.minute < 0 || components.minute > 59) return outOfRange("minute", components.minute, 0, 59);
    auto date = DateRegion::defaultRegion().calendar().dateFrom(components);
    if (!date) {
        error = "--now \"" + text + "\" is not a date the calendar can hold";
        return std::nullopt;
    }
    if (*date < Date(0)) {
        error =
            "--now \"" + text + "\" is before 2001-01-01 00:00 UTC, the earliest moment the store and the cloud keep";
        return std::nullopt;
    }
    return date;
}

std::string format(Date date, const char* pattern) {
    platform::DateFormatter formatter;
    formatter.setDateFormat(pattern);
    return formatter.string(date);
}

std::string duration(double seconds) {
    return getTimeIntervalString(seconds, false, false, std::string("0m"));
}

std::string clock(Date date) {
    return getTimeString(date, true);
}

std::string clock(const TimeOfDayComponents& time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 24, time.minute % 60);
    return text;
}

// Whole seconds, as the records hold screen time.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

std::string span(const DateInterval& interval) {
    return clock(interval.start()) + "~" + clock(interval.end()) + " (" + duration(interval.duration()) + ")";
}

// The person keeps a focus goal on the two working tags.
void setFocusGoals(const std::vector<std::string>& tagIds) {
    const double goals[] = {3600, 1800};
    for (std::size_t i = 0; i < 2 && i < tagIds.size(); ++i) {
        Database::editTag(tagIds[i], std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          {true, FocusGoal::moreThanOrEqualTo(goals[i])}, {}, std::nullopt, std::nullopt);
    }
}

// The tags the demo's focus sessions use: working, studying and the no-tag tag,
// as far as the store has them.
std::vector<std::string> focusTagIds() {
    std::vector<std::string> ids;
    for (const char* id : {"working", "studying", "default"})
        if (Database::getTag(id)) ids.emplace_back(id);
    return ids;
}

// The earlier days reach the store as a restore from the cloud would bring them:
// one transaction per day, stamped with this device.
void restoreDay(const DemoDay& day, const Stored& stored, Written& written) {
    std::vector<Alive> alives;
    std::vector<Walk> walks;
    std::vector<Focus> focuses;
    std::vector<Pickup> pickups;
    for (const auto& alive : day.alives)
        if (!stored.alives.count(alive.start().timeIntervalSinceReferenceDate()))
            alives.emplace_back(alive.start(), alive.end());
    for (const auto& walk : day.walks)
        if (!contains(stored.walks, walk.start())) walks.emplace_back(walk.start(), walk.end());
    for (const auto& focus : day.focuses)
        if (!contains(stored.focuses, focus.interval.start()))
            focuses.emplace_back(std::nullopt, focus.interval.start(), focus.interval.end(), focus.tagId, focus.goal,
                                 focus.progress, FocusType::countdown(focus.goal), FocusMode::easy, std::nullopt);
    for (const auto& pickup : day.pickups)
        if (!contains(stored.pickups, pickup.start())) pickups.emplace_back(pickup.start(), pickup.end());
    if (alives.empty() && walks.empty() && focuses.empty() && pickups.empty()) return;
    auto store = platform::ObjectStore::open();
    store->write([&] {
        for (const auto& alive : alives) store->add(alive);
        for (const auto& walk : walks) store->add(walk);
        for (const auto& focus : focuses) store->add(focus);
        for (const auto& pickup : pickups) store->add(pickup);
    });
    written.alives += static_cast<int>(alives.size());
    written.walks += static_cast<int>(walks.size());
    written.focuses += static_cast<int>(focuses.size());
    written.pickups += static_cast<int>(pickups.size());
}

// Today is recorded as the phone records it: record by record through the store's
// writes (which patch today's cached events and request the notifications), as far
// as it has happened by `now`; a recording interval still running ends now. What
// an interrupted run stored already is left, a recording interval it cut short at
// an earlier now is lengthened.
void recordToday(const DemoDay& day, Date now, const Stored& stored, Written& written) {
    for (const auto& alive : day.alives) {
        if (alive.start() >= now) continue;
        Date end = std::min(alive.end(), now);
        auto found = stored.alives.find(alive.start().timeIntervalSinceReferenceDate());
        if (found == stored.alives.end()) {
            Database::addAlive(alive.start(), end);
            ++written.alives;
        } else if (found->second.id && found->second.end && *found->second.end < end) {
            Database::editAlive(*found->second.id, alive.start(), end);
        }
    }
    std::vector<DateInterval> walks;
    for (const auto& walk : day.walks)
        if (walk.end() <= now && !contains(stored.walks, walk.start())) walks.push_back(walk);
    if (!walks.empty()) Database::addWalks(walks);
    written.walks += static_cast<int>(walks.size());
    for (const auto& focus : day.focuses) {
        if (focus.interval.end() > now || contains(stored.focuses, focus.interval.start())) continue;
        Database::addFocus(std::nullopt, focus.interval.start(), focus.interval.end(), focus.tagId, focus.goal,
                           focus.progress, FocusType::countdown(focus.goal), FocusMode::easy, std::nullopt);
        ++written.focuses;
    }
    for (const auto& pickup : day.pickups) {
        if (pickup.end() > now || contains(stored.pickups, pickup.start())) continue;
        Database::addPickup(pickup.start(), pickup.end());
        ++written.pickups;
    }
}

// The demo days up to `now`: the last demoDays calendar days, today included.
// (The evening of the day before today may reach past midnight into today.)
Written writeRecords(Date now) {
    auto tagIds = focusTagIds();
    setFocusGoals(tagIds);
    Date today = startOfDay(now);
    Written written{addingDay(today, -(demoDays - 1))};
    Stored stored = storedSince(written.firstDay);
    written.resumed = !stored.empty();
    std::optional<DateInterval> lastPickup;  // the latest pickup begun by now
    for (int offset = 0; offset < demoDays; ++offset) {
        Date date = addingDay(written.firstDay, offset);
        DemoDay day = demoDay(date, tagIds);
        for (const auto& pickup : day.pickups)
            if (pickup.start() <= now && (!lastPickup || lastPickup->start() < pickup.start())) lastPickup = pickup;
        if (isSameDay(date, today) || day.pickups.empty() || day.pickups.back().end() > today) {
            recordToday(day, now, stored, written);
        } else {
            restoreDay(day, stored, written);
        }
    }
    // The phone saw that pickup's unlock and, once it ended, its lock.
    if (lastPickup) {
        recordUnlock(lastPickup->start());
        if (lastPickup->end() <= now) recordLock(lastPickup->end());
    }
    return written;
}

// Lets the system do what it does after the records changed: the store rebuilds
// today on its queue and refreshes the widget records there, the debounced
// notifications fire on the main run loop and refresh them again.
void settle() {
    bool rebuilt = false;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        Database::NotificationName::dateOfTodayDidChange(), nullptr,
        [&](const platform::Notification&) { rebuilt = true; });
    Database::refreshEventsOfToday();
    auto& loop = platform::RunLoop::main();
    if (!loop.runUntil([&] { return rebuilt; }, rebuildTimeoutSeconds))
        throw std::runtime_error("the store did not rebuild today's events in time");
    loop.runFor(0.3);
    loop.runUntilIdle();
}

void printRecords(std::ostream& out, const std::optional<Written>& written, const std::optional<Date>& earlier) {
    out << "Records\n";
    if (written) {
        out << "  " << (written->resumed ? "completed the " : "added ") << demoDays << " days of records ("
            << format(written->firstDay, "d MMM") << " to today)"
            << (written->resumed ? " an interrupted run had begun, adding " : ": ") << written->pickups << " pickups, "
            << written->alives << " recording intervals, " << written->walks << " walks, " << written->focuses
            << " focus sessions\n";
    } else {
        out << "  already written by an earlier run on " << format(earlier.value_or(Date()), "yyyy-MM-dd HH:mm")
            << "; nothing added\n";
    }
}

void printToday(std::ostream& out, Date now) {
    out << "\nToday, " << format(now, "EEEE d MMMM") << " (WidgetDatabase.ScreenTimeToday)\n";
    auto today = WidgetDatabase::screenTimeToday();
    if (!today || !today->screenTime) {
        out << "  no pickups recorded yet today\n";
    } else {
        out << "  screen time          " << duration(*today->screenTime) << " (" << secondsText(*today->screenTime)
            << ")\n";
        out << "  pickups              " << today->pickupTimes.value_or(0) << "\n";
        if (today->checkingEvery)
            out << "  checking every       " << duration(*today->checkingEvery) << " ("
                << secondsText(*today->checkingEvery) << ")\n";
        if (today->longestPickup) out << "  longest pickup       " << duration(*today->longestPickup) << "\n";
        if (today->walkingLife) out << "  screen time walking  " << duration(*today->walkingLife) << "\n";
    }
    if (today && today->lastPickupDate)
        out << "  last pickup before the night " << format(*today->lastPickupDate, "EEE HH:mm") << "\n";
    if (today && today->firstPickupDate) out << "  first pickup after it " << clock(*today->firstPickupDate) << "\n";
    if (today && today->sleepTime)
        out << "  sleep                " << duration(*today->sleepTime) << " (" << secondsText(*today->sleepTime)
            << ")\n";
    if (today && today->bestBreak) out << "  best break           " << span(*today->bestBreak) << "\n";
    if (today && today->continuouslyUsage) out << "  longest use          " << span(*today->continuouslyUsage) << "\n";

    if (auto focus = WidgetDatabase::focusTimeToday()) {
        out << "  focus                " << duration(focus->totalTime()) << " (" << secondsText(focus->totalTime())
            << ")";
        const char* separator = ": ";
        for (const auto& entry : focus->focusTimes) {
            if (entry.totalTime() <= 0) continue;
            out << separator << platform::printable(entry.tagName()) << " " << duration(entry.totalTime());
            separator = ", ";
        }
        if (focus->failedCount > 0) out << "; " << focus->failedCount << " given up";
        out << " (WidgetDatabase.FocusTimeToday)\n";
    }
}

void printWeek(std::ostream& out, Date now) {
    out << "\nThis week from " << format(startOfWeek(now), "EEEE d MMMM")
        << " (WidgetDatabase.ScreenTimeThisWeek), averages over the days with data\n";
    auto week = WidgetDatabase::screenTimeThisWeek();
    if (!week) {
        out << "  no week record\n";
        return;
    }
    EventsOfDays::Days days;
    int withData = 0;
    for (const auto& day : week->screenTimeOfDays()) {
        days.push_back(std::make_shared<ScreenTimeTodayFigures>(day));
        if (day.screenTime) ++withData;
    }
    EventsOfDays figures(std::move(days));
    auto screenTime = figures.screenTime();
    auto pickups = figures.pickupTimes();
    char average[16];
    std::snprintf(average, sizeof average, "%.1f", pickups.average);
    out << "  days with data       " << withData << " of 7\n";
    out << "  screen time          " << duration(screenTime.average) << " a day (total " << duration(screenTime.total)
        << ")\n";
    out << "  pickups              " << average << " a day (total " << pickups.total << ")\n";
    out << "  checking every       " << duration(figures.averageCheckingEvery()) << "\n";
    out << "  screen time walking  " << duration(figures.walkingLife().average) << " a day\n";
    out << "  first pickup         " << clock(figures.averageFirstPickup()) << "\n";
    out << "  last pickup          " << clock(figures.averageLastPickup()) << "\n";
    out << "  best break           " << duration(figures.averageBestBreak()) << "\n";
    out << "  sleep                " << duration(figures.averageSleepTime()) << "\n";
    double focus = 0;
    for (const auto& day : WidgetDatabase::focusTimeThisWeek()) focus += day.totalTime();
    out << "  focus                " << duration(focus) << " this week (WidgetDatabase.FocusTimeThisWeek)\n";
}

std::string comboText(const std::optional<EventsCombo::ComboType>& combo) {
    if (!combo) return "no streak (no data)";
    bool met = combo->kind() == EventsCombo::ComboType::Kind::succeed;
    return std::string(met ? "met " : "missed ") + std::to_string(combo->days()) +
           (combo->days() == 1 ? " day" : " days in a row");
}

void printStreaks(std::ostream& out, Date now) {
    out << "\nGoals and streaks\n";
    auto combo = EventsCombo::currentCombo();
    out << "  screen time at most " << duration(Settings::defaultScreenTimeGoal()) << ": "
        << comboText(combo.screenTimeCombo) << "\n";
    out << "  pickups at most " << Settings::defaultPickupGoal() << ": " << comboText(combo.pickupCombo) << "\n";
    out << "  sleep at least " << duration(Settings::defaultSleepTimeGoal()) << ": " << comboText(combo.sleepTimeCombo)
        << "\n";
    for (const auto& id : Database::getTags(false, true)) {
        auto tag = Database::getTag(id);
        if (!tag || !tag->focusGoal()) continue;
        auto goal = *tag->focusGoal();
        out << "  " << platform::printable(displayTitle(*tag)) << " focus "
            << (goal.isGoal() ? "at least " : "at most ") << duration(goal.duration()) << ": ";
        auto focusCombo = Database::getFocusCombo(id, now);
        if (!focusCombo) {
            out << "no run of focus days\n";
            continue;
        }
        const char* kind = focusCombo->kind() == FocusCombo::Kind::streak ? "reached "
                           : focusCombo->kind() == FocusCombo::Kind::fail ? "passed "
                                                                          : "focused on ";
        out << kind << focusCombo->days() << (focusCombo->days() == 1 ? " day\n" : " days in a row\n");
    }
}

// Where the texts, images and fonts came from: the resource folders found beside
// the program, a text, the statistic icons and the registered faces.
void printResources(std::ostream& out) {
    out << "\nResources\n";
    const auto& texts = mirrowelBundle();
    out << "  texts                "
        << (texts.resourcePath().empty() ? std::string("(not found)") : texts.resourcePath().string()) << ": \""
        << localized("Focus.SelectTag") << "\"\n";
    const auto& framework = Bundle::framework();
    out << "  images and fonts     " << (framework ? framework->resourcePath().string() : std::string("(not found)"))
        << "\n";
    int icons = 0;
    const auto& kinds = ScreenTimeDataType::allCases();
    for (const auto& kind : kinds)
        if (kind.icon()) ++icons;
    out << "  statistic icons      " << icons << " of " << kinds.size() << "\n";
    std::size_t fonts = 0;
    if (framework)
        for (const auto& file : Fonts::fontFileNames())
            if (Fonts::fontFilePath(file, *framework)) ++fonts;
    auto digits = Fonts::hugeDigit();
    out << "  fonts                " << fonts << " of " << Fonts::fontFileNames().size() << "; digits in "
        << (digits.isSystemFont() ? "the system font" : digits.familyName()) << "\n";
}

void printFiles(std::ostream& out) {
    auto root = platform::Container::root();
    out << "\nFiles\n";
    out << "  container root       " << root.string() << "\n";
    out << "  store                " << Database::fileURL().string() << "\n";
    out << "  app-group suite      " << platform::UserDefaults::pathForSuite(Bundle::groupIdentifier()).string()
        << "\n";
    out << "  widget reloads       " << (platform::Container::system("WidgetKit") / "reloads.sqlite").string() << "\n";
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    out << "  read a widget record " << (error ? std::string("dorvane") : program.string()) << " --home '"
        << root.string() << "' defaults read " << Bundle::groupIdentifier() << " WidgetDatabase.ScreenTimeToday\n";
}

// The widget host has placed every home-screen widget of the extension, each in
// its families, so the bridge writes what placed widgets read.
void placeHomeWidgets() {
    std::vector<platform::WidgetInfo> placed;
    for (const auto& item : extensionBundle().body())
        if (const auto* widget = std::get_if<platform::WidgetConfiguration>(&item))
            for (auto family : widget->families())
                if (platform::isSystemFamily(family))
                    placed.push_back(
                        {widget->kind(), platform::widgetFamilyName(family), widget->intentKind().value_or("")});
    platform::WidgetCenter::setPlacedWidgets(placed);
}

bool galleryLeftOutForTests();

// Every widget of the extension's bundle drawn from the records, as the widget host would.
int printWidgets(std::ostream& out, std::ostream& err) {
    auto folder = platform::Container::root() / "widgets";
    out << "\nWidgets (every kind and family of the extension, drawn from the records)\n";
    std::ostringstream listing;
    int status = runWidgetsCommand(extensionBundle(), {"render", "--out", folder.string()}, listing, err);
    std::istringstream lines(listing.str());
    for (std::string line; std::getline(lines, line);) out << "  " << line << "\n";
    if (status != 0) return status;
    // The gallery of everything the bundle lists, from the same records, on the running
    // system (`dorvane widgets gallery` sweeps every version that changes the picture).
    out << "\nWidget gallery\n  ";
    if (galleryLeftOutForTests()) {
        out << "left out: " << "DORVANE_TEST_DEMO_WITHOUT_WIDGETS is gallery\n";
        return 0;
    }
    return runWidgetsCommand(extensionBundle(),
                             {"gallery", "--out", (platform::Container::root() / "gallery").string(), "--system",
                              platform::SystemInfo::systemVersion().description()},
                             out, err);
}

// A test knob, not a setting: most host cases run the demo under the sanitizers to
// look at its store, records and steps (the interrupted-run cases dozens of times),
// so they leave out the pictures of the widgets, the gallery and the watch, most of
// a run's time (the watch is still paired and runs its focus, the break is still
// taken). The cases that look at the pictures run the demo as people do.
constexpr const char* widgetsTestKnob = "DORVANE_TEST_DEMO_WITHOUT_WIDGETS";

bool widgetsLeftOutForTests() {
    const char* value = std::getenv(widgetsTestKnob);
    return value && std::string(value) == "1";
}

// "gallery" leaves out the gallery alone, for the case that looks at the demo's
// other pictures (the gallery's own case draws it with `dorvane widgets gallery`).
bool galleryLeftOutForTests() {
    const char* value = std::getenv(widgetsTestKnob);
    return value && std::string(value) == "gallery";
}

}  // namespace

int runDemoCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::optional<Date> fixedNow;
    if (arguments.size() == 2 && arguments[0] == "--now") {
        std::string error;
        fixedNow = parseLocalDate(arguments[1], error);
        if (!fixedNow) {
            err << "dorvane demo: " << error << "\n" << usage;
            return 2;
        }
    } else if (!arguments.empty()) {
        err << usage;
        return 2;
    }

    // The phone application's process: its main thread, its bundle, its clock, the
    // faces it registers at launch.
    platform::RunLoop::markMainThread();
    platform::Bundle::setMain(platform::Bundle(Bundle::mainIdentifier(), {}));
    Fonts::registerFonts();
    if (fixedNow) platform::Clock::useVirtual(*fixedNow);
    Date now = Date::now();

    out << "Dorvane demo: the phone application on " << platform::Container::root().string() << "\n";
    out << "  now " << format(now, "yyyy-MM-dd HH:mm zzz") << (fixedNow ? " (fixed by --now)" : "") << "\n\n";

    placeHomeWidgets();
    Database::start();
    auto marker = recordsWrittenKey();
    std::optional<Date> earlier = marker.get();
    std::optional<Written> written;
    if (!earlier) {
        written = writeRecords(now);
        marker.set(now);
    }
    // The person's watch, paired: its session lands before the figures are computed,
    // so that they count it (its data comes from the store itself).
    DemoWatch watch;
    std::ostringstream watchSteps;
    if (int status = watch.pairAndFocus(watchSteps, err); status != 0) {
        out << watchSteps.str();
        return status;
    }
    // The cloud's start may have built the widgets' week and month before the session
    // came; they are built again from the whole store (the same on every run).
    WidgetDatabaseRefresh::setNeedsRefreshData();
    settle();
    // Nothing runs on the phone while the demo looks at its figures.
    WidgetDatabaseRefresh::updateCurrentFocusStateNoFocus();

    printRecords(out, written, earlier);
    out << watchSteps.str();
    printToday(out, now);
    printWeek(out, now);
    printStreaks(out, now);
    printResources(out);
    printFiles(out);
    showBreakFromTheWidget(out, !widgetsLeftOutForTests());
    if (widgetsLeftOutForTests()) {
        out << "\nWidgets\n  left out: " << widgetsTestKnob << " is set\n";
        out << "\nWatch screens and complications\n  left out: " << widgetsTestKnob << " is set\n";
    } else if (int status = printWidgets(out, err); status != 0) {
        return status;
    } else if (int drawn = watch.drawPictures(out, err); drawn != 0) {
        return drawn;
    }

    // Let the store's queue and the main loop finish before the process ends.
    Database::queue().safeSync([] {});
    platform::RunLoop::main().runUntilIdle();
    return 0;
}

}  // namespace dorvane::host
