#pragma once
// The blocking state every Quellane surface shows (home and lock-screen widgets,
// the break control): whether a window is in force now and from when to when,
// what it blocks and whether a break runs; else when the next window begins;
// else whether any group exists. Computed afresh from the schedule centre, which
// rereads the app-group suite, at every request; never stored. A plain value.
// current() uses ScheduleCenter::shared(), so call it on the thread that uses
// the centre.
#include <cstdint>
#include <optional>
#include <variant>

#include "platform/foundation/Date.hpp"

namespace dorvane {

class QuellaneWidgetState {
public:
    // A window is in force now.
    struct OnGoing {
        platform::Date start;  // the edges of the windows in force around now
        platform::Date end;
        std::int64_t apps = 0;  // distinct application tokens blocked by the groups in force
        std::int64_t categories = 0;
        std::optional<platform::DateInterval> breakInterval;  // the running break
        double remainBreakDuration = 0;                       // today's allowance left, seconds
    };
    // No group is in force; the next window begins `at`.
    struct NextQuellane {
        platform::Date at;
    };
    // No group at all, or a system older than iOS 16.
    struct NoQuellane {};
    // Groups exist, but neither a time range in force nor a next window was found.
    struct NoActiveQuellane {};

    static QuellaneWidgetState onGoing(OnGoing value) { return QuellaneWidgetState(value); }
    static QuellaneWidgetState nextQuellane(platform::Date at) { return QuellaneWidgetState(NextQuellane{at}); }
    static QuellaneWidgetState noQuellane() { return QuellaneWidgetState(NoQuellane{}); }
    static QuellaneWidgetState noActiveQuellane() { return QuellaneWidgetState(NoActiveQuellane{}); }

    // The state now; reloads the schedules from the suite first (iOS 16 and later).
    static QuellaneWidgetState current();

    // After when a timeline built at `now` showing this state is to be rebuilt:
    // an hour on for the empty states, a second after the next window's start or
    // the end in force, the break's end during a break. A date that is not at
    // least a second after `now` (an end already past) becomes now +
    // minimumReloadDelay, so a stale state never asks for reloads one after another.
    platform::Date nextReloadDate(platform::Date now) const;
    static constexpr double minimumReloadDelay = 60;

    const OnGoing* onGoingValue() const { return std::get_if<OnGoing>(&value_); }
    const NextQuellane* nextQuellaneValue() const { return std::get_if<NextQuellane>(&value_); }
    bool isNoQuellane() const { return std::holds_alternative<NoQuellane>(value_); }
    bool isNoActiveQuellane() const { return std::holds_alternative<NoActiveQuellane>(value_); }

private:
    using Value = std::variant<OnGoing, NextQuellane, NoQuellane, NoActiveQuellane>;
    explicit QuellaneWidgetState(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace dorvane
