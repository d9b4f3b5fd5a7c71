#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace platform {

WidgetConfiguration::WidgetConfiguration(std::string kind, std::optional<std::string> intentKind,
                                         Placeholder placeholder, Snapshot snapshot, TimelineViews timeline)
    : kind_(std::move(kind)),
      intentKind_(std::move(intentKind)),
      families_{WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                WidgetFamily::systemExtraLarge},
      placeholder_(std::move(placeholder)),
      snapshot_(std::move(snapshot)),
      timeline_(std::move(timeline)) {}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(std::string key) const {
    WidgetConfiguration copy = *this;
    copy.displayName_ = std::move(key);
    return copy;
}

WidgetConfiguration WidgetConfiguration::description(std::string key) const {
    WidgetConfiguration copy = *this;
    copy.description_ = std::move(key);
    return copy;
}

WidgetConfiguration WidgetConfiguration::supportedFamilies(std::vector<WidgetFamily> families) const {
    WidgetConfiguration copy = *this;
    copy.families_ = std::move(families);
    return copy;
}

WidgetConfiguration WidgetConfiguration::contentMarginsDisabled() const {
    WidgetConfiguration copy = *this;
    copy.contentMarginsDisabled_ = true;
    return copy;
}

}  // namespace platform
