#include "platform/watch/ComplicationDataSource.hpp"

namespace platform {

void ComplicationDataSource::getTimelineEndDate(const Complication&,
                                                const std::function<void(const std::optional<Date>&)>& handler) {
    handler(std::nullopt);
}

void ComplicationDataSource::getTimelineEntries(
    const Complication&, Date, int,
    const std::function<void(const std::optional<std::vector<ComplicationTimelineEntry>>&)>& handler) {
    handler(std::nullopt);
}

void ComplicationDataSource::getLocalizableSampleTemplate(
    const Complication&, const std::function<void(const std::optional<ComplicationTemplate>&)>& handler) {
    handler(std::nullopt);
}

void ComplicationDataSource::getPrivacyBehavior(const Complication&,
                                                const std::function<void(ComplicationPrivacyBehavior)>& handler) {
    handler(ComplicationPrivacyBehavior::showOnLockScreen);
}

}  // namespace platform
