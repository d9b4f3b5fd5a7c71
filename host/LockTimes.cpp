#include "host/LockTimes.hpp"

#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/WidgetDatabase.hpp"
#include "shared/WidgetKind.hpp"

namespace dorvane::host {

void recordUnlock(platform::Date date) {
    WidgetDatabase::setLastestUnlockTime(date);
    WidgetDatabase::setLastestLockTime(std::nullopt);
    platform::WidgetCenter::shared().reloadTimelines(WidgetKind::lockForKind);
}

void recordLock(platform::Date date) {
    WidgetDatabase::setLastestLockTime(date);
    platform::WidgetCenter::shared().reloadTimelines(WidgetKind::lockForKind);
}

}  // namespace dorvane::host
