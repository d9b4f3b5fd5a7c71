#pragma once
// The pictures of focus tags that widgets, intents and the watch show: an emoji
// drawn into a 60 × 60-point image, or the "focus" image. Drawn anew on every
// call, on the calling thread; safe from any thread.
#include <optional>
#include <string>

#include "platform/graphics/Image.hpp"

namespace dorvane {

// The emoji in the system font of 50 points, centred by its measured size in a
// transparent 60 × 60-point image at the main screen's scale. An empty emoji
// gives a blank image.
std::optional<platform::Image> drawTagEmoji(const std::string& emoji);

// The image named "focus" in the running process's main bundle; none when that
// bundle has none.
std::optional<platform::Image> focusImage();

}  // namespace dorvane
