#pragma once
// The sizes and shapes a widget comes in, with the raw values the system gives
// them, and which of them the running system offers. Plain values.
#include <optional>

namespace platform {

enum class WidgetFamily : int {
    systemSmall = 0,
    systemMedium = 1,
    systemLarge = 2,
    systemExtraLarge = 3,   // iOS 15
    accessoryCorner = 4,    // watchOS only
    accessoryCircular = 5,  // iOS 16, watchOS 9
    accessoryRectangular = 6,
    accessoryInline = 7,
};

// The family of a raw value; none for a value that names no family.
std::optional<WidgetFamily> widgetFamilyFromRawValue(int rawValue);
constexpr int rawValue(WidgetFamily family) {
    return static_cast<int>(family);
}

// Whether the running system (SystemInfo) offers widgets of that family: the system
// families on iOS from 14 (extra large from 15), the accessory families on iOS from
// 16 (but the corner) and on watchOS from 9.
bool isAvailable(WidgetFamily family);

}  // namespace platform
