#pragma once
// The long look of the insight notifications the phone posts about screen time: the
// daily one (yesterday's screen time and how it changed from the day before) and the
// weekly one (last week's days charted and how the daily average changed). What it
// shows is a plain value decoded by the notification controller. Main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"
#include "watch/store/ScreenTimeData.hpp"

namespace dorvane {

// Whole seconds as the insights write them: "45s", "1m", "1h", "2h1m" (no seconds
// once there are minutes; n must be 0 or more).
std::string insightDurationText(std::int64_t seconds);

class NotificationView {
public:
    struct Content {
        enum class Kind { dailyInsight, weeklyInsight, unknown };
        Kind kind = Kind::unknown;
        double yesterday = 0;              // daily, seconds
        double theDayBeforeYesterday = 0;  // daily, seconds
        std::vector<ScreenTimeData> screenTimeDatas;  // weekly: the days that decoded, in order
        double difference = 0;  // weekly: change of the daily average, seconds; positive when it went down

        static Content dailyInsight(double yesterday, double theDayBeforeYesterday) {
            return {Kind::dailyInsight, yesterday, theDayBeforeYesterday, {}, 0};
        }
        static Content weeklyInsight(std::vector<ScreenTimeData> screenTimeDatas, double difference) {
            return {Kind::weeklyInsight, 0, 0, std::move(screenTimeDatas), difference};
        }
        static Content unknown() { return {}; }
        bool operator==(const Content&) const = default;
    };

    // The row that tells how the screen time changed.
    struct DifferenceView {
        bool noChanges = false;
        bool isDecreased = false;
        std::string noChangesText;
        std::string increaseText;
        std::string decreaseText;

        // From a difference in seconds (positive: the screen time went down), rounded
        // to whole seconds, halves away from zero. None when it is not a number or too
        // large to count in whole seconds: there is nothing true to say.
        static std::optional<DifferenceView> make(double difference, bool weekly);

        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    Content content;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

}  // namespace dorvane
