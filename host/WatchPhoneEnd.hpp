#pragma once
// The phone application's end of the watch link: answers a refresh request with
// the "settings", "screentime" and "focus" payloads made from the phone's
// settings, store and statistics; stores each finished watch session once, by
// id, before it replies; applies a tag's chosen mode and the edited goals. What no
// watch can have sent (see refusalOf) is logged and refused; the link goes on.
// Delegate calls arrive on the session's queue and are handled on the main queue.
#include <atomic>
#include <optional>
#include <ostream>
#include <string>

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
    // Sends to the watch that failed (main thread).
    int sendFailures() const { return sendFailures_; }

    // Why a session dictionary could not have come from a watch at `now` (its id not a
    // UUID, an unknown tag, dates out of order or far from now, progress or goal
    // outside a day, ...), or none when it is to be stored.
    static std::optional<std::string> refusalOf(const platform::PropertyList& session, platform::Date now);

private:
    void handle(const platform::PlistDictionary& message, const ReplyHandler& reply);
    void handleMessage(const platform::PlistDictionary& message, const ReplyHandler& reply);
    void storeSessions(const platform::PlistArray& sessions, const std::string& syncID);

    platform::WCSession& session_;
    std::ostream& out_;
    std::atomic<bool> activationDone_{false};
    std::atomic<bool> activated_{false};
    int sendFailures_ = 0;
};

}  // namespace dorvane::host
