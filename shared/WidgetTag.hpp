#pragma once
// A focus tag as widgets, intents and the watch see it, with its optional daily
// goal. Plain values, stored in their keyed forms in the app-group suite; a stored
// goal outside what a person can set reads as no goal.
#include <optional>
#include <string>

#include "platform/graphics/Image.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

struct WidgetFocusGoal {
    double duration = 0;  // seconds
    bool isGoal = false;  // true: a target to reach; false: a limit not to pass

    void encode(platform::KeyedEncoder& encoder) const;
    static WidgetFocusGoal decode(const platform::KeyedDecoder& decoder);
};

struct WidgetTag {
    std::string id;
    std::string title;
    std::optional<std::string> emoji;
    std::optional<WidgetFocusGoal> focusGoal;
    FocusType focusType;
    bool isDefault;

    WidgetTag(std::string id, std::string title, std::optional<std::string> emoji,
              std::optional<WidgetFocusGoal> focusGoal, FocusType focusType, bool isDefault)
        : id(std::move(id)),
          title(std::move(title)),
          emoji(std::move(emoji)),
          focusGoal(focusGoal),
          focusType(focusType),
          isDefault(isDefault) {}

    void encode(platform::KeyedEncoder& encoder) const;
    static WidgetTag decode(const platform::KeyedDecoder& decoder);

    // The emoji drawn into a 60 × 60-point image, or without emoji the main
    // bundle's "focus" image (none when it has none). Drawn on every call, on the
    // calling thread (shared/TagIcon.cpp).
    std::optional<platform::Image> icon() const;
};

}  // namespace dorvane
