#pragma once
// The phone application's end of the watch link: answers a refresh request with
// the "settings", "screentime" and "focus" payloads made from the phone's
// settings, store and statistics; stores each finished watch session once, by
// id, before it replies; applies a tag's chosen mode and the edited goals.
// Delegate calls arrive on the session's queue and are handled on the main queue.
#include <atomic>
#include <ostream>

#include "platform/foundation/PropertyList.hpp"
#include "platform/watch/WCSession.hpp"

namespace dorvane::host {

// The figures of the day that holds `day` (from the phone's store, every device) as
// the watch reads a day of screen time ("startOfDay", "screenTime", ...).
platform::PlistDictionary watchDayDictionary(platform::Date day);

class WatchPhoneEnd : public platform::WCSessionDelegate {
public:
    WatchPhoneEnd(platform::WCSession& session, std::ostream& out) : session_(session), out_(out) {}

    // The dictionary the phone sends the watch now.
    platform::PlistDictionary watchData();

    void sessionActivationDidComplete(platform::WCSession&, platform::WCSessionActivationState state,
                                      const std::optional<std::string>& error) override;
    void sessionDidReceiveMessage(platform::WCSession&, const platform::PlistDictionary& message,
                                  ReplyHandler reply) override;

    bool activationDone() const { return activationDone_; }
    bool activated() const { return activated_; }

private:
    void handle(const platform::PlistDictionary& message, const ReplyHandler& reply);
    void storeSessions(const platform::PlistArray& sessions, const std::string& syncID);

    platform::WCSession& session_;
    std::ostream& out_;
    std::atomic<bool> activationDone_{false};
    std::atomic<bool> activated_{false};
};

}  // namespace dorvane::host
