#pragma once
// The blocking-schedule lock-screen widget (inline, circular, rectangular): the
// title of the state, when the next window begins, or a countdown with a bar to
// the end of the window (or of the running break); a tap opens the schedule list.
// It keeps nothing: every request asks QuellaneWidgetState for the state and the
// reload date. Values; the provider answers on the calling thread.
#include <functional>
#include <string>

#include "core/Extensions/URLScheme.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/quellane/QuellaneWidgetState.hpp"

namespace dorvane {

struct LSQuellaneWidget {
    std::string kind = "LockScreen.Quellane";

    struct Entry {
        platform::Date date;
        QuellaneWidgetState state = QuellaneWidgetState::noQuellane();
    };

    class Provider : public platform::IntentTimelineProvider<Entry, LSQuellaneConfigurationIntent> {
    public:
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const LSQuellaneConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        // One entry for now, reloaded after the state's reload date.
        void getTimeline(const LSQuellaneConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
    };

    struct EntryView {
        Entry entry;

        // The title key of the state.
        std::string titleKey() const;
        // What the countdown and bar of a running window run over: the break, else the window.
        static platform::DateInterval countdownInterval(const QuellaneWidgetState::OnGoing& state);
        // Whether the circular family shows the filling ring (a window without a break, iOS 16.1).
        bool showsRing(const platform::EnvironmentValues& env) const;

        platform::View titleRow(const platform::View& image, const platform::Font& font) const;
        platform::View inlineView() const;
        platform::View circularView(const platform::EnvironmentValues& env) const;
        platform::View rectangularView() const;
        URLScheme link(const platform::EnvironmentValues& env) const;
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    // What the configuration draws for an entry: the entry view on a clear
    // container background from iOS 16; an empty view before.
    static platform::View content(const Entry& entry);
    platform::WidgetConfiguration body() const;
};

}  // namespace dorvane
