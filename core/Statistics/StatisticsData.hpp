#pragma once
// Everything a statistics screen draws for one chart: a kind of figure over a
// day, week, month or year around a date, turned at creation into chart entries,
// both axes, the baseline and average line, today's value, the total, the average,
// and the maximum and minimum with their captions. Immutable; moving to another
// date or range makes a new model.
//
// Creation and the derived texts run on the caller's thread and read the current
// moment, the settings and the region there. Building entries uses the shared date
// formatter, whose every use is one locked step, so models may be built on any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Statistics/StatisticsDataType.hpp"

namespace dorvane {

class StatisticsData {
public:
    // Asks the kind for its points and computes the model; an empty point list
    // gives an empty chart. Never fails.
    StatisticsData(platform::Date date, StatisticsDateRange range, const StatisticsDataType& dataType);

    // The model of another date, same range and kind.
    StatisticsData dateChanged(platform::Date date) const;
    // The model of another range, same date and kind.
    StatisticsData rangeChanged(StatisticsDateRange range) const;

    const StatisticsDataType& dataType() const { return *dataType_; }
    StatisticsChartType chartType() const { return chartType_; }
    platform::Date date() const { return date_; }
    StatisticsDateRange range() const { return range_; }
    // The range's period around date (StatisticsDateRange::interval).
    const platform::DateInterval& interval() const { return interval_; }
    StatisticsBaselineType baselineType() const { return baselineType_; }
    // None for a day; the kind's daily baseline for a week or month, its yearly one for a year.
    std::optional<double> baseline() const { return baseline_; }
    // None for a day; averageValue() otherwise.
    std::optional<double> averageLine() const { return averageLine_; }

    // One entry per point; for a year one per month that has points, at the first
    // day of the month: the month's sum for kinds that show a total, else the mean
    // of its days that have a value.
    const std::vector<StatisticsChartEntry>& entries() const { return entries_; }

    double yAxisMaximum() const { return yAxisMaximum_; }
    double yAxisMinimum() const { return yAxisMinimum_; }
    std::int64_t yAxisLabelCount() const { return yAxisLabelCount_; }
    double yAxisGranularity() const { return yAxisGranularity_; }
    double xAxisMaximum() const { return xAxisMaximum_; }  // entries − 1; −1 without entries
    double xAxisMinimum() const { return xAxisMinimum_; }
    std::int64_t xAxisLabelCount() const { return xAxisLabelCount_; }  // 5 for a day, else 7
    double xAxisGranularity() const { return xAxisGranularity_; }

    // From the kind's points (not the months of a year), over those with a value.
    double todayValue() const { return todayValue_; }      // the points of today's calendar day; 0 when none
    double averageValue() const { return averageValue_; }  // 0 when none
    double totalValue() const { return totalValue_; }
    // The extremes as their date text (or time span) and value; "-" and 0 when there
    // is none. The maximum is the latest of equal largest values; the minimum the
    // earliest of equal smallest ones, none when every candidate is equal, and
    // today's point is no candidate for kinds that exclude it (unless it is alone).
    const std::string& minimumLabel() const { return minimumLabel_; }
    double minimumValue() const { return minimumValue_; }
    const std::string& maximumLabel() const { return maximumLabel_; }
    double maximumValue() const { return maximumValue_; }
    bool isEditable() const { return isEditable_; }

    // Derived texts, read anew at each call (the subtitle reads the current moment).
    // While the interval holds now: "Today · <today>" or "Today, no data" without a
    // baseline, "Today <today> · Limit <baseline>" with one; otherwise the first and
    // last day's date texts joined by " - ", or for a day its date text and total.
    std::string subtitle() const;
    std::string averageLabel() const;  // per hour for a day chart, else per day
    std::string totalLabel() const;    // per day, week, month or year
    std::string minimumDescription() const { return dataType_->minimumDescription(); }
    std::string maximumDescription() const { return dataType_->maximumDescription(); }

private:
    StatisticsData(platform::Date date, StatisticsDateRange range, std::shared_ptr<const StatisticsDataType> dataType);

    std::shared_ptr<const StatisticsDataType> dataType_;
    StatisticsChartType chartType_;
    platform::Date date_;
    StatisticsDateRange range_;
    platform::DateInterval interval_;
    StatisticsBaselineType baselineType_;
    std::optional<double> baseline_;
    std::optional<double> averageLine_;
    std::vector<StatisticsChartEntry> entries_;
    double yAxisMaximum_ = 0;
    double yAxisMinimum_ = 0;
    std::int64_t yAxisLabelCount_ = 0;
    double yAxisGranularity_ = 1;
    double xAxisMaximum_ = -1;
    double xAxisMinimum_ = 0;
    std::int64_t xAxisLabelCount_ = 7;
    double xAxisGranularity_ = 1;
    double todayValue_ = 0;
    double averageValue_ = 0;
    double totalValue_ = 0;
    std::string minimumLabel_ = "-";
    double minimumValue_ = 0;
    std::string maximumLabel_ = "-";
    double maximumValue_ = 0;
    bool isEditable_ = false;
};

}  // namespace dorvane
