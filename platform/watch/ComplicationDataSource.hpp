#pragma once
// The contract of a watch application's complication data source, as the
// complication server calls it: which complications the application offers
// (descriptors), what one shows now, what it shows in the face gallery, and its
// timeline and privacy answers. Each call answers through its handler exactly
// once, before it returns. The server calls it on the thread that asked for the
// reload; the application's own source says which threads it accepts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/ComplicationTemplate.hpp"

namespace platform {

// The platform's raw values.
enum class ComplicationPrivacyBehavior : int { showOnLockScreen = 0, hideOnLockScreen = 1 };

class ComplicationDataSource {
public:
    virtual ~ComplicationDataSource() = default;

    virtual void getComplicationDescriptors(
        const std::function<void(const std::vector<ComplicationDescriptor>&)>& handler) = 0;
    // Descriptors shared from the phone's faces; nothing by default.
    virtual void handleSharedComplicationDescriptors(const std::vector<ComplicationDescriptor>&) {}
    virtual void getCurrentTimelineEntry(
        const Complication& complication,
        const std::function<void(const std::optional<ComplicationTimelineEntry>&)>& handler) = 0;
    // The defaults answer as a source with only a current entry would: no end
    // date, no further entries, no sample, shown on the lock screen.
    virtual void getTimelineEndDate(const Complication& complication,
                                    const std::function<void(const std::optional<Date>&)>& handler);
    virtual void getTimelineEntries(
        const Complication& complication, Date afterDate, int limit,
        const std::function<void(const std::optional<std::vector<ComplicationTimelineEntry>>&)>& handler);
    virtual void getLocalizableSampleTemplate(
        const Complication& complication,
        const std::function<void(const std::optional<ComplicationTemplate>&)>& handler);
    virtual void getPrivacyBehavior(const Complication& complication,
                                    const std::function<void(ComplicationPrivacyBehavior)>& handler);
};

}  // namespace platform
