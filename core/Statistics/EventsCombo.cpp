#include "core/Statistics/EventsCombo.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"
#include "core/Statistics/StatisticsSupport.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/objectstore/Observation.hpp"

namespace dorvane {

using platform::Date;
using platform::DateInterval;
using ComboType = EventsCombo::ComboType;

namespace {

using Tokens = std::vector<std::unique_ptr<platform::NotificationToken>>;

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
// It is dropped when what it was computed from changes: a goal, a setting the days
// depend on, the user's devices, or a record of the days it looked at (a cloud
// sync can bring those later the same day). A drop also voids a streak still being
// computed, which may have read the old values.
class PastStreaks {
public:
    static PastStreaks& shared() {
        // Never destroyed: notices may still arrive while the process exits.
        static auto* streaks = [] {
            auto* made = new PastStreaks;
            // The streak belongs to the store it was computed from.
            platform::ProcessReset::add([made] { made->clear(); });
            return made;
        }();
        return *streaks;
    }

    std::optional<EventsCombo> find() {
        std::lock_guard lock(mutex_);
        if (cached_ && isYesterdayInCurrentRegion(cached_->date)) return cached_;
        return std::nullopt;
    }

    std::uint64_t generation() {
        observeSettingsOnce();
        std::lock_guard lock(mutex_);
        return generation_;
    }

    // Watches the records whose start or end lies in the span, and the devices; none
    // when the store cannot be watched (the streak is then not kept).
    std::optional<Tokens> watch(const DateInterval& span) {
        try {
            auto store = statistics::openStore();
            Tokens tokens;
            auto changed = [](const platform::ResultsChange& change) {
                if (change.kind != platform::ResultsChange::Kind::initial) PastStreaks::shared().clear();
            };
            for (const auto& schema :
                 {Alive::objectSchema(), Pickup::objectSchema(), Walk::objectSchema(), Focus::objectSchema()}) {
                tokens.push_back(store->objects(schema->className())
                                     .filter("start BETWEEN {%@, %@} OR end BETWEEN {%@, %@}", span.start(), span.end(),
                                             span.start(), span.end())
                                     .observe(changed));
            }
            tokens.push_back(store->objects<Device>().observe(changed));
            return tokens;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    void keep(const EventsCombo& combo, std::uint64_t generation, Tokens tokens) {
        Tokens released;  // ended after the lock: ending an observation waits for the store's lock
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            released = std::move(tokens);
            return;
        }
        released = std::exchange(tokens_, std::move(tokens));
        cached_ = combo;
    }

    void clear() {
        Tokens released;
        std::lock_guard lock(mutex_);
        released = std::exchange(tokens_, {});
        cached_.reset();
        ++generation_;
    }

private:
    void observeSettingsOnce() {
        std::lock_guard lock(mutex_);
        if (observingSettings_) return;
        observingSettings_ = true;
        for (const std::string& name : {Settings::NotificationName::defaultScreenTimeGoalChanged(),
                                        Settings::NotificationName::defaultPickupGoalChanged(),
                                        Settings::NotificationName::defaultSleepTimeGoalChanged(),
                                        Settings::NotificationName::startOfDayScreenTimeChanged(),
                                        Settings::NotificationName::excludeFocusTimeChanged(),
                                        Settings::NotificationName::defaultSleepSourceDidChange()}) {
            settingsTokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [](const platform::Notification&) { PastStreaks::shared().clear(); }));
        }
    }

    std::mutex mutex_;
    std::optional<EventsCombo> cached_;
    Tokens tokens_;
    std::uint64_t generation_ = 0;
    bool observingSettings_ = false;
    std::vector<std::unique_ptr<platform::ObservationToken>> settingsTokens_;
};

// What the past streak up to the day of `date` reads: from the evening before its
// earliest day to the end of that day's statistics day.
DateInterval lookedAt(Date date) {
    Date last = startOfDay(date);
    Date first = addingDay(last, -(EventsCombo::lookBackDays - 1));
    Date to = statistics::statisticsDay(last, Settings::startOfDayScreenTime()).end();
    return DateInterval(std::min(eightPM(addingDay(first, -1)), first), to);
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

    auto& streaks = PastStreaks::shared();
    std::optional<EventsCombo> past = streaks.find();
    if (!past) {
        std::uint64_t generation = streaks.generation();
        Date yesterday = addingDay(now, -1);
        auto tokens = streaks.watch(lookedAt(yesterday));
        past = pastCombo(yesterday);
        if (tokens) streaks.keep(*past, generation, std::move(*tokens));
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
