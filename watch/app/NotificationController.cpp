#include "watch/app/NotificationController.hpp"

#include "shared/SuiteIdentifier.hpp"
#include "watch/app/ExtensionDelegate.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/store/PropertyValues.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace {

using platform::PlistDictionary;
using platform::PropertyList;

using watchvalues::entry;

// A number, integer or real; a Boolean or anything else is not one.
std::optional<double> number(const PropertyList* value) {
    if (!value) return std::nullopt;
    if (auto real = value->realValue()) return real;
    if (auto integer = value->integerValue()) return static_cast<double>(*integer);
    return std::nullopt;
}

NotificationView::Content decode(const platform::UNNotification& notification) {
    const std::string& identifier = notification.request.identifier;
    const PlistDictionary& userInfo = notification.request.content.userInfo;
    if (identifier == NotificationController::dailyInsightIdentifier()) {
        auto yesterday = number(entry(userInfo, "yesterday"));
        auto before = number(entry(userInfo, "theDayBeforeYesterday"));
        if (!yesterday || !before) return NotificationView::Content::unknown();
        return NotificationView::Content::dailyInsight(*yesterday, *before);
    }
    if (identifier == NotificationController::weeklyInsightIdentifier()) {
        const PropertyList* days = entry(userInfo, "lastWeekScreenTimes");
        auto difference = number(entry(userInfo, "averageScreenTimeDifference"));
        if (!days || !days->arrayValue() || !difference) return NotificationView::Content::unknown();
        std::vector<ScreenTimeData> decoded;
        for (const auto& day : *days->arrayValue()) {
            // An array with anything but dictionaries is not the list of days.
            const PlistDictionary* raw = day.dictionaryValue();
            if (!raw) return NotificationView::Content::unknown();
            if (auto data = ScreenTimeData::fromRawValue(*raw)) decoded.push_back(*data);
        }
        return NotificationView::Content::weeklyInsight(std::move(decoded), *difference);
    }
    return NotificationView::Content::unknown();
}

}  // namespace

std::string NotificationController::dailyInsightIdentifier() {
    return SuiteIdentifier::value() + ".UserNotification.NotificationType.dailyInsight";
}

std::string NotificationController::weeklyInsightIdentifier() {
    return SuiteIdentifier::value() + ".UserNotification.NotificationType.weeklyInsight";
}

platform::Color NotificationController::sashColor() {
    return UIColor::hex659EF0().withAlpha(0.2);
}

void NotificationController::registerWith(platform::NotificationControllerHost& host) {
    host.registerClass(className, {[] { return std::make_unique<NotificationController>(); }, sashColor()});
    for (const auto& [category, name] : watchExtensionConfiguration().notificationControllerClasses)
        if (name == className) host.setCategoryClass(category, name);
}

void NotificationController::didReceive(const platform::UNNotification& notification) {
    notificationContent_ = decode(notification);
}

platform::View NotificationController::body() const {
    return NotificationView{notificationContent_}.view();
}

}  // namespace dorvane
