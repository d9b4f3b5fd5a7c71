#pragma once
// One focus session finished on the watch (or sent by the phone), in the
// dictionary form the link carries and the store keeps. Plain value; `sample` is
// made once, thread-safely, on first use.
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

class WatchFocus {
public:
    std::optional<std::string> id;
    std::string tagID;
    std::optional<std::string> focusTypeString;
    std::optional<platform::Date> start;
    std::optional<platform::Date> end;
    double progress = 0;
    double goal = 0;
    std::optional<std::string> deviceName;

    // No id: a new UUID text.
    WatchFocus(std::optional<std::string> id, std::string tagID, std::optional<AbstractFocusType> focusType,
               std::optional<platform::Date> start, std::optional<platform::Date> end, double progress, double goal,
               std::optional<std::string> deviceName);

    platform::PlistDictionary rawValue() const;
    // No session for an empty dictionary or one missing "id" or "tagID" as strings.
    static std::optional<WatchFocus> fromRawValue(const platform::PlistDictionary& raw);

    // The mode its string names; none when absent or naming no mode.
    std::optional<AbstractFocusType> focusType() const;
    void setFocusType(std::optional<AbstractFocusType> focusType);
    bool failed() const { return progress < goal; }
    // end − start when both are present, else 0.
    double duration() const;
    // "<start><seperator><end>" in "H:mm" or "h:mma"; none without both dates.
    std::optional<std::string> timePeriodString(const std::string& seperator, bool using24HoursFormat) const;

    // A sample session for previews: countdown 09:00–09:30 of the day of first use.
    static const WatchFocus& sample();

    bool operator==(const WatchFocus&) const = default;

private:
    WatchFocus() = default;
};

}  // namespace dorvane
