#pragma once
// The watch's local copy of what the phone sends (settings and goals, screen time,
// focus tags and sessions) and the queue of sessions finished on the watch that
// the phone has not taken yet, kept in the watch's standard preferences through
// typed accessors. It owns the link to the phone and is the session's delegate
// (see watch/link/PhoneLink.cpp). Main thread only, except the delegate calls,
// which move to the main queue before touching anything. `shared()` lives as long
// as the process.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/watch/WCSession.hpp"
#include "shared/FocusType.hpp"
#include "watch/store/ChangeSubject.hpp"
#include "watch/store/ScreenTimeData.hpp"
#include "watch/store/UserDefaultsProperty.hpp"
#include "watch/store/WatchFocus.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

class WatchDatabase : public platform::WCSessionDelegate {
public:
    // A module of the store: the key of its payload in a phone dictionary, and how it
    // applies that payload (false only for a stale screen-time payload).
    class Module {
    public:
        virtual ~Module() = default;
        virtual std::string moduleKey() const = 0;
        virtual bool saveModuleData(const platform::PlistDictionary& payload) = 0;
        ChangeSubject& moduleDataDidChange() { return moduleDataChangingPublisher; }

    protected:
        ChangeSubject moduleDataChangingPublisher;
    };

    enum class ModuleType { screenTime, focus, settings };

    class SettingsModule : public Module {
    public:
        SettingsModule();
        std::string moduleKey() const override { return "settings"; }
        bool saveModuleData(const platform::PlistDictionary& payload) override;

        UserDefaultsProperty<bool> weekStartsFromMonday;
        UserDefaultsProperty<bool> using24HoursFormat;
        UserDefaultsProperty<double> screenTimeGoal;
        UserDefaultsProperty<bool> dynamicScreenTimeGoal;
        UserDefaultsProperty<std::int64_t> pickupGoal;
        UserDefaultsProperty<bool> dynamicPickupGoal;
        UserDefaultsProperty<double> sleepTimeGoal;
    };

    class ScreenTimeModule : public Module {
    public:
        ScreenTimeModule();
        std::string moduleKey() const override { return "screentime"; }
        bool saveModuleData(const platform::PlistDictionary& payload) override;

        UserDefaultsOptionalProperty<double> dataTimestamp;
        UserDefaultsCustomProperty<ScreenTimeData> screenTimeOfToday;
        UserDefaultsCustomProperty<std::vector<ScreenTimeData>> screenTimeOfWeek;
    };

    class FocusModule : public Module {
    public:
        FocusModule();
        std::string moduleKey() const override { return "focus"; }
        bool saveModuleData(const platform::PlistDictionary& payload) override;

        UserDefaultsCustomProperty<std::vector<WatchFocusTag>> tags;
        UserDefaultsOptionalCustomProperty<WatchFocus> recentFocus;
        UserDefaultsCustomProperty<std::vector<WatchFocus>> weekFocuses;
        UserDefaultsCustomProperty<std::vector<WatchFocus>> focusesWatingForSync;
    };

    static WatchDatabase& shared();

    // The category of the insight notifications the phone shares with the watch, and
    // their user info: whoever posts one fills it as these do (InsightNotificationInfo.cpp).
    static constexpr const char* notificationCategory = "ShareWithWatch";
    static platform::PlistDictionary dailyNotificationUserInfo(double yesterdayScreenTime,
                                                               double theDayBeforeYesterdayScreenTime);
    static platform::PlistDictionary weeklyNotificationInfo(const std::vector<ScreenTimeData>& lastWeek,
                                                            double averageScreenTimeDifference);

    ScreenTimeModule& screenTime() { return screenTime_; }
    FocusModule& focus() { return focus_; }
    SettingsModule& settings() { return settings_; }
    platform::WCSession& session() { return session_; }

    // Getters, each read anew through its module.
    double screenTimeGoal() const { return settings_.screenTimeGoal.wrappedValue(); }
    std::int64_t pickupGoal() const { return settings_.pickupGoal.wrappedValue(); }
    double sleepTimeGoal() const { return settings_.sleepTimeGoal.wrappedValue(); }
    ScreenTimeData screenTimeOfToday() const { return screenTime_.screenTimeOfToday.wrappedValue(); }
    std::vector<ScreenTimeData> screenTimeOfWeek() const { return screenTime_.screenTimeOfWeek.wrappedValue(); }
    std::optional<WatchFocus> recentFocus() const { return focus_.recentFocus.wrappedValue(); }
    std::vector<WatchFocus> weekFocuses() const { return focus_.weekFocuses.wrappedValue(); }
    std::vector<WatchFocusTag> focusTags() const { return focus_.tags.wrappedValue(); }
    std::vector<WatchFocusTag> tagsWithoutDefault() const;
    bool weekStartsFromMonday() const { return settings_.weekStartsFromMonday.wrappedValue(); }
    bool using24HoursFormat() const { return settings_.using24HoursFormat.wrappedValue(); }

    // The link to the phone (watch/link/PhoneLink.cpp).
    void setupSession();
    void sendNeedsRefreshMessage();
    // False when the session could not be written to the queue (the store's file is
    // unusable): then it is at most sent once, never kept for a later attempt.
    bool handleWatchFocus(const WatchFocus& focus);
    void syncWatchFocusesIfExist();
    void syncTag(const std::string& tagID, const FocusType& focusType);
    void syncScreenTimeGoal();
    void syncPickupGoal();
    void syncSleepTimeGoal();
    void applyReceivedData(const platform::PlistDictionary& dictionary);

    // What the link has done, counted on the main thread: for the host and for
    // tests, which wait on these instead of on time.
    struct LinkActivity {
        std::uint64_t activations = 0;
        std::uint64_t messagesSent = 0;
        std::uint64_t refreshRequests = 0;
        std::uint64_t syncReplies = 0;
        std::uint64_t tagReplies = 0;
        std::uint64_t sendErrors = 0;
        std::uint64_t dictionariesApplied = 0;
    };
    LinkActivity linkActivity() const { return activity_; }

    void sessionActivationDidComplete(platform::WCSession& session, platform::WCSessionActivationState state,
                                      const std::optional<std::string>& error) override;
    void sessionDidReceiveMessage(platform::WCSession& session, const platform::PlistDictionary& message,
                                  ReplyHandler replyHandler) override;
    void sessionDidReceiveUserInfo(platform::WCSession& session, const platform::PlistDictionary& userInfo) override;
    void sessionDidReceiveApplicationContext(platform::WCSession& session,
                                             const platform::PlistDictionary& context) override;

private:
    WatchDatabase();
    bool canSend();
    void send(const platform::PlistDictionary& message, std::function<void(const platform::PlistDictionary&)> reply,
              std::function<void(const std::string&)> error);

    ScreenTimeModule screenTime_;
    FocusModule focus_;
    SettingsModule settings_;
    platform::WCSession& session_;
    LinkActivity activity_;
};

}  // namespace dorvane
