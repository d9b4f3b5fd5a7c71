#include "shared/FocusType.hpp"

#include <functional>
#include <mutex>
#include <optional>

#include "platform/foundation/ProcessReset.hpp"
#include "shared/SettableGoals.hpp"

namespace dorvane {

using platform::DecodingError;
using platform::PlistDictionary;
using platform::PropertyList;

std::optional<AbstractFocusType> AbstractFocusType::fromRawValue(std::string_view rawValue) {
    if (rawValue == "pomodoro") return AbstractFocusType(pomodoro);
    if (rawValue == "countdown") return AbstractFocusType(countdown);
    if (rawValue == "addTime") return AbstractFocusType(addTime);
    return std::nullopt;
}

const char* AbstractFocusType::rawValue() const {
    switch (value_) {
        case pomodoro: return "pomodoro";
        case countdown: return "countdown";
        case addTime: return "addTime";
    }
    return "";
}

FocusType FocusType::pomodoro(double goal, double shortBreak, std::int64_t sessions, double longBreak,
                              bool automatic) {
    return FocusType(Pomodoro{goal, shortBreak, sessions, longBreak, automatic});
}
FocusType FocusType::countdown(double goal) { return FocusType(Countdown{goal}); }
FocusType FocusType::addTime() { return FocusType(AddTime{}); }

AbstractFocusType FocusType::abstractType() const {
    if (asPomodoro()) return AbstractFocusType::pomodoro;
    if (asCountdown()) return AbstractFocusType::countdown;
    return AbstractFocusType::addTime;
}

double FocusType::goal() const {
    if (auto p = asPomodoro()) return p->goal;
    if (auto c = asCountdown()) return c->goal;
    return 0;
}

std::size_t FocusType::hash() const {
    std::size_t h = std::hash<int>()(abstractType().value());
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    if (auto p = asPomodoro()) {
        mix(std::hash<double>()(p->goal));
        mix(std::hash<double>()(p->shortBreak));
        mix(std::hash<std::int64_t>()(p->sessions));
        mix(std::hash<double>()(p->longBreak));
        mix(std::hash<bool>()(p->automatic));
    } else if (auto c = asCountdown()) {
        mix(std::hash<double>()(c->goal));
    }
    return h;
}

namespace {
// The process-wide defaults, as a fresh process has them; after a process reset
// they start over (defaultType is copied again at its next use).
struct DefaultTypes {
    FocusType pomodoro = FocusType::pomodoro(1500, 300, 4, 600, true);
    FocusType countdown = FocusType::countdown(1500);
    std::optional<FocusType> type;
};

std::mutex defaultTypesMutex;

DefaultTypes& defaultTypes() {
    // Never destroyed, and reset in place: callers hold references to its members.
    static auto* made = [] {
        auto* types = new DefaultTypes;
        platform::ProcessReset::add([types] {
            std::lock_guard lock(defaultTypesMutex);
            *types = DefaultTypes();
        });
        return types;
    }();
    return *made;
}
}  // namespace

FocusType& FocusType::defaultPomodoro() {
    return defaultTypes().pomodoro;
}

FocusType& FocusType::defaultCountdown() {
    return defaultTypes().countdown;
}

FocusType& FocusType::defaultType() {
    auto& types = defaultTypes();
    std::lock_guard lock(defaultTypesMutex);
    if (!types.type) types.type = types.countdown;
    return *types.type;
}

void FocusType::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode<std::string>("type", abstractType().rawValue());
    if (auto p = asPomodoro()) {
        encoder.encode("goal", p->goal);
        encoder.encode("shortBreak", p->shortBreak);
        encoder.encode("sessions", p->sessions);
        encoder.encode("longBreak", p->longBreak);
        encoder.encode("automatic", p->automatic);
    } else if (auto c = asCountdown()) {
        encoder.encode("goal", c->goal);
    }
}

