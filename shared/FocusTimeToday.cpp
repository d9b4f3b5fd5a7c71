#include "shared/FocusTimeToday.hpp"

#include <array>
#include <limits>

#include "platform/foundation/JsonText.hpp"
#include "shared/FocusTagTimesWalk.hpp"

namespace dorvane {

using FocusTimeData = FocusTimeToday::FocusTimeData;

void FocusTimeData::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("tagId", tagId_);
    encoder.encodeIfPresent("tagEmoji", tagEmoji_);
    encoder.encode("tagName", tagName_);
    encoder.encode("totalTime", totalTime_);
    encoder.encodeIfPresent("goal", goal_);
    encoder.encode("tagColorHex", tagColorHex_);
}

FocusTimeData FocusTimeData::decode(const platform::KeyedDecoder& decoder) {
    auto tagId = decoder.decode<std::string>("tagId");
    auto tagEmoji = decoder.decodeIfPresent<std::string>("tagEmoji");
    auto tagName = decoder.decode<std::string>("tagName");
    auto totalTime = decoder.decode<double>("totalTime");
    auto goal = decoder.decodeIfPresent<double>("goal");
    auto tagColorHex = decoder.decode<std::string>("tagColorHex");
    return FocusTimeData(std::move(tagId), std::move(tagEmoji), std::move(tagName), totalTime, goal,
                         std::move(tagColorHex));
}

double FocusTimeToday::totalTime() const {
    double total = 0;
    for (const auto& entry : focusTimes) total += entry.totalTime();
    return total;
}

double FocusTimeToday::totalTime(const std::optional<std::string>& tagId) const {
    if (!tagId) return totalTime();
    double total = 0;
    for (const auto& entry : focusTimes)
        if (entry.tagId() == *tagId) total += entry.totalTime();
    return total;
}

std::optional<FocusTimeData> FocusTimeToday::getFocusTime(const std::string& tagId) const {
    for (const auto& entry : focusTimes)
        if (entry.tagId() == tagId) return entry;
    return std::nullopt;
}

void FocusTimeToday::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("date", date);
    encoder.encode("focusTimes", focusTimes);
    encoder.encode("failedCount", failedCount);
    encoder.encode("lastFocusTime", lastFocusTime);
}

FocusTimeToday FocusTimeToday::decode(const platform::KeyedDecoder& decoder) {
    return {decoder.decode<platform::Date>("date"), decoder.decode<std::vector<FocusTimeData>>("focusTimes"),
            decoder.decode<std::int64_t>("failedCount"), decoder.decode<double>("lastFocusTime")};
}

bool FocusTimeToday::readTagTimesOfDays(std::string_view json, const TagTimeVisitor& take) {
    std::string tagId, tagName, tagColorHex;
    return focustagtimes::walkTagTimes(
        json, [&](std::string_view id, std::string_view name, std::string_view color, double time) {
            tagId.assign(id);
            tagName.assign(name);
            tagColorHex.assign(color);
            take(tagId, tagName, tagColorHex, time);
        });
}

}  // namespace dorvane
