#pragma once
// The record of the focus session running on the watch, for the focus
// complications: its stored tag, its focus mode and the running engine (held
// weakly), and the reload of the focus complications. One process-wide record,
// set when a session starts and cleared by the engine when it ends. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "shared/FocusType.hpp"
#include "watch/complications/ComplicationFocusDataSource.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

class FocusSession;

class ComplicationFocusSession {
public:
    ComplicationFocusSession(WatchFocusTag tag, FocusType focusType, std::weak_ptr<FocusSession> session);

    // The record of the running session; none while nothing runs.
    static std::shared_ptr<ComplicationFocusSession>& current();
    // Makes the record for the stored tag of that id current; with no such tag,
    // `current` keeps what it held.
    static void begin(const std::string& tagID, const FocusType& focusType, std::weak_ptr<FocusSession> session);

    // The snapshot of an entry at `date`: another tag's not-started one, else the
    // running session's of this record's mode.
    ComplicationFocusDataSource dataSource(const std::optional<std::string>& tagID, platform::Date date) const;
    // The running session's snapshot; the not-started one of this record when the
    // session is gone, has ended or runs another kind of timer.
    ComplicationFocusDataSource pomodoroDataSource(platform::Date date) const;
    ComplicationFocusDataSource countdownDataSource(platform::Date date) const;
    ComplicationFocusDataSource addTimeDataSource(platform::Date date) const;

    WatchFocusTag tag;
    FocusType focusType;
    std::weak_ptr<FocusSession> session;
};

// Asks the complication server to reload the timeline of every active focus
// complication ("startFocus" and "startFocusForTag…"), in the server's order.
void reloadFocusComplications();

}  // namespace dorvane
