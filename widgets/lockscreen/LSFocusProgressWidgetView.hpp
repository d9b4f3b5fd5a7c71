#pragma once
// The lock-screen drawing of one focus session (a WidgetFocusState) in the three
// accessory families: a line (inline), a badge (circular) and a header over a
// progress bar or a quote (rectangular). Live parts are timer texts and timer bars
// anchored to the state's dates, so the view stays current without new entries.
// The widgets that embed it add their own link. A plain value; its body runs on the
// thread that renders the widget.
//
// Times that cannot form a range are clamped rather than drawn reversed: a time
// spent or goal that is not finite reads as 0, a negative one as 0, and a timer that
// would count past its end stands at its end.
#include <memory>
#include <optional>
#include <string>

#include <cstdint>
#include <vector>

#include "catalogues/quotes/Quote.hpp"
#include "platform/ui/Builder.hpp"
#include "shared/WidgetFocusState.hpp"

namespace dorvane {

class LSFocusProgressWidgetView {
public:
    explicit LSFocusProgressWidgetView(std::shared_ptr<const WidgetFocusState> focusState);

    // The view of the environment's family; empty for a family that is not an accessory one.
    platform::View body(const platform::EnvironmentValues& env) const;
    // The view as a component node, for embedding.
    platform::View view() const;

    const WidgetFocusState& focusState() const { return *focusState_; }

    // Derived values, computed anew on each call.
    std::string emoji() const;  // the tag's emoji, else empty
    std::string title() const;  // the tag's title, else empty
    // Counts down for pomodoro and countdown types, and always during a break.
    bool countsDown() const;
    // A pomodoro, countdown or break strictly past its goal.
    bool isOverGoal() const;
    std::optional<double> timerGoal() const;
    // The session's timer: counts down the time left towards the goal, or up from
    // the time spent; stands still when paused.
    platform::Text timerText() const;
    // The bar's fraction within 0…1: the share left when counting down, else the
    // share done. A goal of 0 or less counts as reached once any time is spent.
    double progress() const;
    // "Focus.Timer.Pomodoro", "…Countdown" or "…AddTime" of the focus type, from the shared strings.
    std::string timerTypeName() const;
    // The goal a not-started tag shows: its focus type's goal (0 for add-time, or without a tag).
    double tagGoal() const;

    // The clock text of a duration: "M:SS" below an hour, "H:MM:SS" from one on
    // (1500 → "25:00", 3600 → "1:00:00"). Seconds are truncated; a negative or
    // non-finite value reads as 0.
    static std::string clockString(double seconds);
    // The rectangular family's status line.
    platform::Text statusText() const;
    // The dimmed line under a session past its goal; empty for other states.
    platform::Text finishedText() const;
    // A random inspiration quote (by the environment's random source), or the
    // fallback "Focus.Complication.Quote" when the catalogue has none.
    platform::Text quoteLine(const platform::EnvironmentValues& env) const;
    // The same choice among `quotes`: one of those of the inspiration category,
    // picked by a generator seeded with `seed`.
    static platform::Text quoteLine(const std::vector<std::shared_ptr<const Quote>>& quotes, std::uint64_t seed);

    platform::View inlineView() const;
    platform::View circularView() const;
    platform::View rectangularView(const platform::EnvironmentValues& env) const;

private:
    double timeSpent() const;
    double goal() const;
    platform::View progressArea() const;

    std::shared_ptr<const WidgetFocusState> focusState_;
};

}  // namespace dorvane
