// The user info of the insight notifications the phone shares with the watch.
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

// A dictionary of two reals, each keyed by the day whose screen time it carries.
platform::PlistDictionary WatchDatabase::dailyNotificationUserInfo(double yesterdayScreenTime,
                                                                  double theDayBeforeYesterdayScreenTime) {
    return {{"yesterday", yesterdayScreenTime}, {"theDayBeforeYesterday", theDayBeforeYesterdayScreenTime}};
}

// Each day becomes its dictionary form in the order given, so the array keeps the week's order and
// leaves out absent figures as rawValue does.
platform::PlistDictionary WatchDatabase::weeklyNotificationInfo(const std::vector<ScreenTimeData>& lastWeek,
                                                               double averageScreenTimeDifference) {
    platform::PlistArray days;
    for (const auto& day : lastWeek) days.emplace_back(day.rawValue());
    return {{"lastWeekScreenTimes", days}, {"averageScreenTimeDifference", averageScreenTimeDifference}};
}

}  // namespace dorvane
