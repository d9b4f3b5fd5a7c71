#pragma once
// Focus sessions in the store: queries by tag and start time, single records, the
// writes that record, change and soft-delete a focus (each handed to the health
// store and patched into today's cached events), a tag's goal progress of a day and
// its run of consecutive days (the focus combo). None of these queries filters by
// device. Operations of the Database facade (see Database.hpp); any thread.
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/Database/Focus.hpp"
#include "core/Statistics/FocusCombo.hpp"
#include "platform/foundation/Date.hpp"
#include "shared/FocusType.hpp"

namespace dorvane::Database {

// Ids of the live focus records, in the store's order.
std::vector<std::string> getFocuses();
// ... whose start lies in the window (both bounds included), in the store's order.
std::vector<std::string> getFocusesStartingBetween(const platform::DateInterval& window);
// ... of one tag, in the store's order.
std::vector<std::string> getFocusesOf(const std::string& tagId);
// ... of one tag whose start lies in the window, by start.
std::vector<std::string> getFocusesOf(const std::string& tagId, const platform::DateInterval& startsBetween);

// The live focus with that id.
std::optional<Focus> getFocus(const std::string& id);
// A live focus that starts at `start` or ends at `end`.
std::optional<Focus> getFocus(platform::Date start, platform::Date end);
// The live focus that started latest on the date's calendar day.
std::optional<Focus> getRecentFocus(platform::Date date);

// Stores a focus of this device (replacing a record with the same id whole) and
// returns its id (a new upper-case UUID without one). Like editFocus() and
// deleteFocus(), it then starts the health manager's work on the focus without
// waiting for it.
std::string addFocus(const std::optional<std::string>& id, platform::Date start, platform::Date end,
                     const std::string& tagId, double goal, double progress, const std::optional<FocusType>& type,
                     const std::optional<FocusMode>& mode, const std::optional<std::string>& watchDeviceName);
// Changes the given fields of a live focus; a new progress also moves the end to
// start + progress (nothing moves for a record without a start).
void editFocus(const std::string& id, const std::optional<std::string>& tagId,
               const std::optional<platform::Date>& start, std::optional<double> progress, std::optional<double> goal,
               const std::optional<AbstractFocusType>& type, const std::optional<FocusMode>& mode);
// Soft-deletes a live focus and removes its health-store samples.
void deleteFocus(const std::string& id);

// The tag's run of consecutive days with focus records up to the date, and within
// it the days that reach an at-least goal (streak) or pass an at-most goal (fail).
std::optional<FocusCombo> getFocusCombo(const std::string& tagId, platform::Date relativeDate);
// The tag's focus progress on the date's calendar day as a fraction of its goal;
// none when the tag is missing, has no goal, its goal is 0 s, or the store cannot
// be read. Never throws.
std::optional<double> getGoalProgress(const std::string& tagId, platform::Date of);

}  // namespace dorvane::Database
