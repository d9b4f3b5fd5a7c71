#pragma once
// The interface of every kind of chartable figure (screen time, pickups, the focus
// time of a tag, ...): its identifier, texts and icon, how its chart is drawn and
// printed, and its raw points over a range around a date. ScreenTimeDataType and
// FocusDataType implement it; StatisticsData turns a kind's points into a chart.
//
// Kinds are small values. Their members read the settings, the localisation and,
// for a tag, the store on the calling thread; a kind may be used on any thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Statistics/StatisticsDateRange.hpp"
#include "core/Statistics/StatisticsTypes.hpp"
#include "core/Statistics/StatisticsValueFormatting.hpp"
#include "platform/graphics/Image.hpp"

namespace dorvane {

class StatisticsDataType {
public:
    virtual ~StatisticsDataType() = default;

    // An owned copy of the kind, for holders that outlive the value they were given.
    virtual std::shared_ptr<const StatisticsDataType> copy() const = 0;

    // Stable name of the kind; widget configurations and links carry it.
    virtual std::string identifier() const = 0;
    // Name of the kind for log lines (no user data: a tag kind says "tag").
    virtual std::string identifierForLog() const = 0;
    virtual std::optional<std::string> title() const = 0;        // localized
    virtual std::optional<std::string> description() const = 0;  // localized explanation
    virtual std::optional<platform::Image> icon() const = 0;
    virtual bool canEditSleepSource() const = 0;               // the screen offers the sleep-data source
    virtual bool isEditable() const = 0;                       // the screen offers editing the tag
    virtual std::optional<double> dailyBaseline() const = 0;   // week and month charts
    virtual std::optional<double> yearlyBaseline() const = 0;  // year charts
    virtual StatisticsBaselineType baselineType() const = 0;
    virtual StatisticsChartType chartType() const = 0;
    virtual bool showsDailyChart() const = 0;  // has an hour-by-hour chart of one day
    // Shows a total beside the average; the days of a month then add up (else they average).
    virtual bool showsTotalValue() const = 0;
    // The minimum and maximum are the time span held by a point's data.
    virtual bool showsDateInterval() const = 0;
    virtual std::string minimumDescription() const = 0;
    virtual bool minimumValueShouldExcludeToday() const = 0;  // today's unfinished value is no minimum
    virtual std::string maximumDescription() const = 0;
    virtual StatisticsValueType valueType() const = 0;

    // By default the formatters of the value type (StatisticsValueFormatting.hpp).
    virtual StatisticsValueFormatter axisValueFormatter() const { return dorvane::axisValueFormatter(valueType()); }
    virtual StatisticsValueFormatter valueFormatter() const { return dorvane::valueFormatter(valueType()); }
    virtual StatisticsAttributedValueFormatter attributedValueFormatter() const {
        return dorvane::attributedValueFormatter(valueType());
    }

    // The raw points of the kind over the range around the date, in time order:
    // one per hour of a day chart where the kind has one, else one per day.
    virtual std::vector<StatisticsDataPoint> getPoints(platform::Date date, StatisticsDateRange range) const = 0;

protected:
    StatisticsDataType() = default;
    StatisticsDataType(const StatisticsDataType&) = default;
    StatisticsDataType& operator=(const StatisticsDataType&) = default;
};

}  // namespace dorvane
