#pragma once
// The break Live Activity, for `LAQuellaneActivityAttributes`: "taking a break"
// with a live count-down and a ring or bar filling over the break's interval, a
// link to the schedule list and, inside it, a link that stops the break. Every
// view is a plain value built from the content state at each rendering and runs
// on the rendering thread; nothing is read from storage. A state whose end lies
// before its start draws as a break that has ended (the state's breakInterval is
// then the single instant of its start).
#include <memory>

#include "platform/activitykit/ActivityConfiguration.hpp"
#include "platform/ui/View.hpp"
#include "shared/LiveActivityAttributes.hpp"

namespace dorvane {

struct LAQuellaneActivityWidget {
    using State = LAQuellaneActivityAttributes::ContentState;

    // Lock screen and the supplemental families: the small (watch) layout in the
    // small family, else the medium layout padded on a black tint.
    struct LiveActivityContent {
        State state;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // Lock screen (90 high), StandBy (full screen, at least 150) and the expanded island.
    struct MediumActivityView {
        State state;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // The small supplemental family: title, count-down and a bar on the watch gradient.
    struct SmallActivityView {
        State state;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // Compact leading and minimal: the filling ring around the break glyph.
    struct LeadingView {
        State state;
        platform::View view() const;
    };
    // Compact trailing: the count-down.
    struct TrailingView {
        State state;
        platform::View view() const;
    };

    std::shared_ptr<const platform::ActivityConfiguration<LAQuellaneActivityAttributes>> configuration(
        const platform::OperatingSystemVersion& system) const;
    // The configuration on the running system's version.
    std::shared_ptr<const platform::LiveActivityConfiguration> body() const;
};

}  // namespace dorvane
