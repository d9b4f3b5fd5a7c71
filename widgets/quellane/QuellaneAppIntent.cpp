#include "widgets/quellane/QuellaneAppIntent.hpp"

#include "schedules/ScheduleCenter.hpp"
#include "schedules/ScheduleSystem.hpp"

namespace dorvane {

platform::IntentResult QuellaneAppIntent::perform() {
    auto& center = ScheduleCenter::shared();
    center.loadSchedules();
    const bool startBreak = *start;
    if (startBreak && !center.isBreaking()) {
        const double remain = center.remainBreakDuration();
        if (remain > 0) {
            const double recent = center.recentBreakDuration();
            center.startBreak(remain < recent ? remain : recent, false);
        }
    } else {
        center.stopBreak();
    }
    WidgetCenter::refreshQuellaneWidget();
    return platform::IntentResult::result();
}

}  // namespace dorvane
