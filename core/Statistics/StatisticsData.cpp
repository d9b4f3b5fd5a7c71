/*
 * Builds the chart model of one kind over a range around a date. The constructor asks the kind for
 * its points and merges a year's days into months. It turns the points into labelled entries and
 * fits the y axis to the values and the baseline. It then sums the kind's own unmerged points for
 * today's value, the total and the average, and sorts them to pick the maximum and minimum.
 * dateChanged and rangeChanged rebuild the whole model around the same shared kind, and the text
 * members read the current moment and the localisation at each call.
 */
#include "core/Statistics/StatisticsData.hpp"

#include <algorithm>
#include <cmath>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using platform::Date;

namespace {

// Joins subtitle parts: the baseline caption after an entry's axis date, and today's or a day's
// value after its heading.
const char* const separator = " \u00B7 ";  // " · "

// A month of a year chart: its first point's date, and the sum and count of its values.
struct Month {
    Date date;
    double sum = 0;
    // Counts only days with a value; it divides the sum for a mean, and a month left at zero gets
    // no value at all.
    int count = 0;
};

// The days of a year merged into months, in the order the months first appear.
// A month's value is the sum of its days for kinds that show a total; for the
// others (intervals, breaks, clock times) summing is meaningless and a month
// stands for its average day, so it is the mean of the days that have a value.
std::vector<StatisticsDataPoint> mergedIntoMonths(const std::vector<StatisticsDataPoint>& points, bool sums) {
    std::vector<Month> months;
    std::vector<std::optional<std::any>> firstData;  // a month keeps its first point's data until a value joins
    for (const auto& point : points) {
        // Linear search by month, so a month's points need not be adjacent; the merged order is
        // the order in which months are first met.
        auto month = std::find_if(months.begin(), months.end(),
                                  [&](const Month& m) { return isSameMonth(m.date, point.date()); });
        if (month == months.end()) {
            // The first point fixes the month's date even without a value, starting it at sum 0
            // and count 0. Example: days of 3600, 1800 and one without a value give 5400 when
            // summing, or 2700 as the mean of the two valued days.
            months.push_back({point.date(), point.value().value_or(0), point.value() ? 1 : 0});
            firstData.emplace_back(point.data());
            continue;
        }
        // A later point without a value neither adds to the month nor clears its kept data.
        if (!point.value()) continue;
        month->sum += *point.value();
        month->count += 1;
        // Once a later value joins, the month no longer stands for the first point alone, so that
        // point's data (such as a time span) is dropped and the entry gets an empty value.
        firstData[static_cast<std::size_t>(month - months.begin())].reset();
    }
    std::vector<StatisticsDataPoint> merged;
    merged.reserve(months.size());
    for (std::size_t i = 0; i < months.size(); ++i) {
        const Month& month = months[i];
        std::optional<double> value;
        // A month with no valued day keeps an empty y rather than zero.
        if (month.count > 0) value = sums ? month.sum : month.sum / month.count;
        merged.emplace_back(month.date, value, firstData[i].value_or(std::any()));
    }
    return merged;
}

struct YAxis {
    double maximum, minimum, granularity;
    std::int64_t labelCount;
};

// Fits the y axis: the top covers the largest value and 1.2 × the baseline, and the bottom is 0
// except for clock times, which start at the smallest value or 0.8 × the baseline. Example:
// durations up to 7000 with baseline 18000 give top 21600, step 1800, granularity 1800 × ceil(4320
// / 1800) = 5400, maximum 21600, minimum 0 and 5 labels.
YAxis yAxisOf(const std::vector<StatisticsChartEntry>& entries, std::optional<double> baseline,
              StatisticsValueType valueType) {
    std::optional<double> largest, smallest;
    for (const auto& entry : entries) {
        if (!entry.y) continue;
        largest = std::max(largest.value_or(*entry.y), *entry.y);
        smallest = std::min(smallest.value_or(*entry.y), *entry.y);
    }
    double top = largest.value_or(0);
    if (baseline && 1.2 * *baseline > top) top = 1.2 * *baseline;
    double bottom = 0;
    if (valueType == StatisticsValueType::dateTime) {
        bottom = smallest.value_or(0);
        if (baseline && 0.8 * *baseline < bottom) bottom = 0.8 * *baseline;
    }
    // Steps are 30 minutes for clock times and 10 for counts. For durations they are 30, 10 or 5
    // minutes as the top exceeds 1800, exceeds 600, or neither.
    double step = 1800;
    if (valueType == StatisticsValueType::interger) {
        step = 10;
    } else if (valueType == StatisticsValueType::timeInterval) {
        step = top > 1800 ? 1800 : top > 600 ? 600 : 300;
    }
    // With no values, or a flat one, the span would be zero; two steps keep the axis open, so an
    // empty count chart spans 0 to 20 in steps of 10.
    if (top == bottom) top += 2 * step;
    const double span = std::max(0.0, top - bottom);
    // About a fifth of the span, rounded up to whole steps and never below 1.
    const double granularity = std::max(1.0, step * std::ceil((span / 5) / step));
    YAxis axis;
    axis.granularity = granularity;
    // Both ends snap outward to multiples of the granularity, so they fall on labels; the label
    // count is the number of intervals plus one.
    axis.maximum = granularity * std::ceil(top / granularity);
    axis.minimum = granularity * std::floor(bottom / granularity);
    axis.labelCount = static_cast<std::int64_t>(std::ceil((axis.maximum - axis.minimum) / granularity)) + 1;
    return axis;
}

}  // namespace

