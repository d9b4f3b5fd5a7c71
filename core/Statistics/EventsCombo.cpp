#include "core/Statistics/EventsCombo.hpp"

#include <mutex>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"

namespace dorvane {

using platform::Date;
using ComboType = EventsCombo::ComboType;

namespace {

// Whether a day met a goal; none for a day without data for it.
struct DayOutcome {
    std::optional<bool> screenTime;
    std::optional<bool> pickups;
    std::optional<bool> sleep;
};

struct Goals {
    double screenTime = Settings::defaultScreenTimeGoal();
    std::int64_t pickups = Settings::defaultPickupGoal();
    double sleep = Settings::defaultSleepTimeGoal();
};

DayOutcome outcomeOf(const EventsOfDay& day, const Goals& goals) {
    DayOutcome outcome;
    if (auto screenTime = day.screenTime()) outcome.screenTime = *screenTime <= goals.screenTime;
    // A day without pickups has no data, though zero is under the limit.
    if (auto pickups = day.pickupTimes()) outcome.pickups = *pickups <= goals.pickups;
    if (auto sleep = day.sleepTime()) outcome.sleep = *sleep >= goals.sleep;
    return outcome;
}

// One goal's streak while it is still open.
struct Streak {
    std::optional<ComboType> combo;
    bool open = true;

    void add(const std::optional<bool>& met) {
        if (!open) return;
        if (!met) {
            open = false;
        } else if (!combo) {
            combo = *met ? ComboType::succeed(1) : ComboType::failed(1);
        } else if ((combo->kind() == ComboType::Kind::succeed) == *met) {
            combo = *met ? ComboType::succeed(combo->days() + 1) : ComboType::failed(combo->days() + 1);
        } else {
            open = false;
        }
    }
};

// Today's streak continues the past one of the same kind; a different kind starts anew.
std::optional<ComboType> merged(const std::optional<ComboType>& today, const std::optional<ComboType>& past,
                                bool pastAloneCounts) {
    if (!today) return pastAloneCounts ? past : std::nullopt;
    if (!past || past->kind() != today->kind()) return today;
    return today->kind() == ComboType::Kind::succeed ? ComboType::succeed(today->days() + past->days())
                                                     : ComboType::failed(today->days() + past->days());
}

// The last past streak computed, guarded: currentCombo() may run on several threads.
std::mutex& pastCacheMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::optional<EventsCombo>& pastCache() {
    static auto* cached = new std::optional<EventsCombo>;
    return *cached;
}

}  // namespace

EventsCombo EventsCombo::pastCombo(Date date) {
    Goals goals;
    Streak screenTime, pickups, sleep;
    Date day = date;
    for (int visited = 0; visited < lookBackDays; ++visited) {
        DayOutcome outcome = outcomeOf(EventsOfDay(day, std::nullopt), goals);
        screenTime.add(outcome.screenTime);
        pickups.add(outcome.pickups);
        sleep.add(outcome.sleep);
        if (!screenTime.open && !pickups.open && !sleep.open) break;
        // The previous calendar day, however long this one was.
        day = addingDay(startOfDay(day), -1);
    }
    return EventsCombo{date, screenTime.combo, pickups.combo, sleep.combo};
}

EventsCombo EventsCombo::currentCombo() {
    Date now = Date::now();
    Goals goals;
    EventsOfDay today(now, std::nullopt);
    DayOutcome outcome = outcomeOf(today, goals);

    std::optional<EventsCombo> past;
    {
        std::lock_guard lock(pastCacheMutex());
        if (pastCache() && isYesterdayInCurrentRegion(pastCache()->date)) past = pastCache();
    }
    if (!past) {
        past = pastCombo(addingDay(now, -1));
        std::lock_guard lock(pastCacheMutex());
        pastCache() = past;
    }

    EventsCombo combo{now, std::nullopt, std::nullopt, std::nullopt};
    // Today can only have failed a limit so far; sleep is known once the night is over.
    if (outcome.screenTime == false) combo.screenTimeCombo = ComboType::failed(1);
    if (outcome.pickups == false) combo.pickupCombo = ComboType::failed(1);
    if (outcome.sleep) combo.sleepTimeCombo = *outcome.sleep ? ComboType::succeed(1) : ComboType::failed(1);

    combo.screenTimeCombo = merged(combo.screenTimeCombo, past->screenTimeCombo, true);
    combo.pickupCombo = merged(combo.pickupCombo, past->pickupCombo, true);
    combo.sleepTimeCombo = merged(combo.sleepTimeCombo, past->sleepTimeCombo, false);
    return combo;
}

}  // namespace dorvane
