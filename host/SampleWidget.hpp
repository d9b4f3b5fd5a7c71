#pragma once
// The widget host's own sample widget, drawn when named (the widget extension
// brings the real ones): a focus session in progress (countdown, progress ring and bar, the
// week's sessions as a chart) in every home-screen and accessory family. It reads
// nothing from the container; its entries follow the clock.
#include <memory>
#include <string>

#include "platform/widgetkit/WidgetBundle.hpp"

namespace dorvane::host {

struct SampleEntry {
    platform::Date date;
    std::string title;
    platform::DateInterval session;
    int finishedSessions = 0;
};

class SampleProvider : public platform::TimelineProvider<SampleEntry> {
public:
    SampleEntry placeholder(const platform::TimelineProviderContext& context) const override;
    void getSnapshot(const platform::TimelineProviderContext& context,
                     std::function<void(SampleEntry)> completion) const override;
    // Three entries five minutes apart from now, for a session that started five
    // minutes ago and lasts 25; asks again when the session ends.
    void getTimeline(const platform::TimelineProviderContext& context,
                     std::function<void(platform::Timeline<SampleEntry>)> completion) const override;
};

// The entry's view; it reads the family from the environment.
platform::View sampleWidgetView(const SampleEntry& entry);

// "DorvaneSampleWidget": the sample in the home-screen and accessory families.
platform::WidgetConfiguration sampleWidgetConfiguration();

// The host's bundle: the widget extension's bundle for the running system. The
// sample widget is not in it: `widgets render` draws it only when named.
class HostWidgetBundle : public platform::WidgetBundle {
public:
    std::vector<platform::WidgetBundleItem> body() const override;
};

}  // namespace dorvane::host
