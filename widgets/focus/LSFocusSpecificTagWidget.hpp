#pragma once
// The lock-screen widget of one focus tag ("LockScreen.FocusSpecificTagWidget"),
// configured with an LSFocusSpecificTagConfigurationIntent: the session the phone
// application last stored when it belongs to the tag, else the tag ready to start
// (a tap then starts a focus of it). Drawn by the lock-screen focus progress view;
// the state is read when the entry is drawn. Values; the provider answers on the
// calling thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Intents/Intents.hpp"
#include "core/Extensions/URLScheme.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "shared/WidgetFocusState.hpp"

namespace dorvane {

struct LSFocusSpecificTagWidget {
    std::string kind = "LockScreen.FocusSpecificTagWidget";

    struct Entry {
        platform::Date date;
        std::optional<WidgetTag> tag;  // the configured tag as the shared tag list holds it

        // The first stored tag whose id is the option's identifier; none without an
        // option, without an identifier or when no stored tag has it.
        static Entry make(platform::Date date, const LSFocusSpecificTagConfigurationIntent& configuration);
    };

    class Provider : public platform::IntentTimelineProvider<Entry, LSFocusSpecificTagConfigurationIntent> {
    public:
        // An empty configuration dated now.
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        // The given configuration dated now.
        void getSnapshot(const LSFocusSpecificTagConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        // One entry dated now + 900 s, reloaded at its end.
        void getTimeline(const LSFocusSpecificTagConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
    };

    struct EntryView {
        Entry entry;
        // The state to draw: without a tag the default state; the stored session when
        // it is the tag's (in any phase); else the tag not started, with goal 0.
        std::shared_ptr<const WidgetFocusState> focusState() const;
        // "start-focus" of the tag when the state is the tag not started, else "view-focus-time".
        URLScheme link(const WidgetFocusState& state, const platform::EnvironmentValues& env) const;
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
