#pragma once
// The local notifications of a running focus session (a pomodoro session or break
// reached its length, a countdown its goal), and the delegate of the application's
// notification centre that shows every notification also while the application is
// in front. One process-wide instance, created on first use, never released.
// Posting runs on the main thread; the delegate callback may run on any thread.
#include <string>

#include "platform/notifications/UserNotificationCenter.hpp"

namespace dorvane {

class WatchNotificationCenter final : public platform::UNUserNotificationCenterDelegate {
public:
    // One kind of focus notification with the figures its texts need (seconds).
    struct FocusNotification {
        enum class Kind { breakFinished, pomodoroSessionFinished, countdownFinished };
        Kind kind;
        double goal = 0;           // pomodoroSessionFinished, countdownFinished
        double breakDuration = 0;  // breakFinished (its length), pomodoroSessionFinished (the coming break)
        bool automatic = false;    // pomodoroSessionFinished

        static FocusNotification breakFinished(double breakDuration) {
            return {Kind::breakFinished, 0, breakDuration, false};
        }
        static FocusNotification pomodoroSessionFinished(double goal, double breakDuration, bool automatic) {
            return {Kind::pomodoroSessionFinished, goal, breakDuration, automatic};
        }
        static FocusNotification countdownFinished(double goal) { return {Kind::countdownFinished, goal, 0, false}; }
    };

    static WatchNotificationCenter& shared();

    // The suite identifier followed by the kind's suffix: one per kind, so a later
    // notification of a kind replaces the earlier one.
    static std::string identifier(FocusNotification::Kind kind);
    // Title and formatted body only (goal text first, break text second).
    static platform::UNMutableNotificationContent makeContent(const FocusNotification& notification);

    // A request of 0.1 s, not repeating, under the kind's identifier; its result is
    // not looked at (a refused request is dropped by the centre).
    void post(const FocusNotification& notification);

    platform::UNUserNotificationCenter& center() { return center_; }

    // Badge, sound, list and banner for every notification shown in front.
    void userNotificationCenterWillPresent(
        platform::UNUserNotificationCenter& center, const platform::UNNotification& notification,
        std::function<void(platform::UNNotificationPresentationOptions)> handler) override;

private:
    WatchNotificationCenter();
    platform::UNUserNotificationCenter& center_;
};

}  // namespace dorvane
