#pragma once
// A widget's configuration as WidgetKit holds it: its kind, display name and
// description (localisation keys), families, content margins, and – behind one
// type-erased face – its provider and the content that turns an entry into a view.
// Made with StaticConfiguration or IntentConfiguration from a provider and a
// content function. Values; calls may come from any one thread at a time.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"

namespace platform {

// One entry of a timeline with the view it shows.
struct WidgetEntryView {
    Date date;
    View view;
};

struct WidgetTimelineViews {
    std::vector<WidgetEntryView> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

class WidgetConfiguration {
public:
    using Placeholder = std::function<WidgetEntryView(const TimelineProviderContext&)>;
    using Snapshot = std::function<void(const TimelineProviderContext&, std::function<void(WidgetEntryView)>)>;
    using TimelineViews = std::function<void(const TimelineProviderContext&, std::function<void(WidgetTimelineViews)>)>;

    WidgetConfiguration(std::string kind, std::optional<std::string> intentKind, Placeholder placeholder,
                        Snapshot snapshot, TimelineViews timeline);

    const std::string& kind() const { return kind_; }
    // The configuration intent's class name; none for a static configuration.
    const std::optional<std::string>& intentKind() const { return intentKind_; }
    const std::string& displayName() const { return displayName_; }
    const std::string& description() const { return description_; }
    // The families offered; all the system (home-screen) families unless set.
    const std::vector<WidgetFamily>& families() const { return families_; }
    bool contentMarginsAreDisabled() const { return contentMarginsDisabled_; }

    WidgetConfiguration configurationDisplayName(std::string key) const;
    WidgetConfiguration description(std::string key) const;
    WidgetConfiguration supportedFamilies(std::vector<WidgetFamily> families) const;
    WidgetConfiguration contentMarginsDisabled() const;

    // The provider's answers, each entry as the view the content makes of it.
    WidgetEntryView placeholder(const TimelineProviderContext& context) const { return placeholder_(context); }
    void getSnapshot(const TimelineProviderContext& context, std::function<void(WidgetEntryView)> done) const {
        snapshot_(context, std::move(done));
    }
    void getTimeline(const TimelineProviderContext& context, std::function<void(WidgetTimelineViews)> done) const {
        timeline_(context, std::move(done));
    }

private:
    std::string kind_;
    std::optional<std::string> intentKind_;
    std::string displayName_;
    std::string description_;
    std::vector<WidgetFamily> families_;
    bool contentMarginsDisabled_ = false;
    Placeholder placeholder_;
    Snapshot snapshot_;
    TimelineViews timeline_;
};

namespace widget_detail {
template <typename Entry, typename Content>
WidgetTimelineViews views(const Timeline<Entry>& timeline, const Content& content) {
    WidgetTimelineViews result;
    result.policy = timeline.policy;
    for (const auto& entry : timeline.entries) result.entries.push_back({entry.date, View(content(entry))});
    return result;
}
}  // namespace widget_detail

// A widget without user configuration. `content` maps an entry to its view.
template <typename Provider, typename Content>
WidgetConfiguration StaticConfiguration(std::string kind, std::shared_ptr<const Provider> provider, Content content) {
    using Entry = typename Provider::EntryType;
    return WidgetConfiguration(
        std::move(kind), std::nullopt,
        [provider, content](const TimelineProviderContext& c) {
            Entry entry = provider->placeholder(c);
            return WidgetEntryView{entry.date, View(content(entry))};
        },
        [provider, content](const TimelineProviderContext& c, std::function<void(WidgetEntryView)> done) {
            provider->getSnapshot(c, [content, done](Entry entry) { done({entry.date, View(content(entry))}); });
        },
        [provider, content](const TimelineProviderContext& c, std::function<void(WidgetTimelineViews)> done) {
            provider->getTimeline(
                c, [content, done](Timeline<Entry> timeline) { done(widget_detail::views(timeline, content)); });
        });
}

// A widget the user configures with an intent of `intentKind`; `intent` gives the
// configuration the provider is asked with: a fresh intent (its defaults), filled
// from the context's configuration when the widget host has one. A configuration
// of another intent class, or for an intent type that cannot be archived, throws
// std::runtime_error.
template <typename Provider, typename Content>
WidgetConfiguration IntentConfiguration(std::string kind, std::string intentKind,
                                        std::function<typename Provider::IntentType()> intent,
                                        std::shared_ptr<const Provider> provider, Content content) {
    using Entry = typename Provider::EntryType;
    auto configured = [intent](const TimelineProviderContext& c) {
        auto configuration = intent();
        if (c.configuration) {
            if constexpr (requires { configuration.restore(*c.configuration); })
                configuration.restore(*c.configuration);
            else
                throw std::runtime_error("the widget's intent takes no archived configuration");
        }
        return configuration;
    };
    return WidgetConfiguration(
        std::move(kind), std::move(intentKind),
        [provider, content](const TimelineProviderContext& c) {
            Entry entry = provider->placeholder(c);
            return WidgetEntryView{entry.date, View(content(entry))};
        },
        [provider, content, configured](const TimelineProviderContext& c, std::function<void(WidgetEntryView)> done) {
            provider->getSnapshot(configured(c), c, [content, done](Entry entry) {
                done({entry.date, View(content(entry))});
            });
        },
        [provider, content, configured](const TimelineProviderContext& c,
                                        std::function<void(WidgetTimelineViews)> done) {
            provider->getTimeline(configured(c), c, [content, done](Timeline<Entry> timeline) {
                done(widget_detail::views(timeline, content));
            });
        });
}

}  // namespace platform
