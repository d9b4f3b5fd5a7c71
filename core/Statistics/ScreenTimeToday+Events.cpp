/*
 * Copies each figure of a day-figures source into a widget record, passing them in the order the
 * record's constructor takes them.
 */
#include "core/Statistics/ScreenTimeToday+Events.hpp"

namespace dorvane {

ScreenTimeToday screenTimeToday(const ItemLikeEventsOfDay& events) {
    return ScreenTimeToday(events.startOfDay(), events.screenTime(), events.pickupTimes(), events.longestPickup(),
                           events.checkingEvery(), events.walkingLife(), events.firstPickupDate(),
                           events.lastPickupDate(), events.sleepTime(), events.bestBreak(), events.continuouslyUsage());
}

}  // namespace dorvane
