// The sample records the complication previews show instead of real data.
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "watch/store/ScreenTimeData.hpp"
#include "watch/store/WatchFocus.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

namespace {
platform::Date startOfToday() {
    return platform::Calendar::current().startOfDay(platform::Clock::current().now());
}
}  // namespace

const ScreenTimeData& ScreenTimeData::sampleToday() {
    static const ScreenTimeData day = [] {
        ScreenTimeData sample(startOfToday());
        sample.screenTime = 21600;
        sample.pickupTimes = 45;
        sample.sleepTime = 21600;
        return sample;
    }();
    return day;
}

std::vector<ScreenTimeData> ScreenTimeData::sampleWeek() {
    struct Figures {
        double seconds;
        std::int64_t pickups;
    };
    static constexpr Figures figures[7] = {{21600, 45}, {14400, 30}, {36000, 75}, {28800, 60},
                                           {21600, 45}, {14400, 30}, {18000, 38}};
    const platform::Date today = startOfToday();
    const int weekday = platform::Calendar::current().component(platform::Calendar::Component::weekday, today);
    std::vector<ScreenTimeData> week;
    for (int k = 1; k <= 7; ++k) {
        // Plain seconds, not calendar days: the week runs Sunday to Saturday.
        ScreenTimeData day(platform::Date(today.timeIntervalSinceReferenceDate() + (k - weekday) * 86400.0));
        day.screenTime = figures[k - 1].seconds;
        day.sleepTime = figures[k - 1].seconds;
        day.pickupTimes = figures[k - 1].pickups;
        week.push_back(day);
    }
    return week;
}

const WatchFocus& WatchFocus::sample() {
    static const WatchFocus focus = [] {
        const double start = startOfToday().timeIntervalSinceReferenceDate();
        return WatchFocus(std::nullopt, WatchFocusTag::noTag().tagID, AbstractFocusType::countdown,
                          platform::Date(start + 32400), platform::Date(start + 34200), 1800, 0, std::nullopt);
    }();
    return focus;
}

}  // namespace dorvane
