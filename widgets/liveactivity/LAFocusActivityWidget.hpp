#pragma once
// The focus Live Activity, for `LAFocusActivityAttributes`: the session's tag,
// title, time, progress ring, phase line and round buttons, on the lock screen, in
// StandBy, in the Dynamic Island and (iOS 18) on a paired watch. Every view is a
// plain value built from the content state at each rendering; nothing is read from
// storage and every tap opens the phone application through a deep link. Views run
// on the rendering thread.
//
// Every running text and ring is anchored on the state's `date`: a redraw without
// a new state (a scheme change, StandBy, the system redrawing) shows the time that
// has passed since the state was published, and the ring agrees with the
// count-downs. A negative goal draws as ended (a fixed ring, a zero count-down).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/activitykit/ActivityConfiguration.hpp"
#include "platform/foundation/DeviceModels.hpp"
#include "platform/ui/View.hpp"
#include "shared/LiveActivityAttributes.hpp"

namespace dorvane {

struct LAFocusActivityWidget {
    using State = LAFocusActivityAttributes::ContentState;
    using Context = platform::ActivityViewContext<LAFocusActivityAttributes>;

    // Whether a footer line is due: paused; a break; a pomodoro focus phase; a
    // countdown focus phase past its goal. Not for add-time, a countdown within its
    // goal, or an ended session.
    static bool footerCondition(const State& state);
    // StandBy or a dark colour scheme.
    static bool isDarkStyle(const platform::EnvironmentValues& env);

    // Lock screen, banner, medium family and StandBy; the watch layout in the small family.
    struct ActivityView {
        Context context;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct MediumActivityView {
        Context context;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct WatchActivityView {
        State state;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // Compact leading and minimal: the tag's glyph with the finished badge.
    struct DynamicIslandTagView {
        State state;
        platform::View view() const;
    };
    // Compact trailing: the running time, coloured by phase and focus type.
    struct DynamicIslandTrailingView {
        State state;
        platform::View view() const;
    };
    // Resume and stop while paused, pause while running, the share mark once ended.
    struct ActionButtons {
        State state;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct FooterView {
        State state;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct TitleText {
        State state;
        int lineLimit = 1;
        double fontSize = 18;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    struct DurationText {
        State state;
        double numberSize = 30;
        double unitSize = 18;
        bool useTextTimer = true;
        bool forWatch = false;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
    // An asset image in its own colours, or as a template in the foreground colour.
    struct FixedImage {
        enum class RenderingMode { original, template_ };
        std::string name;
        std::optional<RenderingMode> renderingMode;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // The expanded island's leading and bottom regions for the state, on the device's island.
    static platform::DynamicIsland dynamicIsland(const State& state, const platform::DeviceModel& device);

    std::shared_ptr<const platform::ActivityConfiguration<LAFocusActivityAttributes>> configuration(
        const platform::OperatingSystemVersion& system) const;
    // The configuration on the running system's version.
    std::shared_ptr<const platform::LiveActivityConfiguration> body() const;
};

// The round badge: a ring for the current pomodoro or countdown session around the
// tag's emoji, leaves in a pomodoro focus phase, a cup in a pomodoro break, and a
// success or failure disc once ended. `onDaynmicIsland` (spelled so) drops the
// padding and disc of a dark badge in the island.
struct LAFocusTimerProgressView {
    LAFocusActivityAttributes::ContentState state;
    bool onDaynmicIsland = false;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
};

// The watch layout's gradient is in LAWatchActivityBackground.hpp.

}  // namespace dorvane
