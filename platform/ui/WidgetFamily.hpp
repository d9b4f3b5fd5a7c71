#pragma once
// The sizes and shapes a widget comes in, with the raw values the system gives
// them, and which of them the running system offers. Plain values.
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.hpp"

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

// The family's name in code ("systemSmall", "accessoryInline"), and back; none for an unknown name.
std::string widgetFamilyName(WidgetFamily family);
std::optional<WidgetFamily> widgetFamilyFromName(std::string_view name);
// The point size a widget of the family is drawn at on the reference phone:
// small 155×155, medium 329×155, large 329×345, extra large 628×300, accessory
// circular 72×72, rectangular 160×72, inline 234×26, corner (watch) 64×64.
Size widgetCanvasSize(WidgetFamily family);
// The point size of a watch's screen, from its width: 40 mm 162×197, 41 mm 176×215,
// 44 mm 184×224, 45 mm 198×242, 49 mm 205×251; another width keeps the 45 mm shape.
Size watchScreenSize(double screenWidth);
// The height of the watch's status bar (the clock) on a screen of that size, the top
// of its safe area; 0 for a size that is no watch's screen.
double watchStatusBarHeight(Size screen);

// The home-screen families (system…), as opposed to the accessory ones.
constexpr bool isSystemFamily(WidgetFamily family) {
    return family <= WidgetFamily::systemExtraLarge;
}

}  // namespace platform
