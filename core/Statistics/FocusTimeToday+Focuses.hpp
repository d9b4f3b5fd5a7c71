#pragma once
// The widgets' focus records made from the statistics: one day's focus time per
// tag from that day's focus sessions (`FocusTimeToday.init(date:focuses:failedCount:)`),
// and a tag's series over stored days (`FocusTimeOfDays.init(tagId:focusTimeOfDays:)`).
// Building a day reads the store's tags on the calling thread; any thread. Neither
// reports an error: a store that cannot be read leaves tags out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/Database/Tag.hpp"
#include "core/Statistics/Focuses.hpp"
#include "shared/FocusTimeToday.hpp"

namespace dorvane {

// One entry per live unarchived tag, the no-tag tag included, in the store's tag
// order: the tag's focus seconds among `focuses` (0 when none; a focus of another or
// of no tag counts for no entry), its emoji, display title, goal duration and colour
// as "#rrggbb". lastFocusTime is the progress of the last of `focuses` (they come by
// start), 0 without any. `date` and `failedCount` are stored as given.
FocusTimeToday focusTimeToday(platform::Date date, const std::vector<FocusData>& focuses, std::int64_t failedCount);
// The live unarchived tags as focusTimeToday() reads them, in the store's tag order
// (those that cannot be read left out); for building many days from one reading.
std::vector<Tag> liveTagsForFocusDays();
// The same day from tags read before.
FocusTimeToday focusTimeToday(platform::Date date, const std::vector<FocusData>& focuses, std::int64_t failedCount,
                              const std::vector<Tag>& liveTags);

// Without a tag id: every day's total over all its entries, with the framework's
// "focus-total-tag" image and no goal. With one: every day's total of that tag (0
// when the day lacks it), with the icon and goal of the first tag of that id in the
// intent tag list, or neither when the list lacks it.
FocusTimeOfDays focusTimeOfDays(const std::optional<std::string>& tagId, const std::vector<FocusTimeToday>& days);

}  // namespace dorvane
