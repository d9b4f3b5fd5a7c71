#pragma once
// The insight notifications the phone application shares with the watch, made from
// the phone's store: the daily one (yesterday's screen time against the day
// before's) and the weekly one (last week's days, and how the average daily screen
// time changed from the week before; positive when it went down). Posted to the
// phone's notification centre in the watch's category, whence the system forwards
// them to the watch. Main thread.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/notifications/NotificationRequest.hpp"
#include "platform/watch/WCSession.hpp"

namespace dorvane::host {

// The category the watch shows the insights in.
inline constexpr const char* kWatchInsightCategory = "ShareWithWatch";

// "daily" or "weekly" as of `now`; none for another kind.
std::optional<platform::UNNotificationRequest> makeWatchInsight(const std::string& kind, platform::Date now);

// `watch notify daily|weekly [--size small|large] [--out DIR]`, the phone's part:
// checks the arguments (2 and a message on `err` when they are bad), then posts the
// insight with forwarding to the watch over `session` (activated) and runs the main
// run loop until it has gone; 1 when it could not be posted or forwarded.
int postWatchInsight(platform::WCSession& session, const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace dorvane::host
