#include "host/WatchPhoneEnd.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane::host {

using platform::Date;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;

namespace {

// Seconds since 1970 with milliseconds, or "-".
std::string unixTime(const std::optional<platform::Date>& date) {
    if (!date) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", date->timeIntervalSince1970());
    return text;
}

const PropertyList* entry(const PlistDictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

std::optional<double> finiteNumber(const PropertyList* value) {
    if (!value || value->type() == PropertyList::Type::boolean) return std::nullopt;
    auto number = value->numberAsReal();
    if (!number) {
        if (auto integer = value->integerValue()) number = static_cast<double>(*integer);
    }
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<std::string> text(const PropertyList* value) {
    if (value && value->stringValue()) return *value->stringValue();
    return std::nullopt;
}

std::optional<Date> date(const PropertyList* value) {
    if (!value) return std::nullopt;
    auto d = value->dateValue();
    if (!d || !std::isfinite(d->timeIntervalSinceReferenceDate())) return std::nullopt;
    return d;
}

// What a watch can send: no session or goal is longer than a day, a session's dates
// lie within a year before now (a session may wait on the watch that long) and not
// past tomorrow, and its id is the UUID the watch made for it.
constexpr double kOneDay = 86400;
constexpr double kOneYear = 366 * kOneDay;
constexpr std::size_t kMaxNameBytes = 256;

void logRefusal(const std::string& why) {
    platform::SystemLog::write(platform::LogLevel::warning, "watch link: refused what the watch sent: " + why);
}

bool isSessionId(const std::string& id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
    }
    return true;
}

bool withinDay(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= kOneDay;
}

// Why a focus mode could not have been chosen on a watch, or none.
std::optional<std::string> unsoundFocusType(const FocusType& type) {
    if (type.isAddTime()) return std::nullopt;
    if (!withinDay(type.goal()) || type.goal() <= 0) return "a goal outside (0 s, a day]";
    if (const auto* pomodoro = type.asPomodoro()) {
        if (!withinDay(pomodoro->shortBreak) || !withinDay(pomodoro->longBreak)) return "a break outside a day";
        if (pomodoro->sessions < 1 || pomodoro->sessions > 100) return "sessions outside 1 to 100";
    }
    return std::nullopt;
}

PlistDictionary dayDictionary(const ItemLikeEventsOfDay& day) {
    PlistDictionary raw{{"startOfDay", day.startOfDay()}};
    auto put = [&](const char* key, std::optional<double> value) {
        if (value && std::isfinite(*value)) raw[key] = *value;
    };
    put("screenTime", day.screenTime());
    if (auto pickups = day.pickupTimes()) raw["pickupTimes"] = static_cast<long long>(*pickups);
    put("sleepTime", day.sleepTime());
    put("longestPickup", day.longestPickup());
    put("checkingEvery", day.checkingEvery());
    put("walkingLife", day.walkingLife());
    if (auto first = day.firstPickupDate()) raw["firstPickupDate"] = *first;
    if (auto last = day.lastPickupDate()) raw["lastPickupDate"] = *last;
    if (auto bestBreak = day.bestBreak()) put("bestBreak", bestBreak->duration());
    if (auto usage = day.continuouslyUsage()) put("continuouslyUsage", usage->duration());
    return raw;
}

PlistDictionary focusDictionary(const Focus& focus) {
    PlistDictionary raw;
    if (focus.id) raw["id"] = *focus.id;
    raw["tagID"] = focus.tagId.value_or("default");
    if (focus.typeString) raw["focusType"] = *focus.typeString;
    if (focus.start) raw["start"] = *focus.start;
    if (focus.end) raw["end"] = *focus.end;
    raw["progress"] = focus.progress;
    raw["goal"] = focus.goal;
    if (focus.watchName) raw["deviceName"] = *focus.watchName;
    return raw;
}

// The stamp of the figures sent: it grows with every send, also on a fixed clock.
double nextStamp() {
    platform::DefaultsKey<double> last("Watch.Link.LastDataTimestamp", 0.0, platform::UserDefaults::standard());
    double stamp = std::max(Date::now().timeIntervalSinceReferenceDate(), last.get() + 1);
    last.set(stamp);
    return stamp;
}

}  // namespace

PlistDictionary watchDayDictionary(Date day) {
    return dayDictionary(EventsOfDay(day, EventsOfDay::defaultDeviceIds()));
}

PlistDictionary WatchPhoneEnd::watchData() {
    const Date now = Date::now();

    PlistDictionary settings{
        {"Watch.Settings.WeekStartsFromMonday", Settings::weekStartsFromMonday()},
        {"Watch.Settings.Using24HoursFormat", Settings::using24HoursFormat()},
        {"Watch.Settings.ScreenTimeGoal", Settings::defaultScreenTimeGoal()},
        {"Watch.Settings.ScreenTimeGoal.Dynamic", Settings::dynamicScreenTimeGoal()},
        {"Watch.Settings.PickupGoal", static_cast<long long>(Settings::defaultPickupGoal())},
        {"Watch.Settings.PickupGoal.Dynamic", Settings::dynamicPickupGoal()},
        {"Watch.Settings.SleepTimeGoal", Settings::defaultSleepTimeGoal()},
    };

    const auto devices = EventsOfDay::defaultDeviceIds();
    PlistArray week;
    const Date weekStart = startOfWeek(now);
    for (int k = 0; k < 7; ++k) {
        Date day = platform::Calendar::current().startOfDay(
            Date(weekStart.timeIntervalSinceReferenceDate() + k * 86400.0 + 43200));
        if (day.timeIntervalSince(now) > 0) break;
        week.emplace_back(dayDictionary(EventsOfDay(day, devices)));
    }
    PlistDictionary screenTime{{"Watch.screenTime.dataTimestamp", nextStamp()},
                               {"Watch.screenTime.screenTimeOfToday", dayDictionary(EventsOfDay(now, devices))},
                               {"Watch.screenTime.screenTimeOfWeek", week}};

    const Date todayStart = platform::Calendar::current().startOfDay(now);
    PlistArray tags;
    for (const auto& id : Database::getTags(false, false)) {
        auto tag = Database::getTag(id);
        if (!tag || !tag->id) continue;
        double today = 0, total = 0;
        for (const auto& focusID : Database::getFocusesOf(*tag->id)) {
            auto focus = Database::getFocus(focusID);
            if (!focus) continue;
            total += focus->progress;
            if (focus->start && focus->start->timeIntervalSince(todayStart) >= 0) today += focus->progress;
        }
        PlistDictionary raw{{"tagID", *tag->id},
                            {"title", tag->title.value_or("")},
                            {"isDefault", tag->isDefault},
                            {"todayFocusTime", today},
                            {"totalFocusTime", total}};
        if (tag->emoji) raw["emoji"] = *tag->emoji;
        if (auto data = Tag::encode(tag->type())) raw["focusType"] = *data;
        tags.emplace_back(raw);
    }
    PlistDictionary focus{{"Watch.focus.tags", tags}};
    if (auto recent = Database::getRecentFocus(now)) focus["Watch.focus.recentFocus"] = focusDictionary(*recent);
    PlistArray weekFocuses;
    for (const auto& id : Database::getFocusesStartingBetween(platform::DateInterval(weekStart, now))) {
        if (auto record = Database::getFocus(id)) weekFocuses.emplace_back(focusDictionary(*record));
    }
    focus["Watch.focus.weekFocuses"] = weekFocuses;

    return {{"settings", settings}, {"screentime", screenTime}, {"focus", focus}};
}

void WatchPhoneEnd::sessionActivationDidComplete(platform::WCSession&, platform::WCSessionActivationState state,
                                                 const std::optional<std::string>& error) {
    activated_ = state == platform::WCSessionActivationState::activated;
    if (error) out_ << "phone: the watch link did not start: " << platform::printable(*error) << std::endl;
    activationDone_ = true;
}

void WatchPhoneEnd::sessionDidReceiveMessage(platform::WCSession&, const PlistDictionary& message, ReplyHandler reply) {
    platform::DispatchQueue::main()->async([this, message, reply] { handle(message, reply); });
}

// Why a session dictionary could not have come from a watch, or none.
std::optional<std::string> WatchPhoneEnd::refusalOf(const PropertyList& element, Date now) {
    const PlistDictionary* raw = element.dictionaryValue();
    if (!raw) return "a session that is not a dictionary";
    auto id = text(entry(*raw, "id"));
    if (!id || !isSessionId(*id)) return "a session id that is not a UUID";
    auto tagID = text(entry(*raw, "tagID"));
    if (!tagID || tagID->empty()) return "a session without a tag";
    if (!Database::getTag(*tagID)) return "a session of an unknown tag";
    auto start = date(entry(*raw, "start"));
    auto end = date(entry(*raw, "end"));
    if (!start || !end) return "a session without its dates";
    if (end->timeIntervalSince(*start) < 0) return "a session that ends before it starts";
    if (start->timeIntervalSince(now) < -kOneYear || end->timeIntervalSince(now) > kOneDay)
        return "a session dated far from now";
    for (const char* key : {"progress", "goal"}) {
        const PropertyList* value = entry(*raw, key);
        if (value && !finiteNumber(value)) return std::string("a session ") + key + " that is not a number";
        if (value && !withinDay(*finiteNumber(value))) return std::string("a session ") + key + " outside a day";
    }
    if (auto mode = text(entry(*raw, "focusType")); mode && !AbstractFocusType::fromRawValue(*mode))
        return "a session of an unknown mode";
    if (auto name = text(entry(*raw, "deviceName")); name && name->size() > kMaxNameBytes)
        return "a device name too long";
    return std::nullopt;
}

void WatchPhoneEnd::storeSessions(const PlistArray& sessions, const std::string& syncID) {
    int stored = 0, known = 0, refused = 0;
    const Date now = Date::now();
    for (const auto& element : sessions) {
        if (auto why = refusalOf(element, now)) {
            logRefusal(*why);
            out_ << "phone: refused " << platform::printable(*why) << std::endl;
            ++refused;
            continue;
        }
        const PlistDictionary& raw = *element.dictionaryValue();
        const std::string id = *text(entry(raw, "id"));
        const std::string tagID = *text(entry(raw, "tagID"));
        const Date start = *date(entry(raw, "start"));
        const Date end = *date(entry(raw, "end"));
        // A session the watch sends again (a lost reply) is stored once.
        if (Database::getFocus(id)) {
            ++known;
            continue;
        }
        std::optional<FocusType> type;
        if (auto mode = text(entry(raw, "focusType"))) {
            if (auto abstract = AbstractFocusType::fromRawValue(*mode)) {
                if (*abstract == AbstractFocusType::addTime)
                    type = FocusType::addTime();
                else if (*abstract == AbstractFocusType::countdown)
                    type = FocusType::countdown(finiteNumber(entry(raw, "goal")).value_or(0));
                else
                    type = FocusType::defaultPomodoro();
            }
        }
        Database::addFocus(id, start, end, tagID, finiteNumber(entry(raw, "goal")).value_or(0),
                           finiteNumber(entry(raw, "progress")).value_or(0), type, std::nullopt,
                           text(entry(raw, "deviceName")));
        ++stored;
        // As the store now holds it.
        if (auto kept = Database::getFocus(id)) {
            out_ << "phone: stored " << platform::printable(id) << ": tag "
                 << platform::printable(kept->tagId.value_or("-")) << ", "
                 << platform::printable(kept->typeString.value_or("-")) << ", " << kept->progress << " s of "
                 << kept->goal << " s, from " << unixTime(kept->start) << " to " << unixTime(kept->end) << ", on \""
                 << platform::printable(kept->watchName.value_or("")) << "\"" << std::endl;
        }
    }
    out_ << "phone: sync " << platform::printable(syncID) << ": " << stored << " stored, " << known
         << " already stored, " << refused << " refused" << std::endl;
}

void WatchPhoneEnd::handle(const PlistDictionary& message, const ReplyHandler& reply) {
    // Nothing the watch sends ends the phone: what cannot be handled is logged, and
    // a sync that failed goes unanswered, so the watch keeps its sessions and sends them again.
    try {
        handleMessage(message, reply);
    } catch (const std::exception& error) {
        platform::SystemLog::write(platform::LogLevel::error,
                                   std::string("watch link: a message from the watch could not be handled: ") +
                                       error.what());
        out_ << "phone: a message from the watch could not be handled: " << platform::printable(error.what())
             << std::endl;
    }
}

void WatchPhoneEnd::handleMessage(const PlistDictionary& message, const ReplyHandler& reply) {
    auto answer = [&] {
        if (reply) reply({{"received", true}});
    };
    if (const auto* sessions = entry(message, "Watch.watchFocusesToSync")) {
        auto syncID = text(entry(message, "Watch.watchFocusesSyncID")).value_or("(none)");
        if (syncID.size() > kMaxNameBytes) syncID = "(too long)";
        if (const auto* array = sessions->arrayValue()) storeSessions(*array, syncID);
        answer();
        return;
    }
    if (auto tagID = text(entry(message, "Watch.needsSyncTag"))) {
        const auto* mode = entry(message, "focusType");
        auto type =
            mode && mode->dictionaryValue() ? FocusType::fromDictionary(*mode->dictionaryValue()) : std::nullopt;
        std::optional<std::string> why;
        if (!type)
            why = "a tag mode that does not decode";
        else if (auto unsound = unsoundFocusType(*type))
            why = "a tag mode with " + *unsound;
        else if (tagID->empty() || !Database::getTag(*tagID))
            why = "a mode for an unknown tag";
        if (!why) {
            Database::editTag(*tagID, std::nullopt, std::nullopt, std::nullopt, type, {}, {}, std::nullopt,
                              std::nullopt);
            out_ << "phone: tag " << platform::printable(*tagID) << " now " << type->debugDescription() << std::endl;
        } else {
            logRefusal(*why);
            out_ << "phone: refused a tag change: " << platform::printable(*why) << std::endl;
        }
        answer();
        return;
    }
    auto goalRefused = [&](const char* what) {
        logRefusal(std::string("a ") + what + " goal outside a day");
        out_ << "phone: refused a " << what << " goal" << std::endl;
    };
    // A goal of time: a number of seconds within a day.
    auto applyTimeGoal = [&](const char* key, const char* what, void (*set)(double)) {
        const auto* value = entry(message, key);
        if (!value) return;
        if (auto goal = finiteNumber(value); goal && withinDay(*goal)) {
            set(*goal);
            out_ << "phone: " << what << " goal " << *goal << " s" << std::endl;
        } else {
            goalRefused(what);
        }
    };
    applyTimeGoal("Watch.needsSyncScreenTimeGoal", "screen-time", Settings::setDefaultScreenTimeGoal);
    if (const auto* pickups = entry(message, "Watch.needsSyncPickupGoal")) {
        // No more than one pickup a second.
        if (auto goal = pickups->integerValue(); goal && *goal >= 0 && *goal <= static_cast<long long>(kOneDay)) {
            Settings::setDefaultPickupGoal(*goal);
            out_ << "phone: pickup goal " << *goal << std::endl;
        } else {
            goalRefused("pickup");
        }
    }
    applyTimeGoal("Watch.needsSyncSleepTimeGoal", "sleep-time", Settings::setDefaultSleepTimeGoal);
    if (entry(message, "Watch.NeedsRefreshData")) {
        answer();
        out_ << "phone: refresh requested, sending settings, screen time and focus" << std::endl;
        session_.sendMessage(watchData(), nullptr, [this](const std::string& why) {
            platform::DispatchQueue::main()->async([this, why] {
                ++sendFailures_;
                out_ << "phone: send failed: " << platform::printable(why) << std::endl;
            });
        });
        return;
    }
    answer();
}

}  // namespace dorvane::host
