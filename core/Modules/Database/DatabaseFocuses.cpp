#include "core/Modules/Database/DatabaseFocuses.hpp"

#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateIntervals.hpp"
#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Database/StoreWrites.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/HealthManager/HealthManager.hpp"

namespace dorvane::Database {

using Change = EventsOfInterval::EventsChangeType;
using detail::openStore;
using platform::Date;
using platform::DateInterval;
using platform::Object;
using platform::Results;

namespace {


const std::string& focusClass() {
    return Focus::objectSchema()->className();
}

Results liveFocuses(platform::ObjectStore& store) {
    return store.objects<Focus>().filter("isDeleted != true");
}

// The stored focus when it is live (looked up without a refresh).
std::optional<Object> liveFocusObject(platform::ObjectStore& store, const std::string& id) {
    auto focus = store.object(focusClass(), id);
    if (!focus || focus->get<bool>("isDeleted")) return std::nullopt;
    return focus;
}

// The health store's work on a focus: started, never awaited, its outcome unobserved.
void syncToHealth(const std::string& id) {
    static_cast<void>(HealthManager::shared().syncFocusToHealthKit(id));
}

// The summed progress of the listed focus records that are live.
double progressOf(const std::vector<std::string>& ids) {
    double sum = 0;
    for (const auto& id : ids)
        if (auto focus = getFocus(id)) sum += focus->progress;
    return sum;
}

}  // namespace

std::vector<std::string> getFocuses() {
    auto store = openStore();
    return detail::ids(liveFocuses(*store));
}

std::vector<std::string> getFocusesStartingBetween(const DateInterval& window) {
    auto store = openStore();
    return detail::ids(liveFocuses(*store).filter("start BETWEEN {%@, %@}", window.start(), window.end()));
}

std::vector<std::string> getFocusesOf(const std::string& tagId) {
    auto store = openStore();
    return detail::ids(liveFocuses(*store).filter("tagId == %@", tagId));
}

std::vector<std::string> getFocusesOf(const std::string& tagId, const DateInterval& startsBetween) {
    auto store = openStore();
    return detail::ids(liveFocuses(*store)
                           .filter("tagId == %@", tagId)
                           .filter("start BETWEEN {%@, %@}", startsBetween.start(), startsBetween.end())
                           .sorted("start"));
}

std::optional<Focus> getFocus(const std::string& id) {
    auto store = openStore();
    auto focus = liveFocusObject(*store, id);
    if (!focus) return std::nullopt;
    return Focus::fromObject(*focus);
}

std::optional<Focus> getFocus(Date start, Date end) {
    auto store = openStore();
    auto found = liveFocuses(*store).filter("start == %@ || end == %@", start, end).first();
    if (!found) return std::nullopt;
    return Focus::fromObject(*found);
}

std::optional<Focus> getRecentFocus(Date date) {
    auto store = openStore();
    auto found =
        liveFocuses(*store).filter("start BETWEEN {%@, %@}", startOfDay(date), endOfDay(date)).sorted("start").last();
    if (!found) return std::nullopt;
    return Focus::fromObject(*found);
}

std::string addFocus(const std::optional<std::string>& id, Date start, Date end, const std::string& tagId, double goal,
                     double progress, const std::optional<FocusType>& type, const std::optional<FocusMode>& mode,
                     const std::optional<std::string>& watchDeviceName) {
    Focus focus(id, start, end, tagId, goal, progress, type, mode, watchDeviceName);
    auto store = openStore();
    StoreWrites::add(*store, focus);
    StoreLog::write([&] { return StoreLog::addFocus(focus); });
    syncToHealth(*focus.id);
    detail::patchEventsOfToday({Change::focus(*focus.id)});
    return *focus.id;
}

void editFocus(const std::string& id, const std::optional<std::string>& tagId, const std::optional<Date>& start,
               std::optional<double> progress, std::optional<double> goal, const std::optional<AbstractFocusType>& type,
               const std::optional<FocusMode>& mode) {
    auto store = openStore();
    if (auto focus = liveFocusObject(*store, id)) {
        auto writer = openStore();
        writer->write([&] {
            if (tagId) writer->setValue(*focus, "tagId", *tagId);
            if (start) writer->setValue(*focus, "start", *start);
            if (progress) {
                writer->setValue(*focus, "progress", *progress);
                // The end follows the start as it now stands; without a start there is none to follow.
                if (auto begin = focus->get<std::optional<Date>>("start"))
                    writer->setValue(*focus, "end", *begin + *progress);
            }
            if (goal) writer->setValue(*focus, "goal", *goal);
            if (type) writer->setValue(*focus, "typeString", type->rawValue());
            if (mode) writer->setValue(*focus, "modeString", mode->rawValue());
        });
        StoreLog::write([&] { return StoreLog::editFocus(id); });
    }
    syncToHealth(id);
    detail::patchEventsOfToday({Change::focus(id)});
}

void deleteFocus(const std::string& id) {
    auto store = openStore();
    if (auto focus = liveFocusObject(*store, id)) {
        StoreWrites::markDeleted(*openStore(), *focus);
        StoreLog::write([&] { return StoreLog::deleteFocus(id); });
    }
    static_cast<void>(HealthManager::shared().removeFocusFromHealthKit(id, std::nullopt, std::nullopt));
    detail::patchEventsOfToday({Change::focus(id)});
}

std::optional<FocusCombo> getFocusCombo(const std::string& tagId, Date relativeDate) {
    std::optional<FocusGoal> goal;
    {
        auto store = openStore();
        if (auto tag = store->object<Tag>(tagId); tag && !tag->isDeleted) goal = tag->focusGoal();
    }
    std::int64_t goalDays = 0;
    std::int64_t focusDays = 0;
    bool goalRunOpen = goal.has_value();
    Date dayStart = startOfDay(relativeDate);
    for (int day = 0;; ++day) {
        // The previous calendar day: the one holding the second before this day's start.
        if (day > 0) dayStart = startOfDay(dayStart - 1);
        auto ids = getFocusesOf(tagId, DateInterval(dayStart, endOfDay(dayStart)));
        if (ids.empty()) {
            if (day == 0) continue;  // today may have no focus yet
            break;
        }
        ++focusDays;
        if (!goalRunOpen) continue;
        double sum = progressOf(ids);
        bool counts = goal->isGoal() ? sum >= goal->duration() : sum > goal->duration();
        if (counts) {
            ++goalDays;
        } else if (day > 0) {
            goalRunOpen = false;
        }
    }
    if (goal && goalDays >= 1) return goal->isGoal() ? FocusCombo::streak(goalDays) : FocusCombo::fail(goalDays);
    if (focusDays >= 1) return FocusCombo::focus(focusDays);
    return std::nullopt;
}

std::optional<double> getGoalProgress(const std::string& tagId, Date of) {
    std::optional<FocusGoal> goal;
    try {
        auto store = openStore();
        if (auto tag = store->object<Tag>(tagId); tag && !tag->isDeleted) goal = tag->focusGoal();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!goal || goal->duration() == 0) return std::nullopt;
    std::vector<std::string> ids;
    try {
        ids = getFocusesOf(tagId, DateIntervals::getDateInterval(of, 1));
    } catch (const std::exception&) {
        ids.clear();
    }
    double sum = 0;
    for (const auto& id : ids) {
        try {
            if (auto focus = getFocus(id)) sum += focus->progress;
        } catch (const std::exception&) {
            // A record that cannot be read adds nothing.
        }
    }
    return sum / goal->duration();
}

}  // namespace dorvane::Database
