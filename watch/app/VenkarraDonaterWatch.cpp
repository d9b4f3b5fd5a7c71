#include "watch/app/VenkarraDonaterWatch.hpp"

#include "core/Intents/Intents.hpp"
#include "platform/intents/INInteraction.hpp"

namespace dorvane {

void VenkarraDonaterWatch::donateStartToFocus(const WatchFocusTag& tag) {
    StartToFocusIntent intent;
    if (!tag.isDefault) intent.setTag(IntentTag(tag.tagID, tag.title));
    intent.setFocusMode(static_cast<IntentFocusMode>(2));
    platform::INInteraction interaction(intent, nullptr);
    interaction.setIdentifier(tag.tagID);
    interaction.donate([](std::optional<std::string>) {});
}

void VenkarraDonaterWatch::donateScreenTimeOfDays(ScreenTimeProperty property) {
    ScreenTimeOfDaysConfigurationIntent intent;
    ScreenTimeWidgetDataType dataType(property.id(), property.title());
    intent.setChartItems(std::vector<ScreenTimeWidgetDataTypeWithDateRange>{dataType.withDateRange(DateRange::weekly)});
    platform::INInteraction interaction(intent, nullptr);
    interaction.donate([](std::optional<std::string>) {});
}

}  // namespace dorvane
