#include "watch/store/WatchFocus.hpp"

#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/UUID.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

using namespace watchvalues;

WatchFocus::WatchFocus(std::optional<std::string> id, std::string tagID, std::optional<AbstractFocusType> focusType,
                       std::optional<platform::Date> start, std::optional<platform::Date> end, double progress,
                       double goal, std::optional<std::string> deviceName)
    : id(id ? std::move(id) : std::optional<std::string>(platform::UUID::make().uuidString())),
      tagID(std::move(tagID)),
      start(start),
      end(end),
      progress(progress),
      goal(goal),
      deviceName(std::move(deviceName)) {
    setFocusType(focusType);
}

platform::PlistDictionary WatchFocus::rawValue() const {
    platform::PlistDictionary raw;
    if (id) raw["id"] = *id;
    raw["tagID"] = tagID;
    if (focusTypeString) raw["focusType"] = *focusTypeString;
    if (start) raw["start"] = *start;
    if (end) raw["end"] = *end;
    raw["progress"] = progress;
    raw["goal"] = goal;
    if (deviceName) raw["deviceName"] = *deviceName;
    return raw;
}

std::optional<WatchFocus> WatchFocus::fromRawValue(const platform::PlistDictionary& raw) {
    if (raw.empty()) return std::nullopt;
    const auto* idEntry = entry(raw, "id");
    auto id = idEntry ? readString(*idEntry) : std::nullopt;
    if (!id) return std::nullopt;
    const auto* tagEntry = entry(raw, "tagID");
    auto tagID = tagEntry ? readString(*tagEntry) : std::nullopt;
    if (!tagID) return std::nullopt;

    WatchFocus focus;
    focus.id = std::move(id);
    focus.tagID = std::move(*tagID);
    if (const auto* e = entry(raw, "focusType")) focus.focusTypeString = readString(*e);
    if (const auto* e = entry(raw, "start")) focus.start = readDate(*e);
    if (const auto* e = entry(raw, "end")) focus.end = readDate(*e);
    if (const auto* e = entry(raw, "progress")) focus.progress = readDouble(*e).value_or(0);
    if (const auto* e = entry(raw, "goal")) focus.goal = readDouble(*e).value_or(0);
    if (const auto* e = entry(raw, "deviceName")) focus.deviceName = readString(*e);
    return focus;
}

std::optional<AbstractFocusType> WatchFocus::focusType() const {
    if (!focusTypeString) return std::nullopt;
    return AbstractFocusType::fromRawValue(*focusTypeString);
}

void WatchFocus::setFocusType(std::optional<AbstractFocusType> focusType) {
    if (focusType)
        focusTypeString = focusType->rawValue();
    else
        focusTypeString.reset();
}

double WatchFocus::duration() const {
    if (!start || !end) return 0;
    return end->timeIntervalSince(*start);
}

std::optional<std::string> WatchFocus::timePeriodString(const std::string& seperator, bool using24HoursFormat) const {
    if (!start || !end) return std::nullopt;
    platform::DateFormatter formatter;
    formatter.setDateFormat(using24HoursFormat ? "H:mm" : "h:mma");
    return formatter.string(*start) + seperator + formatter.string(*end);
}

}  // namespace dorvane
