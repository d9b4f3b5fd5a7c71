#pragma once
// `EventsCombo`: for each of the user's three daily goals (the screen-time limit,
// the pickup limit and the sleep target), how many consecutive days up to now met
// it, or missed it. Days are calendar days (23 or 25 hours across daylight-saving
// changes). The streak before today is kept in a process-wide, guarded cache for
// the day, dropped (on the main queue) when a goal, the start of day, whether focus
// time counts, the sleep source or the user's devices change, or a commit touches a
// record of the days it looked at; today's part is computed on every call. Reads
// the store on the calling thread; a plain value.
#include <cstdint>
#include <optional>

#include "platform/foundation/Date.hpp"

namespace dorvane {

struct EventsCombo {
    // `EventsCombo.ComboType`: n >= 1 consecutive days that met the goal, or missed it.
    class ComboType {
    public:
        enum class Kind { succeed, failed };
        static ComboType succeed(std::int64_t days) { return ComboType(Kind::succeed, days); }
        static ComboType failed(std::int64_t days) { return ComboType(Kind::failed, days); }
        Kind kind() const { return kind_; }
        std::int64_t days() const { return days_; }
        bool operator==(const ComboType&) const = default;

    private:
        ComboType(Kind kind, std::int64_t days) : kind_(kind), days_(days) {}
        Kind kind_;
        std::int64_t days_;
    };

    // How many days back a streak looks at most.
    static constexpr int lookBackDays = 100;

    // The streaks as of now: yesterday's run of days, continued by today when today
    // already decides (a limit passed, or sleep known).
    static EventsCombo currentCombo();
    // The streaks of the run of days ending with the day of `date`, at most
    // lookBackDays days; a day without data ends a streak. Dated `date`.
    static EventsCombo pastCombo(platform::Date date);

    platform::Date date;
    std::optional<ComboType> screenTimeCombo;
    std::optional<ComboType> pickupCombo;
    std::optional<ComboType> sleepTimeCombo;

    bool operator==(const EventsCombo&) const = default;
};

}  // namespace dorvane