// Copies the kind so the model owns it, whatever becomes of the caller's value.
StatisticsData::StatisticsData(Date date, StatisticsDateRange range, const StatisticsDataType& dataType)
    : StatisticsData(date, range, dataType.copy()) {}

// The initialisers read dataType_ after it is set, which holds only because dataType_ is the first
// member declared.
StatisticsData::StatisticsData(Date date, StatisticsDateRange range, std::shared_ptr<const StatisticsDataType> dataType)
    : dataType_(std::move(dataType)),
      chartType_(dataType_->chartType()),
      date_(date),
      range_(range),
      interval_(range.interval(date)),
      baselineType_(dataType_->baselineType()),
      isEditable_(dataType_->isEditable()) {
    const StatisticsDataType& kind = *dataType_;
    // A day chart keeps no baseline.
    if (range_ == StatisticsDateRange::week || range_ == StatisticsDateRange::month) {
        baseline_ = kind.dailyBaseline();
    } else if (range_ == StatisticsDateRange::year) {
        baseline_ = kind.yearlyBaseline();
    }
    const Date now = Date::now();
    const std::vector<StatisticsDataPoint> points = kind.getPoints(date_, range_);
    // Months replace a year's days only for the entries and axes; the totals and extremes below
    // still use the daily points.
    const std::vector<StatisticsDataPoint> merged =
        range_ == StatisticsDateRange::year ? mergedIntoMonths(points, kind.showsTotalValue()) : points;

    // Entries.
    const StatisticsValueFormatter format = kind.valueFormatter();
    const bool using24Hours = Settings::using24HoursFormat();
    std::optional<std::string> baselineText;
    // The baseline caption is the same for every entry, so it is built once.
    if (baseline_) {
        const char* word =
            baselineType_ == StatisticsBaselineType::limit ? "Statistics.Chart.Limit" : "Statistics.Chart.Goal";
        baselineText = separator + localized(word) + " " + format(*baseline_);
    }
    entries_.reserve(merged.size());
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const StatisticsDataPoint& point = merged[i];
        StatisticsChartEntry entry;
        // Entries are placed by index, so gaps in time do not show on x.
        entry.x = static_cast<double>(i);
        entry.y = point.value();
        entry.labelString = getDateString(point.date());
        std::string axisDate;
        // Day charts label by time of day, week and month charts by weekday over day of month, and
        // year charts by month; subtitles reuse the full date for weeks and months.
        switch (range_.value()) {
            case StatisticsDateRange::day:
                axisDate = getTimeString(point.date(), using24Hours);
                entry.xAxisString = axisDate;
                break;
            case StatisticsDateRange::week:
            case StatisticsDateRange::month:
                axisDate = getDateString(point.date());
                entry.xAxisString =
                    getWeekdayAbbreviationString(point.date()) + "\n" + getDateInMonthString(point.date());
                break;
            case StatisticsDateRange::year:
                axisDate = getMonthAbbreviationString(point.date());
                entry.xAxisString = axisDate;
                break;
        }
        entry.subtitleString = axisDate + baselineText.value_or("");
        if (point.value()) entry.yAxisString = format(*point.value());
        entries_.push_back(std::move(entry));
    }

    // Axes.
    const YAxis y = yAxisOf(entries_, baseline_, kind.valueType());
    yAxisMaximum_ = y.maximum;
    yAxisMinimum_ = y.minimum;
    yAxisLabelCount_ = y.labelCount;
    yAxisGranularity_ = y.granularity;
    // With no entries this is −1, an empty x range.
    xAxisMaximum_ = static_cast<double>(entries_.size()) - 1;
    xAxisMinimum_ = 0;
    xAxisLabelCount_ = range_ == StatisticsDateRange::day ? 5 : 7;
    xAxisGranularity_ = 1;

    // Totals, over the kind's own points.
    std::vector<StatisticsDataPoint> valued;
    // Runs over the unmerged points, so a year's total adds days rather than monthly means.
    for (const auto& point : points) {
        if (!point.value()) continue;
        valued.push_back(point);
        totalValue_ += *point.value();
        // Every valued point on the current calendar day counts, so a day chart of today adds up
        // its hours.
        if (isSameDay(point.date(), now)) todayValue_ += *point.value();
    }
    // Divides by the valued points only, so points without a value do not pull the average down.
    if (!valued.empty()) averageValue_ = totalValue_ / static_cast<double>(valued.size());
    if (range_ != StatisticsDateRange::day) averageLine_ = averageValue_;

    // Extremes.
    std::stable_sort(valued.begin(), valued.end(), [](const StatisticsDataPoint& a, const StatisticsDataPoint& b) {
        // Stable ascending order keeps equal values in time order: the back is the latest of equal
        // maxima and the front the earliest of equal minima.
        return *a.value() < *b.value();
    });
    const bool withDate = range_ != StatisticsDateRange::day;
    // For kinds showing a span, a point that carries one is reported as the span's duration and
    // time text (dated except on a day chart); otherwise as its value and date text.
    auto describe = [&](const StatisticsDataPoint& point, double& value, std::string& label) {
        auto span = point.dateInterval();
        if (kind.showsDateInterval() && span) {
            value = span->duration();
            label = getDateIntervalTimeString(*span, withDate);
        } else {
            value = *point.value();
            label = getDateString(point.date());
        }
    };
    if (!valued.empty()) describe(valued.back(), maximumValue_, maximumLabel_);
    std::vector<StatisticsDataPoint> candidates = valued;
    // Today is dropped only when there are at least two valued points. If every valued point lies
    // on today, as on today's hourly chart, no candidate remains and the minimum stays "-".
    if (kind.minimumValueShouldExcludeToday() && valued.size() >= 2) {
        std::erase_if(candidates, [&](const StatisticsDataPoint& point) { return isSameDay(point.date(), now); });
    }
    // Equal ends mean every candidate is equal, and then no minimum is given.
    if (!candidates.empty() && *candidates.front().value() != *candidates.back().value()) {
        describe(candidates.front(), minimumValue_, minimumLabel_);
    }
}

