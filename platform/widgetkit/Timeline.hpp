#pragma once
// Timelines: the entries a widget's provider gives WidgetKit (each with the date
// it is shown from) and when to ask again. Providers answer three questions:
// a placeholder (at once, no data), a snapshot (one entry, quickly) and a timeline.
// Completions may be called later and on another thread; the widget host waits.
// Plain values and interfaces; a provider is called from one thread at a time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/WidgetFamily.hpp"

namespace platform {

class TimelineReloadPolicy {
public:
    enum class Kind { atEnd, never, after };
    // Ask again once the last entry is shown.
    static TimelineReloadPolicy atEnd() { return TimelineReloadPolicy(Kind::atEnd, std::nullopt); }
    // Only when the app asks WidgetCenter to reload.
    static TimelineReloadPolicy never() { return TimelineReloadPolicy(Kind::never, std::nullopt); }
    // At that date (or soon after: the system decides).
    static TimelineReloadPolicy after(Date date) { return TimelineReloadPolicy(Kind::after, date); }

    Kind kind() const { return kind_; }
    std::optional<Date> date() const { return date_; }
    // "atEnd", "never", "after 2024-05-01 08:30:00 +0000".
    std::string description() const;
    bool operator==(const TimelineReloadPolicy&) const = default;

private:
    TimelineReloadPolicy(Kind kind, std::optional<Date> date) : kind_(kind), date_(date) {}
    Kind kind_;
    std::optional<Date> date_;
};

// How much an entry matters for the smart stack.
struct TimelineEntryRelevance {
    double score = 0;
    double duration = 0;  // seconds; 0: until the next entry
    bool operator==(const TimelineEntryRelevance&) const = default;
};

// REQUIRES of an entry type: a member `Date date`.
template <typename Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

// What WidgetKit tells a provider about the widget it asks for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    bool isPreview = false;  // the widget gallery
    Size displaySize;
    EnvironmentValues environment;
    // The configuration the person chose for a widget configured with an intent,
    // as the archived intent; none for one as placed (a fresh intent). Widgets
    // without a configuration intent never look at it.
    std::optional<PlistDictionary> configuration;
};

template <typename Entry>
class TimelineProvider {
public:
    using EntryType = Entry;
    virtual ~TimelineProvider() = default;
    virtual Entry placeholder(const TimelineProviderContext& context) const = 0;
    virtual void getSnapshot(const TimelineProviderContext& context, std::function<void(Entry)> completion) const = 0;
    virtual void getTimeline(const TimelineProviderContext& context,
                             std::function<void(Timeline<Entry>)> completion) const = 0;
};

// A provider of a widget the user configures with an intent.
template <typename Entry, typename Intent>
class IntentTimelineProvider {
public:
    using EntryType = Entry;
    using IntentType = Intent;
    virtual ~IntentTimelineProvider() = default;
    virtual Entry placeholder(const TimelineProviderContext& context) const = 0;
    virtual void getSnapshot(const Intent& configuration, const TimelineProviderContext& context,
                             std::function<void(Entry)> completion) const = 0;
    virtual void getTimeline(const Intent& configuration, const TimelineProviderContext& context,
                             std::function<void(Timeline<Entry>)> completion) const = 0;
};

}  // namespace platform
