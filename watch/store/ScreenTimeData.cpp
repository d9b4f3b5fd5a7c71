/*
 * Converts a day of figures between two forms: the dictionary form used on the link and in the
 * preferences, and the keyed-coder form. Both forms use the same key for each field. Both writers
 * leave out absent figures. fromRawValue reads through the watch's type rule and drops a figure of
 * the wrong type, while decode relies on the decoder's typed reads. empty is the all-absent day at
 * the Unix epoch.
 */
#include "watch/store/ScreenTimeData.hpp"

#include "watch/store/PropertyValues.hpp"

namespace dorvane {

using namespace watchvalues;

platform::PlistDictionary ScreenTimeData::rawValue() const {
    platform::PlistDictionary raw;
    raw["startOfDay"] = startOfDay;
    // Only present figures are written, so an absent one round-trips as a missing key, not as a
    // zero.
    if (screenTime) raw["screenTime"] = *screenTime;
    // Widened to long long for the platform's integer entry; an int64 value fits unchanged.
    if (pickupTimes) raw["pickupTimes"] = static_cast<long long>(*pickupTimes);
    if (sleepTime) raw["sleepTime"] = *sleepTime;
    if (longestPickup) raw["longestPickup"] = *longestPickup;
    if (checkingEvery) raw["checkingEvery"] = *checkingEvery;
    if (walkingLife) raw["walkingLife"] = *walkingLife;
    if (firstPickupDate) raw["firstPickupDate"] = *firstPickupDate;
    if (lastPickupDate) raw["lastPickupDate"] = *lastPickupDate;
    if (bestBreak) raw["bestBreak"] = *bestBreak;
    if (continuouslyUsage) raw["continuouslyUsage"] = *continuouslyUsage;
    return raw;
}

std::optional<ScreenTimeData> ScreenTimeData::fromRawValue(const platform::PlistDictionary& raw) {
    // An empty dictionary is refused up front; it would fail anyway for lack of a start date.
    if (raw.empty()) return std::nullopt;
    const auto* startEntry = entry(raw, "startOfDay");
    auto start = startEntry ? readDate(*startEntry) : std::nullopt;
    // The start of the day is the only required entry; without a readable date the whole day is
    // refused.
    if (!start) return std::nullopt;
    ScreenTimeData day(*start);
    auto number = [&](const char* key) -> std::optional<double> {
        const auto* e = entry(raw, key);
        return e ? readDouble(*e) : std::nullopt;
    };
    auto date = [&](const char* key) -> std::optional<platform::Date> {
        const auto* e = entry(raw, key);
        return e ? readDate(*e) : std::nullopt;
    };
    day.screenTime = number("screenTime");
    // pickupTimes alone is read as an integer. The other figures go through readDouble, which also
    // takes integers, so 3600 stored as an integer reads as 3600.0.
    if (const auto* e = entry(raw, "pickupTimes")) day.pickupTimes = readInt(*e);
    day.sleepTime = number("sleepTime");
    day.longestPickup = number("longestPickup");
    day.checkingEvery = number("checkingEvery");
    day.walkingLife = number("walkingLife");
    day.firstPickupDate = date("firstPickupDate");
    day.lastPickupDate = date("lastPickupDate");
    day.bestBreak = number("bestBreak");
    day.continuouslyUsage = number("continuouslyUsage");
    return day;
}

void ScreenTimeData::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("startOfDay", startOfDay);
    encoder.encodeIfPresent("screenTime", screenTime);
    encoder.encodeIfPresent("pickupTimes", pickupTimes);
    encoder.encodeIfPresent("sleepTime", sleepTime);
    encoder.encodeIfPresent("longestPickup", longestPickup);
    encoder.encodeIfPresent("checkingEvery", checkingEvery);
    encoder.encodeIfPresent("walkingLife", walkingLife);
    encoder.encodeIfPresent("firstPickupDate", firstPickupDate);
    encoder.encodeIfPresent("lastPickupDate", lastPickupDate);
    encoder.encodeIfPresent("bestBreak", bestBreak);
    encoder.encodeIfPresent("continuouslyUsage", continuouslyUsage);
}

ScreenTimeData ScreenTimeData::decode(const platform::KeyedDecoder& decoder) {
    // startOfDay is read with decode, not decodeIfPresent, so it is the one field this form
    // requires; the others stay absent when missing.
    ScreenTimeData day(decoder.decode<platform::Date>("startOfDay"));
    day.screenTime = decoder.decodeIfPresent<double>("screenTime");
    day.pickupTimes = decoder.decodeIfPresent<std::int64_t>("pickupTimes");
    day.sleepTime = decoder.decodeIfPresent<double>("sleepTime");
    day.longestPickup = decoder.decodeIfPresent<double>("longestPickup");
    day.checkingEvery = decoder.decodeIfPresent<double>("checkingEvery");
    day.walkingLife = decoder.decodeIfPresent<double>("walkingLife");
    day.firstPickupDate = decoder.decodeIfPresent<platform::Date>("firstPickupDate");
    day.lastPickupDate = decoder.decodeIfPresent<platform::Date>("lastPickupDate");
    day.bestBreak = decoder.decodeIfPresent<double>("bestBreak");
    day.continuouslyUsage = decoder.decodeIfPresent<double>("continuouslyUsage");
    return day;
}

// For example, 7200 s of screen time and 1800 s walking give 5400; if either is absent, the result
// is absent.
std::optional<double> ScreenTimeData::indoorLife() const {
    if (!screenTime || !walkingLife) return std::nullopt;
    return *screenTime - *walkingLife;
}

const ScreenTimeData& ScreenTimeData::empty() {
    // A function-local static, built once on first call and then shared by reference.
    static const ScreenTimeData day(platform::Date::fromUnix(0));
    return day;
}

}  // namespace dorvane
