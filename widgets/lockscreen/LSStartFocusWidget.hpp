#pragma once
// The lock-screen widget of the current focus session ("LockScreen.StartFocusWidget"):
// whatever session the phone application last published, drawn by the lock-screen
// focus progress view and read when the entry is drawn; a tap opens the focus
// page. Static (no configuration); one entry, reloaded only on request. Values;
// the provider answers on the calling thread.
#include <functional>
#include <string>

#include "platform/widgetkit/WidgetConfiguration.hpp"

namespace dorvane {

struct LSStartFocusWidget {
    std::string kind = "LockScreen.StartFocusWidget";

    struct Entry {
        platform::Date date;
    };

    class Provider : public platform::TimelineProvider<Entry> {
    public:
        // Each answer is an entry dated at the call; the timeline's policy is never.
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        void getTimeline(const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
    };

    struct EntryView {
        Entry entry;
        // The stored focus state (the default one when none is stored) with the
        // "view-focus-time" link of the environment's family.
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
