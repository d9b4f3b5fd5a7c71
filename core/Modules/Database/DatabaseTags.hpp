#pragma once
// Focus tags in the store: reading one tag or the ordered ids, the default tags of
// a new installation, the repair of duplicated default tags and of unplaced sorts,
// and adding, moving, editing, deleting and archiving tags. Tags are ordered by
// `sort` ascending; the largest 64-bit value marks a tag not yet placed, the
// smallest the no-tag default tag. The writes post updateRelevantShortcuts on the
// calling thread. Operations of the Database facade (see Database.hpp); any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Modules/Database/DefaultTagType.hpp"
#include "core/Modules/Database/FocusGoal.hpp"
#include "core/Modules/Database/FocusNotification.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "platform/graphics/Color.hpp"
#include "shared/FocusType.hpp"

namespace dorvane::Database {

// The sort a default tag's record is created with (the no-tag tag: the smallest value).
std::int64_t defaultTagSort(DefaultTagType type);
// The record of a default tag as the store creates it: the type's id, localised
// title, emoji and sort, its palette colour, isDefault for theDefault. Not stored.
Tag makeDefaultTag(DefaultTagType type);

// The live tag with that id.
std::optional<Tag> getTag(const std::string& id);
// Ids of the live tags, archived or not, the default tag first unless discarded,
// then by sort. A default tag and a duplicate of it (an id beginning with the
// default's raw value and "-") give one entry; finding such a pair runs clearTags().
std::vector<std::string> getTags(bool archived, bool discardDefault);
// The record with id "default", also when soft-deleted; made (with sort 0) when missing.
Tag getDefaultTag();

// The start-up data: the current device's record, then the default tags once.
void setupStoreData();
// Creates the initial default tags that have no live record, the first time and
// whenever no live unarchived tag is left (once-flag
// "SettingsModule.shouldCreateDefaultTags" in the standard preferences). They are
// added in one transaction and the flag is cleared once it committed, so a start
// that ends midway is completed by the next one.
void createDefaultTagsIfNeeded();
// Merges duplicated default tags into their canonical record.
void clearTags();
// Numbers the tags that are not yet placed after the largest placed sort.
void resetInvalidateTagSort();
// clearTags(), then resetInvalidateTagSort().
void clearStoreDatabase();

// Stores a new tag one above the largest sort (the not-yet-placed value when the
// largest is taken) and returns its id.
std::string addTag(const std::string& title, const std::optional<std::string>& emoji,
                   const platform::DynamicColor& color, const FocusType& focusType,
                   const std::optional<FocusGoal>& focusGoal, const std::optional<FocusNotification>& notification,
                   bool syncToMindfulness,
                   const std::optional<std::vector<std::int64_t>>& stateOfMindAssociationsRawValue);

// Puts the tag at the place of the `after` tag; the tags in between shift by one.
void moveTag(const std::string& id, const std::string& after);

struct UpdateFocusGoal {
    bool update = false;
    std::optional<FocusGoal> focusGoal;
};
struct UpdateNotification {
    bool update = false;
    std::optional<FocusNotification> notification;
};
// Changes the given fields of a live tag (a default tag's emoji is cleared instead
// of set) and returns the id.
std::string editTag(const std::string& id, const std::optional<std::string>& title,
                    const std::optional<std::string>& emoji, const std::optional<platform::DynamicColor>& color,
                    const std::optional<FocusType>& focusType, const UpdateFocusGoal& updateFocusGoal,
                    const UpdateNotification& updateNotification, std::optional<bool> syncToMindfulness,
                    const std::optional<std::vector<std::int64_t>>& stateOfMindAssociationsRawValue);

// Soft-deletes a tag; its focus records move to `migrateTo`, or are deleted with
// deleteFocus() without one. A tag that was the default focus tag hands that role
// to the no-tag record.
void deleteTag(const std::string& id, const std::optional<std::string>& migrateTo);
// Archives or restores one tag, or several in one transaction.
void archiveTag(const std::string& id, bool archive);
void archiveTags(const std::vector<std::string>& ids, bool archive);

}  // namespace dorvane::Database
