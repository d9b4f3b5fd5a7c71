#include "platform/widgetkit/WidgetFamily.hpp"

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

}  // namespace platform
