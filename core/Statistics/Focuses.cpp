#include "core/Statistics/Focuses.hpp"

#include <algorithm>
#include <exception>
#include <random>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Statistics/StatisticsSupport.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;

namespace {

void sortByStart(std::vector<FocusData>& focuses) {
    std::stable_sort(focuses.begin(), focuses.end(), [](const FocusData& a, const FocusData& b) {
        return a.interval().start() < b.interval().start();
    });
}

std::vector<std::string> focusIds(const std::optional<DateInterval>& interval,
                                  const std::optional<std::string>& tagId) {
    if (tagId) return interval ? Database::getFocusesOf(*tagId, *interval) : Database::getFocusesOf(*tagId);
    return interval ? Database::getFocusesStartingBetween(*interval) : Database::getFocuses();
}

std::int64_t uniform(std::mt19937_64& random, std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

}  // namespace

FocusData::FocusData(const Focus& record)
    : id_(record.id),
      tagId_(record.tagId),
      interval_(record.interval()),
      progress_(record.progress),
      failed_(record.failed()) {}

Focuses::Focuses(std::optional<DateInterval> interval, const std::optional<std::string>& tagId) : interval(interval) {
    std::vector<std::string> ids;
    try {
        ids = focusIds(interval, tagId);
    } catch (const std::exception&) {
        return;  // no list: the query failed
    }
    std::vector<FocusData> found;
    for (const auto& id : ids) {
        try {
            if (auto focus = Database::getFocus(id)) found.emplace_back(*focus);
        } catch (const std::exception&) {
            // A record that cannot be read is left out.
        }
    }
    sortByStart(found);
    focuses = std::move(found);
}

Focuses Focuses::ofDays(Date start, int days, const std::optional<std::string>& tagId) {
    return Focuses(DateIntervals::getDateInterval(start, days), tagId);
}

Focuses Focuses::ofHours(Date start, int hours, const std::optional<std::string>& tagId) {
    return Focuses(DateInterval(start, hours * 3600.0), tagId);
}

Focuses Focuses::getFocusesStartsIn(Date start, Date end, const std::optional<std::vector<FocusData>>& focuses) {
    DateInterval bucket(start, end);
    if (!focuses) return Focuses(Made{}, bucket, std::nullopt);
    std::vector<FocusData> kept;
    for (const auto& focus : *focuses) {
        Date begins = focus.interval().start();
        // Half-open: [start, end), so a session starting on the hour lands in exactly one bucket.
        if (begins < start || !(begins < end)) continue;
        auto overlap = statistics::intersection(focus.interval(), bucket);
        if (overlap && overlap->duration() > 0) kept.push_back(focus);
    }
    sortByStart(kept);
    return Focuses(Made{}, bucket, std::move(kept));
}

Focuses Focuses::generateFocusesDemo(Date start, Date end) {
    // Seeded from the system's random source: another sample at each launch.
    std::mt19937_64 random(std::random_device{}());
    return generateFocusesDemo(start, end, random);
}

Focuses Focuses::generateFocusesDemo(Date start, Date end, std::mt19937_64& random) {
    std::vector<std::string> tags;
    try {
        tags = Database::getTags(false, false);
    } catch (const std::exception&) {
        tags.clear();
    }
    std::vector<FocusData> made;
    Date cursor = start;
    while (cursor < end) {
        int clockHour = hour(cursor);
        if (clockHour < 7 || clockHour >= 23) {
            cursor = cursor + static_cast<double>(uniform(random, 36000, 86400));
            continue;
        }
        Date begins = cursor + static_cast<double>(uniform(random, 300, 7200));
        double duration = static_cast<double>(uniform(random, 1500, 7200));
        std::optional<std::string> tag;
        if (!tags.empty())
            tag = tags[static_cast<std::size_t>(uniform(random, 0, static_cast<std::int64_t>(tags.size()) - 1))];
        made.emplace_back(std::nullopt, tag, DateInterval(begins, duration), duration, false);
        cursor = begins + duration;
    }
    return Focuses(Made{}, DateInterval(start, end), std::move(made));
}

std::optional<double> Focuses::totalTime() const {
    if (!focuses || focuses->empty()) return std::nullopt;
    double total = 0;
    for (const auto& focus : *focuses) total += focus.progress();
    return total;
}

std::optional<std::int64_t> Focuses::failedTimes() const {
    if (!focuses || focuses->empty()) return std::nullopt;
    return std::count_if(focuses->begin(), focuses->end(), [](const FocusData& focus) { return focus.failed(); });
}

namespace {

// The sample is made once per process, up to the time of its first use (again
// after a process reset).
Date demoReferenceDate() {
    static auto* now = new platform::PerProcess<Date>([] { return Date::now(); });
    return now->get();
}

}  // namespace

const Focuses& FocusesDemo::aYear() {
    static auto* year = new platform::PerProcess<Focuses>(
        [] { return Focuses::generateFocusesDemo(startOfYear(demoReferenceDate()), demoReferenceDate()); });
    return year->get();
}

const Focuses& FocusesDemo::aMonth() {
    static auto* month = new platform::PerProcess<Focuses>([] {
        return Focuses::getFocusesStartsIn(startOfMonth(demoReferenceDate()), demoReferenceDate(), aYear().focuses);
    });
    return month->get();
}

const Focuses& FocusesDemo::aWeek() {
    static auto* week = new platform::PerProcess<Focuses>([] {
        return Focuses::getFocusesStartsIn(startOfWeek(demoReferenceDate()), demoReferenceDate(), aYear().focuses);
    });
    return week->get();
}

const Focuses& FocusesDemo::aDay() {
    static auto* day = new platform::PerProcess<Focuses>([] {
        return Focuses::getFocusesStartsIn(startOfDay(demoReferenceDate()), demoReferenceDate(), aYear().focuses);
    });
    return day->get();
}

}  // namespace dorvane
