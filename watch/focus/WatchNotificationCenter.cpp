#include "watch/focus/WatchNotificationCenter.hpp"

#include "platform/foundation/StringFormat.hpp"
#include "shared/SuiteIdentifier.hpp"
#include "watch/app/TextHelpers.hpp"
#include "watch/app/WatchStrings.hpp"

namespace dorvane {

using Kind = WatchNotificationCenter::FocusNotification::Kind;

WatchNotificationCenter::WatchNotificationCenter() : center_(platform::UNUserNotificationCenter::current()) {}

WatchNotificationCenter& WatchNotificationCenter::shared() {
    static auto* instance = new WatchNotificationCenter();
    return *instance;
}

std::string WatchNotificationCenter::identifier(Kind kind) {
    switch (kind) {
        case Kind::breakFinished:
            return SuiteIdentifier::value() + ".WatchNotification.focusBreakFinished";
        case Kind::pomodoroSessionFinished:
            return SuiteIdentifier::value() + ".WatchNotification.focusPomodoroSessionFinished";
        case Kind::countdownFinished:
            break;
    }
    return SuiteIdentifier::value() + ".WatchNotification.focusCountdownFinished";
}

platform::UNMutableNotificationContent WatchNotificationCenter::makeContent(const FocusNotification& notification) {
    std::string titleKey, bodyKey;
    std::vector<platform::FormatArgument> arguments;
    switch (notification.kind) {
        case Kind::breakFinished:
            titleKey = "Notification.Focus.BreakFinished.Title";
            bodyKey = "Notification.Focus.BreakFinished.Body";
            arguments = {compactDurationText(notification.breakDuration)};
            break;
        case Kind::pomodoroSessionFinished:
            titleKey = "Notification.Focus.PomoFocusFinished.Title";
            bodyKey = notification.automatic ? "Notification.Focus.PomoFocusFinished.Body"
                                             : "Notification.Focus.PomoFocusFinished.Body.Manually";
            arguments = {compactDurationText(notification.goal), compactDurationText(notification.breakDuration)};
            break;
        case Kind::countdownFinished:
            titleKey = "Notification.Focus.FocusFinished.Title";
            bodyKey = "Notification.Focus.FocusFinished.Body";
            arguments = {compactDurationText(notification.goal)};
            break;
    }
    platform::UNMutableNotificationContent content;
    content.title = watchLocalized(titleKey);
    content.body = platform::formatChecked(watchLocalized(bodyKey), arguments);
    return content;
}

void WatchNotificationCenter::post(const FocusNotification& notification) {
    platform::UNNotificationRequest request{identifier(notification.kind), makeContent(notification),
                                            platform::UNTimeIntervalNotificationTrigger(0.1, false)};
    center_.add(request, nullptr);
}

void WatchNotificationCenter::userNotificationCenterWillPresent(
    platform::UNUserNotificationCenter&, const platform::UNNotification&,
    std::function<void(platform::UNNotificationPresentationOptions)> handler) {
    using Options = platform::UNNotificationPresentationOptions;
    if (handler) handler(Options{Options::badge | Options::sound | Options::list | Options::banner});
}

}  // namespace dorvane
