#pragma once
// A focus tag as the phone sends it to the watch, with its focus mode kept as the
// mode's JSON bytes. Its dictionary form is what the link carries and the store
// keeps. Plain value; `noTag` is made once, thread-safely, on first use.
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

class WatchFocusTag {
public:
    std::string tagID;
    std::string title;
    std::optional<std::string> emoji;
    bool isDefault = false;
    std::optional<platform::Data> focusTypeData;
    std::optional<double> todayFocusTime;
    std::optional<double> totalFocusTime;

    WatchFocusTag(std::string tagID, std::string title, std::optional<std::string> emoji, bool isDefault,
                  const FocusType& focusType, std::optional<double> todayFocusTime,
                  std::optional<double> totalFocusTime);

    // The dictionary form: required "tagID" and "title"; optionals written only when present.
    platform::PlistDictionary rawValue() const;
    // No tag for an empty dictionary or one missing "tagID" or "title" as strings.
    static std::optional<WatchFocusTag> fromRawValue(const platform::PlistDictionary& raw);

    // The decoded mode; FocusType::defaultType() (its value now) when the data is
    // absent or does not decode.
    FocusType focusType() const;
    void setFocusType(const FocusType& focusType);
    // The goal of a pomodoro or countdown; none for add-time.
    std::optional<double> focusGoal() const;

    // The tag used when none is chosen: id "default", marked default.
    static const WatchFocusTag& noTag();

    bool operator==(const WatchFocusTag&) const = default;

private:
    WatchFocusTag() = default;
};

}  // namespace dorvane
