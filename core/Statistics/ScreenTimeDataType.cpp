#include "core/Statistics/ScreenTimeDataType.hpp"

#include <cmath>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/ThemedStatisticIcons.hpp"
#include "core/Modules/HealthManager/KnownSleepApp.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DeviceModels.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using platform::Date;

namespace {

const char* const loudlyCrying = "\U0001F62D";
const char* const sunglasses = "\U0001F60E";

struct Texts {
    const char* identifier;
    const char* titleKey;
};

// In raw-value order.
const Texts texts[] = {
    {"screenTime", "ScreenTime.ScreenTime"},           {"pickups", "ScreenTime.Pickups"},
    {"checkingEvery", "ScreenTime.CheckingEvery"},     {"walkingLife", "ScreenTime.WalkingLife"},
    {"indoorLife", "ScreenTime.StationaryLife"},       {"bestBreak", "ScreenTime.BestDetox"},
    {"continuouslyUsage", "ScreenTime.ContinuousUse"}, {"lastPickup", "ScreenTime.LastPickup"},
    {"firstPickup", "ScreenTime.FirstPickup"},         {"sleepTime", "ScreenTime.SleepTime"},
};

const Texts& textsOf(ScreenTimeDataType::Value value) {
    return texts[static_cast<int>(value)];
}

std::optional<platform::Image> frameworkImage(const char* name) {
    const auto& framework = Bundle::framework();
    return platform::Image::named(name, framework ? *framework : platform::Bundle::main());
}

double clockSeconds(const TimeOfDayComponents& clock) {
    return clock.hour * 3600.0 + clock.minute * 60.0 + clock.second;
}

}  // namespace

std::optional<ScreenTimeDataType> ScreenTimeDataType::fromRawValue(std::int64_t rawValue) {
    if (rawValue < screenTime || rawValue > sleepTime) return std::nullopt;
    return ScreenTimeDataType(static_cast<Value>(rawValue));
}

std::optional<ScreenTimeDataType> ScreenTimeDataType::fromIdentifier(std::string_view identifier) {
    for (const ScreenTimeDataType& kind : allCases())
        if (identifier == textsOf(kind.value()).identifier) return kind;
    return std::nullopt;
}

const std::vector<ScreenTimeDataType>& ScreenTimeDataType::allCases() {
    static const std::vector<ScreenTimeDataType> cases = {
        screenTime, pickups,           checkingEvery, walkingLife, indoorLife,
        bestBreak,  continuouslyUsage, lastPickup,    firstPickup, sleepTime,
    };
    return cases;
}

const std::vector<ScreenTimeDataType>& ScreenTimeDataType::defaultDataTypes() {
    // Per device: made again after a process reset.
    static auto* kinds = new platform::PerProcess<std::vector<ScreenTimeDataType>>([] {
        std::vector<ScreenTimeDataType> all = allCases();
        if (platform::DeviceModel::current().isPad()) std::erase(all, ScreenTimeDataType(sleepTime));
        return all;
    });
    return kinds->get();
}

std::string ScreenTimeDataType::identifier() const {
    return textsOf(value_).identifier;
}

std::optional<std::string> ScreenTimeDataType::title() const {
    return localized(textsOf(value_).titleKey);
}

std::optional<std::string> ScreenTimeDataType::description() const {
    if (value_ == sleepTime &&
        KnownSleepApp::from(Settings::defaultSleepDataSource().bundleIdentifier) != KnownSleepApp::thisApp) {
        return localized("ScreenTime.SleepTime.HealthKit.About");
    }
    return localized(std::string(textsOf(value_).titleKey) + ".About");
}

std::optional<platform::Image> ScreenTimeDataType::icon(ColorTheme theme) const {
    switch (value_) {
        case screenTime:
            return frameworkImage("screentimes");
        case pickups:
            return frameworkImage("pickups");
        case checkingEvery:
            return frameworkImage("checkingEvery");
        case walkingLife:
            return ThemedStatisticIcons::walkingLife(theme);
        case indoorLife:
            return ThemedStatisticIcons::stationaryLife(theme);
        case bestBreak:
            return ThemedStatisticIcons::bestBreak(theme);
        case continuouslyUsage:
            return ThemedStatisticIcons::continuouslyUsage(theme);
        case lastPickup:
            return ThemedStatisticIcons::lastPickup(theme);
        case firstPickup:
            return frameworkImage("firstPickup");
        case sleepTime:
            return frameworkImage("sleeptime");
    }
    return std::nullopt;
}

std::optional<double> ScreenTimeDataType::dailyBaseline() const {
    if (value_ == screenTime) return Settings::defaultScreenTimeGoal();
    if (value_ == pickups) return static_cast<double>(Settings::defaultPickupGoal());
    return std::nullopt;
}

std::optional<double> ScreenTimeDataType::yearlyBaseline() const {
    if (auto daily = dailyBaseline()) return 30 * *daily;
    return std::nullopt;
}

StatisticsBaselineType ScreenTimeDataType::baselineType() const {
    return value_ == screenTime || value_ == pickups ? StatisticsBaselineType::limit : StatisticsBaselineType::goal;
}

StatisticsChartType ScreenTimeDataType::chartType() const {
    return value_ == lastPickup || value_ == firstPickup ? StatisticsChartType::line : StatisticsChartType::bar;
}

bool ScreenTimeDataType::showsDailyChart() const {
    return value_ == screenTime || value_ == pickups || value_ == checkingEvery || value_ == walkingLife ||
           value_ == indoorLife;
}

bool ScreenTimeDataType::showsTotalValue() const {
    return value_ == screenTime || value_ == pickups || value_ == walkingLife || value_ == indoorLife ||
           value_ == sleepTime;
}

