#include "host/WatchInsight.hpp"

#include <cmath>

#include "core/Extensions/DateHelpers.hpp"
#include "host/WatchPhoneEnd.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/notifications/UserNotificationCenter.hpp"
#include "platform/watch/NotificationForwarding.hpp"
#include "shared/SuiteIdentifier.hpp"

namespace dorvane::host {

using platform::Date;
using platform::PlistArray;
using platform::PlistDictionary;

namespace {

constexpr double kDay = 86400;

// The start of the day `days` calendar days from the one holding `date`.
Date dayFrom(Date date, int days) {
    auto calendar = platform::Calendar::current();
    Date start = calendar.startOfDay(date);
    return calendar.dateByAdding(platform::Calendar::Component::day, days, start).value_or(start + days * kDay);
}

std::optional<double> screenTime(const PlistDictionary& day) {
    auto found = day.find("screenTime");
    if (found == day.end()) return std::nullopt;
    return found->second.realValue();
}

// The seven days from `start`.
PlistArray weekFrom(Date start) {
    PlistArray days;
    for (int k = 0; k < 7; ++k) days.emplace_back(watchDayDictionary(dayFrom(start, k)));
    return days;
}

// The mean screen time of the days that have one; 0 for none.
double averageScreenTime(const PlistArray& days) {
    double total = 0;
    int counted = 0;
    for (const auto& day : days) {
        if (auto value = screenTime(*day.dictionaryValue())) {
            total += *value;
            ++counted;
        }
    }
    return counted ? total / counted : 0;
}

// "2h1m", "30m", "45s" for whole seconds.
std::string duration(double seconds) {
    const long long n = std::llround(std::fabs(seconds));
    if (n < 60) return std::to_string(n) + "s";
    std::string text = n >= 3600 ? std::to_string(n / 3600) + "h" : "";
    if (n % 3600 >= 60) text += std::to_string(n % 3600 / 60) + "m";
    return text;
}

std::string change(double went, const char* than) {
    if (std::llround(went) == 0) return std::string("no change from ") + than;
    return duration(went) + (went > 0 ? " less than " : " more than ") + than;
}

bool goodArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2 || (arguments[1] != "daily" && arguments[1] != "weekly")) return false;
    for (std::size_t i = 2; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) return false;
        const bool size = arguments[i] == "--size" && (arguments[i + 1] == "small" || arguments[i + 1] == "large");
        const bool out = arguments[i] == "--out" && !arguments[i + 1].empty();
        if (!size && !out) return false;
    }
    return true;
}

}  // namespace

std::optional<platform::UNNotificationRequest> makeWatchInsight(const std::string& kind, Date now) {
    platform::UNNotificationRequest request;
    platform::UNNotificationContent& content = request.content;
    content.categoryIdentifier = kWatchInsightCategory;
    content.sound = "default";
    if (kind == "daily") {
        const double yesterday = screenTime(watchDayDictionary(dayFrom(now, -1))).value_or(0);
        const double before = screenTime(watchDayDictionary(dayFrom(now, -2))).value_or(0);
        request.identifier = SuiteIdentifier::value() + ".UserNotification.NotificationType.dailyInsight";
        content.title = "Daily Insight";
        content.body = "Yesterday's screen time: " + duration(yesterday) + ", " + change(before - yesterday, "the day before");
        content.userInfo = {{"yesterday", yesterday}, {"theDayBeforeYesterday", before}};
        return request;
    }
    if (kind == "weekly") {
        const Date thisWeek = startOfWeek(now);
        const PlistArray lastWeek = weekFrom(dayFrom(thisWeek, -7));
        const double difference = averageScreenTime(weekFrom(dayFrom(thisWeek, -14))) - averageScreenTime(lastWeek);
        request.identifier = SuiteIdentifier::value() + ".UserNotification.NotificationType.weeklyInsight";
        content.title = "Weekly Insight";
        content.body = "Average daily screen time last week: " + duration(averageScreenTime(lastWeek)) + ", " +
                       change(difference, "the week before");
        content.userInfo = {{"lastWeekScreenTimes", lastWeek}, {"averageScreenTimeDifference", difference}};
        return request;
    }
    return std::nullopt;
}

int postWatchInsight(platform::WCSession& session, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    if (!goodArguments(arguments)) {
        err << "dorvane watch: notify needs daily or weekly, then --size small|large and --out DIR at most\n";
        return 2;
    }
    auto request = makeWatchInsight(arguments[1], Date::now());
    auto& center = platform::UNUserNotificationCenter::current();
    std::optional<bool> forwarded;
    const auto forwarding = platform::NotificationForwarding::forwardToWatch(
        session, center, {kWatchInsightCategory}, [&](const platform::UNNotification& notification, bool went) {
            if (notification.request.identifier == request->identifier) forwarded = went;
        });
    std::optional<std::string> refused;
    center.add(*request, [&](const std::optional<std::string>& error) { refused = error.value_or(""); });
    platform::RunLoop::main().runUntil([&] { return forwarded || (refused && !refused->empty()); }, 20);
    center.removeDeliveryObserver(forwarding);
    if (!forwarded || !*forwarded) {
        err << "dorvane watch: the insight could not be posted to the watch"
            << (refused && !refused->empty() ? ": " + *refused : std::string()) << "\n";
        return 1;
    }
    out << "phone: posted " << platform::printable(request->identifier) << " in \"" << kWatchInsightCategory
        << "\": " << platform::printable(request->content.title) << ": " << platform::printable(request->content.body)
        << std::endl;
    return 0;
}

}  // namespace dorvane::host
