#pragma once
// The watch's notification controller for the insight notifications the phone
// shares with the watch (category "ShareWithWatch"): tells the daily and the weekly
// insight apart by the request's identifier, decodes the user info into what
// NotificationView shows, and draws it. Made by the system's notification
// controller host for each delivered notification of the category. Main thread.
#include <string>

#include "platform/watch/NotificationControllerHost.hpp"
#include "watch/app/NotificationView.hpp"

namespace dorvane {

class NotificationController final : public platform::NotificationController {
public:
    static constexpr const char* className = "NotificationController";

    // The suite identifier followed by ".UserNotification.NotificationType.dailyInsight"
    // (and ".weeklyInsight"): the request identifiers the phone posts the insights under.
    static std::string dailyInsightIdentifier();
    static std::string weeklyInsightIdentifier();
    // The class-level sash colour: the palette's 659EF0 at opacity 0.2.
    static platform::Color sashColor();
    // Registers the class with `host` and shows through it the notification
    // categories that the application's bundle configuration gives it.
    static void registerWith(platform::NotificationControllerHost& host);

    // Each delivery replaces what the previous one decoded.
    void didReceive(const platform::UNNotification& notification) override;
    platform::View body() const override;

    const NotificationView::Content& notificationContent() const { return notificationContent_; }

private:
    NotificationView::Content notificationContent_ = NotificationView::Content::unknown();
};

}  // namespace dorvane
