/*
 * Serialises screen-time records through the platform keyed coders. A day always writes its start,
 * and writes each optional figure only when it is present. Decoding reads the figures back in
 * constructor order, so an absent key returns as an empty figure, never as zero. A run of days is
 * stored as one list under a single key.
 */
#include "shared/ScreenTimeToday.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;

void ScreenTimeToday::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("startOfDay", startOfDay);
    // Each key name here must match the one decode reads, or the figure silently comes back empty.
    encoder.encodeIfPresent("screenTime", screenTime);
    encoder.encodeIfPresent("pickupTimes", pickupTimes);
    encoder.encodeIfPresent("longestPickup", longestPickup);
    encoder.encodeIfPresent("checkingEvery", checkingEvery);
    encoder.encodeIfPresent("walkingLife", walkingLife);
    encoder.encodeIfPresent("firstPickupDate", firstPickupDate);
    encoder.encodeIfPresent("lastPickupDate", lastPickupDate);
    encoder.encodeIfPresent("sleepTime", sleepTime);
    encoder.encodeIfPresent("bestBreak", bestBreak);
    encoder.encodeIfPresent("continuouslyUsage", continuouslyUsage);
}

// startOfDay is read with decode rather than decodeIfPresent, which makes it the one required key
// of a day.
ScreenTimeToday ScreenTimeToday::decode(const platform::KeyedDecoder& decoder) {
    return ScreenTimeToday(
        decoder.decode<Date>("startOfDay"),
        decoder.decodeIfPresent<double>("screenTime"),
        decoder.decodeIfPresent<std::int64_t>("pickupTimes"),
        decoder.decodeIfPresent<double>("longestPickup"),
        decoder.decodeIfPresent<double>("checkingEvery"),
        decoder.decodeIfPresent<double>("walkingLife"),
        decoder.decodeIfPresent<Date>("firstPickupDate"),
        decoder.decodeIfPresent<Date>("lastPickupDate"),
        decoder.decodeIfPresent<double>("sleepTime"),
        decoder.decodeIfPresent<DateInterval>("bestBreak"),
        decoder.decodeIfPresent<DateInterval>("continuouslyUsage"));
}

void ScreenTimeOfDays::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("screenTimeOfDays", screenTimeOfDays_);
}

ScreenTimeOfDays ScreenTimeOfDays::decode(const platform::KeyedDecoder& decoder) {
    return ScreenTimeOfDays(decoder.decode<std::vector<ScreenTimeToday>>("screenTimeOfDays"));
}

}  // namespace dorvane