StatisticsData StatisticsData::dateChanged(Date date) const {
    // Shares the kind with this model instead of copying it again.
    return StatisticsData(date, range_, dataType_);
}

StatisticsData StatisticsData::rangeChanged(StatisticsDateRange range) const {
    return StatisticsData(date_, range, dataType_);
}

std::string StatisticsData::subtitle() const {
    const StatisticsValueFormatter format = dataType_->valueFormatter();
    // Inside the current period the subtitle speaks of today; day charts have no baseline, so only
    // longer ranges give the baseline form.
    if (interval_.contains(Date::now())) {
        if (baseline_) {
            return localized("DateTime.Today") + " " + format(todayValue_) + separator +
                   localized("Statistics.Chart.Limit") + " " + format(*baseline_);
        }
        // A today value of 0 reads as no data.
        if (todayValue_ > 0) return localized("DateTime.Today") + separator + format(todayValue_);
        return localized("DateTime.Today.NoData");
    }
    // A past day shows its date and total; longer past ranges show their first and last dates.
    if (range_ == StatisticsDateRange::day) return getDateString(interval_.start()) + separator + format(totalValue_);
    return getDateString(interval_.start()) + " - " + getDateString(interval_.end());
}

std::string StatisticsData::averageLabel() const {
    return localized(range_ == StatisticsDateRange::day ? "Statistics.Hour.Average" : "Statistics.Day.Average");
}

std::string StatisticsData::totalLabel() const {
    switch (range_.value()) {
        case StatisticsDateRange::day:
            return localized("Statistics.Day.Total");
        case StatisticsDateRange::week:
            return localized("Statistics.Week.Total");
        case StatisticsDateRange::month:
            return localized("Statistics.Month.Total");
        case StatisticsDateRange::year:
            return localized("Statistics.Year.Total");
    }
    // Reached only for a value outside the four cases; it falls back to the week text.
    return localized("Statistics.Week.Total");
}

}  // namespace dorvane
