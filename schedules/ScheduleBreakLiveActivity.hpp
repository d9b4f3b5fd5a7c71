#pragma once
// How the phone application shows and ends the Live Activity of a break; the
// schedule centre calls it from the thread that starts, resumes or stops a break.
#include "platform/foundation/Date.hpp"

namespace dorvane {

class ScheduleBreakLiveActivity {
public:
    virtual ~ScheduleBreakLiveActivity() = default;
    // Shows or updates the break's activity; durations in seconds.
    virtual void startActivity(platform::Date startDate, double duration, double remainBreakDuration) = 0;
    virtual void endActivity() = 0;
};

}  // namespace dorvane
