#include "watch/store/WatchFocusTag.hpp"

#include "platform/foundation/KeyedCoding.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

using namespace watchvalues;

namespace {

std::optional<platform::Data> encodeFocusType(const FocusType& focusType) {
    try {
        return platform::dataFromString(platform::encodeToJSONString(focusType));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<FocusType> decodeFocusType(const std::optional<platform::Data>& data) {
    if (!data) return std::nullopt;
    try {
        return platform::decodeFromJSONString<FocusType>(platform::stringFromData(*data));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

WatchFocusTag::WatchFocusTag(std::string tagID, std::string title, std::optional<std::string> emoji, bool isDefault,
                             const FocusType& focusType, std::optional<double> todayFocusTime,
                             std::optional<double> totalFocusTime)
    : tagID(std::move(tagID)),
      title(std::move(title)),
      emoji(std::move(emoji)),
      isDefault(isDefault),
      focusTypeData(encodeFocusType(focusType)),
      todayFocusTime(todayFocusTime),
      totalFocusTime(totalFocusTime) {}

platform::PlistDictionary WatchFocusTag::rawValue() const {
    platform::PlistDictionary raw;
    raw["tagID"] = tagID;
    raw["title"] = title;
    if (emoji) raw["emoji"] = *emoji;
    raw["isDefault"] = isDefault;
    if (focusTypeData) raw["focusType"] = *focusTypeData;
    if (todayFocusTime) raw["todayFocusTime"] = *todayFocusTime;
    if (totalFocusTime) raw["totalFocusTime"] = *totalFocusTime;
    return raw;
}

std::optional<WatchFocusTag> WatchFocusTag::fromRawValue(const platform::PlistDictionary& raw) {
    if (raw.empty()) return std::nullopt;
    const auto* id = entry(raw, "tagID");
    auto tagID = id ? readString(*id) : std::nullopt;
    if (!tagID) return std::nullopt;
    const auto* titleEntry = entry(raw, "title");
    auto title = titleEntry ? readString(*titleEntry) : std::nullopt;
    if (!title) return std::nullopt;

    WatchFocusTag tag;
    tag.tagID = std::move(*tagID);
    tag.title = std::move(*title);
    if (const auto* e = entry(raw, "emoji")) tag.emoji = readString(*e);
    if (const auto* e = entry(raw, "isDefault")) tag.isDefault = readBool(*e).value_or(false);
    if (const auto* e = entry(raw, "focusType")) tag.focusTypeData = readData(*e);
    if (const auto* e = entry(raw, "todayFocusTime")) tag.todayFocusTime = readDouble(*e);
    if (const auto* e = entry(raw, "totalFocusTime")) tag.totalFocusTime = readDouble(*e);
    return tag;
}

FocusType WatchFocusTag::focusType() const {
    if (auto decoded = decodeFocusType(focusTypeData)) return *decoded;
    return FocusType::defaultType();
}

void WatchFocusTag::setFocusType(const FocusType& focusType) {
    focusTypeData = encodeFocusType(focusType);
}

std::optional<double> WatchFocusTag::focusGoal() const {
    FocusType type = focusType();
    if (type.isAddTime()) return std::nullopt;
    return type.goal();
}

const WatchFocusTag& WatchFocusTag::noTag() {
    static const WatchFocusTag tag("default", watchLocalized("Foucs.Tag.NoTag"), std::nullopt, true,
                                   FocusType::defaultType(), 0.0, 0.0);
    return tag;
}

}  // namespace dorvane
