#include "host/WatchPhoneEnd.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/DispatchQueue.hpp"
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
    if (error) out_ << "phone: the watch link did not start: " << *error << std::endl;
    activationDone_ = true;
}

void WatchPhoneEnd::sessionDidReceiveMessage(platform::WCSession&, const PlistDictionary& message, ReplyHandler reply) {
    platform::DispatchQueue::main()->async([this, message, reply] { handle(message, reply); });
}

void WatchPhoneEnd::storeSessions(const PlistArray& sessions, const std::string& syncID) {
    int stored = 0, known = 0, refused = 0;
    for (const auto& element : sessions) {
        const PlistDictionary* raw = element.dictionaryValue();
        auto id = raw ? text(entry(*raw, "id")) : std::nullopt;
        auto tagID = raw ? text(entry(*raw, "tagID")) : std::nullopt;
        auto start = raw ? date(entry(*raw, "start")) : std::nullopt;
        auto end = raw ? date(entry(*raw, "end")) : std::nullopt;
        if (!id || !tagID || !start || !end) {
            ++refused;
            continue;
        }
        // A session the watch sends again (a lost reply) is stored once.
        if (Database::getFocus(*id)) {
            ++known;
            continue;
        }
        std::optional<FocusType> type;
        if (auto mode = text(entry(*raw, "focusType"))) {
            if (auto abstract = AbstractFocusType::fromRawValue(*mode)) {
                if (*abstract == AbstractFocusType::addTime)
                    type = FocusType::addTime();
                else if (*abstract == AbstractFocusType::countdown)
                    type = FocusType::countdown(finiteNumber(entry(*raw, "goal")).value_or(0));
                else
                    type = FocusType::defaultPomodoro();
            }
        }
        Database::addFocus(*id, *start, *end, *tagID, finiteNumber(entry(*raw, "goal")).value_or(0),
                           finiteNumber(entry(*raw, "progress")).value_or(0), type, std::nullopt,
                           text(entry(*raw, "deviceName")));
        ++stored;
        // As the store now holds it.
        if (auto kept = Database::getFocus(*id)) {
            out_ << "phone: stored " << *id << ": tag " << kept->tagId.value_or("-") << ", "
                 << kept->typeString.value_or("-") << ", " << kept->progress << " s of " << kept->goal << " s, from "
                 << unixTime(kept->start) << " to " << unixTime(kept->end) << ", on \"" << kept->watchName.value_or("")
                 << "\"" << std::endl;
        }
    }
    out_ << "phone: sync " << syncID << ": " << stored << " stored, " << known << " already stored, " << refused
         << " refused" << std::endl;
}

void WatchPhoneEnd::handle(const PlistDictionary& message, const ReplyHandler& reply) {
    auto answer = [&] {
        if (reply) reply({{"received", true}});
    };
    if (const auto* sessions = entry(message, "Watch.watchFocusesToSync")) {
        auto syncID = text(entry(message, "Watch.watchFocusesSyncID")).value_or("(none)");
        if (const auto* array = sessions->arrayValue()) storeSessions(*array, syncID);
        answer();
        return;
    }
    if (auto tagID = text(entry(message, "Watch.needsSyncTag"))) {
        const auto* mode = entry(message, "focusType");
        auto type =
            mode && mode->dictionaryValue() ? FocusType::fromDictionary(*mode->dictionaryValue()) : std::nullopt;
        if (type && Database::getTag(*tagID)) {
            Database::editTag(*tagID, std::nullopt, std::nullopt, std::nullopt, type, {}, {}, std::nullopt,
                              std::nullopt);
            out_ << "phone: tag " << *tagID << " now " << type->debugDescription() << std::endl;
        } else {
            out_ << "phone: refused a tag change for " << *tagID << std::endl;
        }
        answer();
        return;
    }
    if (auto goal = finiteNumber(entry(message, "Watch.needsSyncScreenTimeGoal")); goal && *goal >= 0) {
        Settings::setDefaultScreenTimeGoal(*goal);
        out_ << "phone: screen-time goal " << *goal << " s" << std::endl;
    }
    if (const auto* pickups = entry(message, "Watch.needsSyncPickupGoal")) {
        if (auto goal = pickups->integerValue(); goal && *goal >= 0) {
            Settings::setDefaultPickupGoal(*goal);
            out_ << "phone: pickup goal " << *goal << std::endl;
        }
    }
    if (auto goal = finiteNumber(entry(message, "Watch.needsSyncSleepTimeGoal")); goal && *goal >= 0) {
        Settings::setDefaultSleepTimeGoal(*goal);
        out_ << "phone: sleep-time goal " << *goal << " s" << std::endl;
    }
    if (entry(message, "Watch.NeedsRefreshData")) {
        answer();
        out_ << "phone: refresh requested, sending settings, screen time and focus" << std::endl;
        session_.sendMessage(watchData(), nullptr, [this](const std::string& why) {
            platform::DispatchQueue::main()->async([this, why] { out_ << "phone: send failed: " << why << std::endl; });
        });
        return;
    }
    answer();
}

}  // namespace dorvane::host
