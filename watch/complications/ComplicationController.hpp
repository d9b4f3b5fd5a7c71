#pragma once
// The watch application's complication data source. It offers six kinds of
// complication: today's screen time, pickups and sleep time, the most recent
// focus session, a start-focus shortcut and one start-focus shortcut per focus
// tag, and draws each for the families it serves from the watch store. It keeps
// nothing between calls and never offers future entries: each request gets one
// entry dated now; fresh entries come from reloads asked for elsewhere (new
// tags, phone dictionaries, the running focus session). The nested types group
// each kind's drawing and colours; `StartFocus` draws the running-focus
// snapshot. Main thread (it reads the watch store); every handler is called
// exactly once, before the method returns.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/watch/ComplicationDataSource.hpp"
#include "platform/watch/ComplicationTemplate.hpp"
#include "watch/complications/ComplicationFocusDataSource.hpp"
#include "watch/store/WatchFocus.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

class ComplicationController : public platform::ComplicationDataSource {
public:
    // The name the extension's configuration makes it by.
    static constexpr const char* className = "ComplicationController";
    using Template = platform::ComplicationTemplate;
    using Complication = platform::Complication;

    // Today's screen time against its goal.
    struct ScreenTime {
        static const platform::Color& mainColor();
        static const platform::Color& lightColor();
        static std::optional<Template> templateFor(const Complication& complication, bool isSample);
        static std::optional<Template> templateFor(const Complication& complication, double seconds, bool isMissing,
                                                   bool isSample, double fillFraction);
        static platform::ComplicationGaugeProvider gaugeProvider(double fillFraction);
    };

    // Today's pickups against their goal.
    struct Pickup {
        static const platform::Color& mainColor();
        static const platform::Color& lightColor();
        static std::optional<Template> templateFor(const Complication& complication, bool isSample);
        static std::optional<Template> templateFor(const Complication& complication, const std::string& text,
                                                   bool isSample, double fillFraction);
        static platform::ComplicationGaugeProvider gaugeProvider(double fillFraction);
    };

    // Last night's sleep against its goal.
    struct SleepTime {
        static const platform::Color& mainColor();
        static const platform::Color& lightColor();
        static std::optional<Template> templateFor(const Complication& complication, bool isSample);
        static std::optional<Template> templateFor(const Complication& complication, double seconds, bool isMissing,
                                                   bool isSample, double fillFraction);
        static platform::ComplicationGaugeProvider gaugeProvider(double fillFraction);
    };

    // The most recent focus session: its tag and length, and when it ran.
    struct RecentFocus {
        static const platform::Color& mainColor();
        static std::optional<Template> templateFor(const Complication& complication, bool isSample);
        // "<title> · [<h>h]<m>m" of the session's whole seconds.
        static std::string summaryText(const WatchFocusTag& tag, const WatchFocus& focus);
        // "<start>-<end>" in the watch's clock format; none without both dates.
        static std::optional<std::string> timeRangeText(const WatchFocus& focus);
    };

    // The start-focus shortcut and the running focus session.
    struct StartFocus {
        static std::optional<Template> templateFor(const Complication& complication,
                                                   const ComplicationFocusDataSource& dataSource);
    };

    // The descriptors offered: the five kinds, then one per tag that is not the default.
    static std::vector<platform::ComplicationDescriptor> complicationDescriptors();

    void getComplicationDescriptors(
        const std::function<void(const std::vector<platform::ComplicationDescriptor>&)>& handler) override;
    void handleSharedComplicationDescriptors(const std::vector<platform::ComplicationDescriptor>&) override {}
    void getTimelineEndDate(const Complication& complication,
                            const std::function<void(const std::optional<platform::Date>&)>& handler) override;
    void getPrivacyBehavior(const Complication& complication,
                            const std::function<void(platform::ComplicationPrivacyBehavior)>& handler) override;
    void getCurrentTimelineEntry(
        const Complication& complication,
        const std::function<void(const std::optional<platform::ComplicationTimelineEntry>&)>& handler) override;
    void getTimelineEntries(
        const Complication& complication, platform::Date afterDate, int limit,
        const std::function<void(const std::optional<std::vector<platform::ComplicationTimelineEntry>>&)>& handler)
        override;
    void getLocalizableSampleTemplate(const Complication& complication,
                                      const std::function<void(const std::optional<Template>&)>& handler) override;
};

}  // namespace dorvane
