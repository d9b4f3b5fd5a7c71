#include "platform/ui/WidgetFamily.hpp"

#include <array>

#include "platform/foundation/SystemInfo.hpp"

namespace platform {

std::optional<WidgetFamily> widgetFamilyFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > static_cast<int>(WidgetFamily::accessoryInline)) return std::nullopt;
    return static_cast<WidgetFamily>(rawValue);
}

bool isAvailable(WidgetFamily family) {
    bool watch = SystemInfo::systemName() == "watchOS";
    switch (family) {
        case WidgetFamily::systemSmall:
        case WidgetFamily::systemMedium:
        case WidgetFamily::systemLarge:
            return !watch && SystemInfo::isAtLeast(14);
        case WidgetFamily::systemExtraLarge:
            return !watch && SystemInfo::isAtLeast(15);
        case WidgetFamily::accessoryCorner:
            return watch && SystemInfo::isAtLeast(9);
        case WidgetFamily::accessoryCircular:
        case WidgetFamily::accessoryRectangular:
        case WidgetFamily::accessoryInline:
            return SystemInfo::isAtLeast(watch ? 9 : 16);
    }
    return false;
}

namespace {

constexpr std::array<const char*, 8> familyNames{"systemSmall",          "systemMedium",    "systemLarge",
                                                 "systemExtraLarge",     "accessoryCorner", "accessoryCircular",
                                                 "accessoryRectangular", "accessoryInline"};

}  // namespace

std::string widgetFamilyName(WidgetFamily family) {
    return familyNames.at(static_cast<std::size_t>(family));
}

std::optional<WidgetFamily> widgetFamilyFromName(std::string_view name) {
    for (std::size_t i = 0; i < familyNames.size(); ++i)
        if (name == familyNames[i]) return static_cast<WidgetFamily>(i);
    return std::nullopt;
}

Size widgetCanvasSize(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall:
            return {155, 155};
        case WidgetFamily::systemMedium:
            return {329, 155};
        case WidgetFamily::systemLarge:
            return {329, 345};
        case WidgetFamily::systemExtraLarge:
            return {628, 300};
        case WidgetFamily::accessoryCorner:
            return {64, 64};
        case WidgetFamily::accessoryCircular:
            return {72, 72};
        case WidgetFamily::accessoryRectangular:
            return {160, 72};
        case WidgetFamily::accessoryInline:
            return {234, 26};
    }
    return {155, 155};
}

double watchStatusBarHeight(Size screen) {
    struct Row {
        Size screen;
        double statusBar;
    };
    static constexpr Row rows[] = {
        {{162, 197}, 28}, {{176, 215}, 34}, {{184, 224}, 31}, {{198, 242}, 35}, {{205, 251}, 37}};
    for (const Row& row : rows)
        if (row.screen.width == screen.width && row.screen.height == screen.height) return row.statusBar;
    return 0;
}

Size watchScreenSize(double screenWidth) {
    static constexpr Size screens[] = {{162, 197}, {176, 215}, {184, 224}, {198, 242}, {205, 251}};
    for (const Size& screen : screens)
        if (screen.width == screenWidth) return screen;
    return {screenWidth, screenWidth * 242.0 / 198.0};
}

}  // namespace platform
