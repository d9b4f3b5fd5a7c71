#pragma once
// The reload centre for widget timelines. A process asks for the timelines of a
// kind (or of all kinds) to be reloaded; every request is recorded in one SQLite
// file under the container root ("<root>/System/WidgetKit/reloads.sqlite") so the
// widget host in another process sees which kinds were asked for and when.
// Thread-safe (calls are serialised on one connection per process). A forked
// child opens its own connection; REQUIRES: no other thread is inside a call at fork().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace platform {

// One recorded request. `center` is "widget" or "control"; no kind means all kinds.
struct ReloadRequest {
    std::string center;
    std::optional<std::string> kind;
    Date date;                   // Date::now() of the requesting process
    long processIdentifier = 0;  // pid of the requesting process

    bool operator==(const ReloadRequest&) const = default;
};

class WidgetCenter {
public:
    static WidgetCenter& shared();

    // Fire and forget: a failure to record is reported to SystemLog, never thrown.
    void reloadTimelines(const std::string& kind);
    void reloadAllTimelines();

    // For the widget host, tools and tests. The requests of both centres, oldest
    // first, made at or after `since` when given. An unreadable store is logged
    // and reads as no requests.
    static std::vector<ReloadRequest> reloadRequests(std::optional<Date> since = {});
    // Forgets every recorded request (the host, once it has reloaded). Logs failures.
    static void clearReloadRequests();

private:
    friend class ControlCenter;
    WidgetCenter() = default;
    // Appends one request; logs instead of throwing.
    static void record(std::string_view center, const std::optional<std::string>& kind);
};

}  // namespace platform