FocusType FocusType::decode(const platform::KeyedDecoder& decoder) {
    // The fallback is a fixed value, not the process default: stored data must read
    // the same in every process.
    const FocusType fallback = countdown(1500);
    auto rawType = decoder.decodeIfPresent<std::string>("type");
    auto type = rawType ? AbstractFocusType::fromRawValue(*rawType) : std::nullopt;
    if (!type) return fallback;
    switch (type->value()) {
        case AbstractFocusType::countdown: {
            // A length no editor offers (a damaged or forged record) is unreadable, as a missing one is.
            double goal = decoder.decodeIfPresent<double>("goal").value_or(1500);
            return goals::isSettableDuration(goal) ? countdown(goal) : fallback;
        }
        case AbstractFocusType::addTime: return addTime();
        case AbstractFocusType::pomodoro: {
            auto goal = decoder.decodeIfPresent<double>("goal");
            if (!goal) return fallback;
            auto shortBreak = decoder.decodeIfPresent<double>("shortBreak");
            if (!shortBreak) return fallback;
            auto sessions = decoder.decodeIfPresent<std::int64_t>("sessions");
            if (!sessions) return fallback;
            auto longBreak = decoder.decodeIfPresent<double>("longBreak");
            if (!longBreak) return fallback;
            bool automatic = true;
            try {
                automatic = decoder.decodeIfPresent<bool>("automatic").value_or(true);
            } catch (const DecodingError&) {
                // An unreadable flag keeps the pomodoro automatic.
            }
            if (!goals::isSettableDuration(*goal) || !goals::isSettableDuration(*shortBreak) ||
                !goals::isSettableDuration(*longBreak) || !goals::isSettableSessions(*sessions))
                return fallback;
            return pomodoro(*goal, *shortBreak, *sessions, *longBreak, automatic);
        }
    }
    return fallback;
}

PlistDictionary FocusType::toJSON() const {
    PlistDictionary dictionary;
    dictionary["type"] = abstractType().rawValue();
    if (auto p = asPomodoro()) {
        dictionary["goal"] = p->goal;
        dictionary["shortBreak"] = p->shortBreak;
        dictionary["sessions"] = static_cast<long long>(p->sessions);
        dictionary["longBreak"] = p->longBreak;
        dictionary["automatic"] = p->automatic;
    } else if (auto c = asCountdown()) {
        dictionary["goal"] = c->goal;
    }
    return dictionary;
}

namespace {
const PropertyList* field(const PlistDictionary& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}
// Numbers arrive typed or as the platform's generic number; a Boolean is no real.
std::optional<double> realField(const PlistDictionary& d, const char* key) {
    auto value = field(d, key);
    if (!value || value->type() == PropertyList::Type::boolean) return std::nullopt;
    return value->numberAsReal();
}
std::optional<std::int64_t> integerField(const PlistDictionary& d, const char* key) {
    auto value = field(d, key);
    if (!value || value->type() == PropertyList::Type::boolean) return std::nullopt;
    return value->numberAsInteger();
}
std::optional<bool> boolField(const PlistDictionary& d, const char* key) {
    auto value = field(d, key);
    return value ? value->numberAsBool() : std::nullopt;
}
}  // namespace

std::optional<FocusType> FocusType::fromDictionary(const PlistDictionary& dictionary) {
    if (dictionary.empty()) return std::nullopt;
    auto typeValue = field(dictionary, "type");
    if (!typeValue || !typeValue->stringValue()) return std::nullopt;
    auto type = AbstractFocusType::fromRawValue(*typeValue->stringValue());
    if (!type) return std::nullopt;
    switch (type->value()) {
        case AbstractFocusType::addTime: return addTime();
        case AbstractFocusType::countdown: {
            auto goal = realField(dictionary, "goal");
            if (!goal) return std::nullopt;
            return countdown(*goal);
        }
        case AbstractFocusType::pomodoro: {
            auto goal = realField(dictionary, "goal");
            auto shortBreak = realField(dictionary, "shortBreak");
            auto sessions = integerField(dictionary, "sessions");
            auto longBreak = realField(dictionary, "longBreak");
            auto automatic = boolField(dictionary, "automatic");
            if (!goal || !shortBreak || !sessions || !longBreak || !automatic) return std::nullopt;
            return pomodoro(*goal, *shortBreak, *sessions, *longBreak, *automatic);
        }
    }
    return std::nullopt;
}

std::string FocusType::debugDescription() const { return platform::encodeToJSONString(*this); }

}  // namespace dorvane
