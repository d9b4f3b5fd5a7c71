#pragma once
// The ten screen-time figures a user can pick in the statistics, widgets and
// intents: screen time, pickups, time between pickups, time used while walking and
// while stationary, best break, longest continuous use, last and first pickup and
// sleep time. Each is a StatisticsDataType with its texts, icon, unit, chart style
// and baseline, and makes its chart points from the statistics days of the store.
// Stored as its integer raw value (JSON: that integer), linked by its identifier.
//
// A plain value, usable on any thread; members that read the settings, the
// store or the images do so on the calling thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Extensions/ColorTheme.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "core/Statistics/StatisticsDataType.hpp"
#include "platform/foundation/KeyedCoding.hpp"

namespace dorvane {

class ScreenTimeDataType final : public StatisticsDataType {
public:
    enum Value {
        screenTime = 0,
        pickups = 1,
        checkingEvery = 2,
        walkingLife = 3,
        indoorLife = 4,
        bestBreak = 5,
        continuouslyUsage = 6,
        lastPickup = 7,
        firstPickup = 8,
        sleepTime = 9,
    };

    ScreenTimeDataType(Value value) : value_(value) {}  // NOLINT: every case is a kind
    ScreenTimeDataType(const ScreenTimeDataType&) = default;
    ScreenTimeDataType& operator=(const ScreenTimeDataType&) = default;

    // `init(rawValue:)`: 0 … 9; none for any other integer.
    static std::optional<ScreenTimeDataType> fromRawValue(std::int64_t rawValue);
    // `init(identifier:)`: the kind whose identifier equals the text exactly.
    static std::optional<ScreenTimeDataType> fromIdentifier(std::string_view identifier);
    int rawValue() const { return static_cast<int>(value_); }
    Value value() const { return value_; }
    operator Value() const { return value_; }  // NOLINT: switch over the kind

    // All ten in raw-value order.
    static const std::vector<ScreenTimeDataType>& allCases();
    // The default choice of kinds: all ten, sleepTime left out on an iPad (by the
    // device-model lookup). Decided once per process.
    static const std::vector<ScreenTimeDataType>& defaultDataTypes();

    // The case name: "screenTime", "pickups", ... "sleepTime".
    std::string identifier() const override;
    std::string identifierForLog() const override { return identifier(); }
    // Localized "ScreenTime.ScreenTime", "ScreenTime.Pickups", ...
    std::optional<std::string> title() const override;
    // Localized "<title key>.About"; for sleepTime the health-store explanation when
    // the chosen sleep source is another app than this one (read at each call).
    std::optional<std::string> description() const override;
    // icon(for:) of the theme chosen in the settings.
    std::optional<platform::Image> icon() const override { return icon(ColorTheme::current()); }
    // The framework's image of the kind; walking, stationary, best break,
    // continuous use and last pickup have one per theme.
    std::optional<platform::Image> icon(ColorTheme theme) const;
    bool canEditSleepSource() const override { return value_ == sleepTime; }
    bool isEditable() const override { return false; }
    // Screen time: the goal setting (18000 s unset); pickups: the goal setting (60
    // unset); other kinds none. Read at each call.
    std::optional<double> dailyBaseline() const override;
    // 30 × the daily baseline.
    std::optional<double> yearlyBaseline() const override;
    // A limit for screen time and pickups, a goal for the others.
    StatisticsBaselineType baselineType() const override;
    // A line for the first and last pickup, bars for the others.
    StatisticsChartType chartType() const override;
    // Screen time, pickups, checking interval, walking and stationary time.
    bool showsDailyChart() const override;
    // Screen time, pickups, walking, stationary and sleep time.
    bool showsTotalValue() const override;
    // Best break and continuous use.
    bool showsDateInterval() const override { return value_ == bestBreak || value_ == continuouslyUsage; }
    std::string minimumDescription() const override;
    // Every kind but the first and last pickup.
    bool minimumValueShouldExcludeToday() const override { return value_ != lastPickup && value_ != firstPickup; }
    std::string maximumDescription() const override;
    // Pickups count, the first and last pickup are times of day, the others durations.
    StatisticsValueType valueType() const override;

    // The statistics days of the range around the date (a day, the week, the month
    // or the year) as EventsOfDays gives them, then points() of them.
    std::vector<StatisticsDataPoint> getPoints(platform::Date date, StatisticsDateRange range) const override;

    // The first day of the range around the date and its number of days: the day,
    // the week (7), the month or the year, in the process-wide region.
    static std::pair<platform::Date, int> runOfDays(platform::Date date, StatisticsDateRange range);
    // The points of the kind from the days of a run, first day first. A day chart of a
    // kind with an hour chart gives one point per hour of the first day when it has
    // an hour split; otherwise one point per day, dated at its start: the day's
    // figure, with the interval as data for best break and continuous use. Clock
    // times (first and last pickup) are seconds after midnight in the current
    // calendar; a last pickup after its day's start lies past midnight and gets 86400.
    std::vector<StatisticsDataPoint> points(const EventsOfDays::Days& days, StatisticsDateRange range) const;

    std::shared_ptr<const StatisticsDataType> copy() const override {
        return std::make_shared<ScreenTimeDataType>(*this);
    }

private:
    Value value_;
};

}  // namespace dorvane

// A kind is coded as its raw value; decoding fails for an integer outside 0 … 9.
template <>
struct platform::Coding<dorvane::ScreenTimeDataType> {
    static Json encode(const dorvane::ScreenTimeDataType& value) { return value.rawValue(); }
    static dorvane::ScreenTimeDataType decode(const Json& json, const std::string& path);
};
