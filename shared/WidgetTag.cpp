#include "shared/WidgetTag.hpp"

#include "shared/SettableGoals.hpp"

namespace dorvane {

void WidgetFocusGoal::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("duration", duration);
    encoder.encode("isGoal", isGoal);
}

WidgetFocusGoal WidgetFocusGoal::decode(const platform::KeyedDecoder& decoder) {
    return {decoder.decode<double>("duration"), decoder.decode<bool>("isGoal")};
}

void WidgetTag::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("id", id);
    encoder.encode("title", title);
    encoder.encodeIfPresent("emoji", emoji);
    encoder.encodeIfPresent("focusGoal", focusGoal);
    encoder.encode("focusType", focusType);
    encoder.encode("isDefault", isDefault);
}

WidgetTag WidgetTag::decode(const platform::KeyedDecoder& decoder) {
    auto id = decoder.decode<std::string>("id");
    auto title = decoder.decode<std::string>("title");
    auto emoji = decoder.decodeIfPresent<std::string>("emoji");
    auto focusGoal = decoder.decodeIfPresent<WidgetFocusGoal>("focusGoal");
    // A goal no one can set (a damaged suite's) is no goal; the tag itself still reads.
    if (focusGoal && !goals::isSettableDuration(focusGoal->duration)) focusGoal.reset();
    auto focusType = decoder.decode<FocusType>("focusType");
    auto isDefault = decoder.decode<bool>("isDefault");
    return WidgetTag(std::move(id), std::move(title), std::move(emoji), focusGoal, focusType, isDefault);
}

}  // namespace dorvane
