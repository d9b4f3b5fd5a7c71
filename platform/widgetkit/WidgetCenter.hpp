#pragma once
// The widget centre: reloads of widget timelines, and the widgets the user has
// placed. Every reload request and the placed widgets live in one SQLite file under
// the container root ("<root>/System/WidgetKit/reloads.sqlite"), so the widget host
// in another process sees which kinds were asked for and when, and an application
// sees what the host placed. Thread-safe (calls are serialised on one connection
// per process). A forked child opens its own connection; REQUIRES: no other thread
// is inside a call at fork().
#include <functional>
#include <memory>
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

// One placed widget.
struct WidgetInfo {
    std::string kind;    // the widget's kind, e.g. "FocusSummaryExtraLargeWidget"
    std::string family;  // e.g. "systemExtraLarge"
    // The class name of the configuration intent, e.g.
    // "FocusSummaryExtraLargeConfigurationIntent"; empty for a static configuration.
    std::string configurationKind;

    bool operator==(const WidgetInfo&) const = default;
};

class DispatchQueue;

class WidgetCenter {
public:
    static WidgetCenter& shared();

    // Fire and forget: a failure to record is reported to SystemLog, never thrown.
    void reloadTimelines(const std::string& kind);
    void reloadAllTimelines();

    // The placed widgets in the order the host placed them, or an error (and no
    // widgets) when the system cannot tell; both as of the call. The completion runs
    // later, on a thread of the centre's own serial queue, never on the caller's:
    // answers come one at a time in the order asked, so a later request's answer
    // also means every earlier completion has returned.
    void getCurrentConfigurations(
        std::function<void(std::optional<std::vector<WidgetInfo>> widgets, std::optional<std::string> error)>
            completion);

    // For the widget host and tests: replaces the placed widgets (kept for every
    // process of the container root). Logs failures.
    static void setPlacedWidgets(const std::vector<WidgetInfo>& widgets);
    // For tests: while a message is set, getCurrentConfigurations() answers with it
    // as the error instead of the widgets; none ends the failure. Kept like the
    // placed widgets. Logs failures.
    static void setCurrentConfigurationsFailure(std::optional<std::string> message);

    // For the widget host, tools and tests. The requests of both centres, oldest
    // first, made at or after `since` when given. An unreadable store is logged
    // and reads as no requests.
    static std::vector<ReloadRequest> reloadRequests(std::optional<Date> since = {});
    // Forgets every recorded request (the host, once it has reloaded). Logs failures.
    static void clearReloadRequests();

private:
    friend class ControlCenter;
    WidgetCenter();
    std::shared_ptr<DispatchQueue> answers_;  // where configuration requests are answered
    // Appends one request; logs instead of throwing.
    static void record(std::string_view center, const std::optional<std::string>& kind);
};

}  // namespace platform