std::string ScreenTimeDataType::maximumDescription() const {
    switch (value_) {
        case screenTime:
        case checkingEvery:
        case walkingLife:
        case indoorLife:
            return loudlyCrying + localized("Timeline.TheLongest.Day");
        case pickups:
            return loudlyCrying + localized("Timeline.TheMost");
        case bestBreak:
            return sunglasses + localized("Timeline.TheLongest.Time");
        case continuouslyUsage:
            return loudlyCrying + localized("Timeline.TheLongest.Time");
        case lastPickup:
        case firstPickup:
            return loudlyCrying + localized("Timeline.TheLatest");
        case sleepTime:
            return sunglasses + localized("Timeline.TheLongest.Day");
    }
    return {};
}

std::string ScreenTimeDataType::minimumDescription() const {
    switch (value_) {
        case screenTime:
        case checkingEvery:
        case walkingLife:
        case indoorLife:
            return sunglasses + localized("Timeline.TheShortest.Day");
        case pickups:
            return sunglasses + localized("Timeline.TheLeast");
        case bestBreak:
            return loudlyCrying + localized("Timeline.TheShortest.Time");
        case continuouslyUsage:
            return sunglasses + localized("Timeline.TheShortest.Time");
        case lastPickup:
        case firstPickup:
            return sunglasses + localized("Timeline.TheEarliest");
        case sleepTime:
            return loudlyCrying + localized("Timeline.TheShortest.Day");
    }
    return {};
}

StatisticsValueType ScreenTimeDataType::valueType() const {
    if (value_ == pickups) return StatisticsValueType::interger;
    if (value_ == lastPickup || value_ == firstPickup) return StatisticsValueType::dateTime;
    return StatisticsValueType::timeInterval;
}

std::pair<Date, int> ScreenTimeDataType::runOfDays(Date date, StatisticsDateRange range) {
    switch (range.value()) {
        case StatisticsDateRange::day:
            return {startOfDay(date), 1};
        case StatisticsDateRange::week:
            return {startOfWeek(date), 7};
        case StatisticsDateRange::month:
            return {startOfMonth(date), daysOfMonth(date)};
        case StatisticsDateRange::year:
            return {startOfYear(date), daysOfYear(date)};
    }
    return {startOfDay(date), 1};
}

std::vector<StatisticsDataPoint> ScreenTimeDataType::getPoints(Date date, StatisticsDateRange range) const {
    const auto [first, count] = runOfDays(date, range);
    return points(EventsOfDays(first, count).eventsOfDays(), range);
}

std::vector<StatisticsDataPoint> ScreenTimeDataType::points(const EventsOfDays::Days& days,
                                                            StatisticsDateRange range) const {
    std::vector<StatisticsDataPoint> result;
    if (range == StatisticsDateRange::day && showsDailyChart() && !days.empty()) {
        if (auto hours = days.front()->getEventsOfHours()) {
            for (const EventsOfHour& hour : *hours) {
                const std::int64_t pickupCount = hour.pickupTimes().value_or(0);
                const std::optional<double> hourScreenTime = hour.screenTime();
                std::optional<double> value;
                switch (value_) {
                    case screenTime:
                        value = hourScreenTime;
                        break;
                    case pickups:
                        if (pickupCount > 0) value = static_cast<double>(pickupCount);
                        break;
                    case checkingEvery:
                        if (pickupCount > 0 && hourScreenTime)
                            value = std::round(*hourScreenTime / static_cast<double>(pickupCount));
                        break;
                    case walkingLife:
                        if (pickupCount > 0) value = hour.walkingLife();
                        break;
                    case indoorLife:
                        if (pickupCount > 0 && hourScreenTime) value = *hourScreenTime - hour.walkingLife().value_or(0);
                        break;
                    default:
                        break;
                }
                result.emplace_back(hour.interval.start(), value);
            }
            return result;
        }
    }
    result.reserve(days.size());
    for (const auto& day : days) {
        std::optional<double> value;
        std::any data;
        switch (value_) {
            case screenTime:
                value = day->screenTime();
                break;
            case pickups:
                if (auto count = day->pickupTimes()) value = static_cast<double>(*count);
                break;
            case checkingEvery:
                value = day->checkingEvery();
                break;
            case walkingLife:
                value = day->walkingLife();
                break;
            case indoorLife:
                value = day->indoorLife();
                break;
            case bestBreak:
            case continuouslyUsage:
                if (auto span = value_ == bestBreak ? day->bestBreak() : day->continuouslyUsage()) {
                    value = span->duration();
                    data = *span;
                }
                break;
            case lastPickup: {
                // The last pickup before the night: after the day's start it lies past
                // midnight, so the line runs on above 86400 instead of jumping down.
                auto date = day->lastPickupDate();
                auto clock = day->lastPickupDateComponents();
                if (date && clock) {
                    value = clockSeconds(*clock);
                    if (*date > day->startOfDay()) *value += 86400;
                }
                break;
            }
            case firstPickup:
                if (auto clock = day->firstPickupDateComponents()) value = clockSeconds(*clock);
                break;
            case sleepTime:
                value = day->sleepTime();
                break;
        }
        result.emplace_back(day->startOfDay(), value, std::move(data));
    }
    return result;
}

}  // namespace dorvane

dorvane::ScreenTimeDataType platform::Coding<dorvane::ScreenTimeDataType>::decode(const Json& json,
                                                                                  const std::string& path) {
    const std::int64_t raw = Coding<std::int64_t>::decode(json, path);
    if (auto kind = dorvane::ScreenTimeDataType::fromRawValue(raw)) return *kind;
    throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                        "no screen-time data type has the raw value " + std::to_string(raw));
}
