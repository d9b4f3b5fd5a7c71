#include "core/Modules/Database/DatabaseTags.hpp"

#include <algorithm>
#include <limits>

#include "core/Extensions/TagColors.hpp"
#include "core/Modules/Database/Database.hpp"
#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Database/StoreWrites.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/UUID.hpp"
#include "shared/Localization.hpp"

namespace dorvane::Database {

using detail::openStore;
using platform::Object;
using platform::ObjectStore;
using platform::PredicateFormat;

namespace {

constexpr std::int64_t notPlaced = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t noTagSort = std::numeric_limits<std::int64_t>::min();

// value + by, held at the largest value instead of overflowing.
std::int64_t saturatingAdd(std::int64_t value, std::int64_t by) {
    if (by > 0 && value > notPlaced - by) return notPlaced;
    return value + by;
}

// The default tag type an id stands for: its first non-empty run of text between hyphens.
std::string tagKey(const std::string& id) {
    std::size_t start = id.find_first_not_of('-');
    if (start == std::string::npos) return id;
    std::size_t end = id.find('-', start);
    std::string first = id.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return DefaultTagType::fromRawValue(first) ? first : id;
}

std::optional<Object> liveTagObject(ObjectStore& store, const std::string& id) {
    auto tag = store.object(Tag::objectSchema()->className(), id);
    if (!tag || tag->get<bool>("isDeleted")) return std::nullopt;
    return tag;
}

// Rewrites the stored tag through its record: only the fields that changed are written.
template <class Change>
void modifyTag(ObjectStore& store, Object& object, Change&& change) {
    Tag tag = Tag::fromObject(object);
    change(tag);
    store.add(tag.toObject(), ObjectStore::UpdatePolicy::modified);
}

// When the tag was the default focus tag, the no-tag record takes that role.
void handOverDefaultFocusTag(const std::vector<std::string>& ids) {
    auto current = Settings::defaultFocusTagId();
    if (current && std::find(ids.begin(), ids.end(), *current) != ids.end())
        Settings::setDefaultFocusTagId(getDefaultTag().id);
}

// Merges the duplicates of one default tag into its canonical record.
void mergeDuplicates(DefaultTagType type) {
    const std::string raw = type.rawValue();
    auto store = openStore();
    auto tags = store->objects<Tag>();
    auto duplicates = (type == DefaultTagType::theDefault
                           ? tags.filter("isDeleted != true && isDefault == true && id != %@", raw)
                           : tags.filter("isDeleted != true && id BEGINSWITH %@ && id != %@", raw, raw))
                          .sorted("created")
                          .objects();
    auto strays = store->objects<Focus>().filter("isDeleted != true && tagId BEGINSWITH %@ && tagId != %@", raw, raw);
    if (duplicates.empty() && strays.isEmpty()) return;

    bool hasCanonical = false;
    try {
        hasCanonical = getTag(raw).has_value();
    } catch (const std::exception&) {
        hasCanonical = false;
    }
    if (!hasCanonical) StoreWrites::add(*store, makeDefaultTag(type));

    const std::string defaultTitle = localized(type.titleKey());
    for (Object& duplicate : duplicates) {
        auto duplicateId = detail::textId(duplicate);
        if (!duplicateId) continue;  // cannot be addressed; left as it is
        store->write([&] {
            store->setValue(store->objects<Focus>().filter("isDeleted != true && tagId == %@", *duplicateId), "tagId",
                            raw);
            auto canonical = store->object(Tag::objectSchema()->className(), raw);
            auto title = duplicate.get<std::optional<std::string>>("title");
            auto emoji = duplicate.get<std::optional<std::string>>("emoji");
            if (canonical && title != defaultTitle) store->setValue(*canonical, "title", title);
            bool emojiDiffers = type == DefaultTagType::theDefault ? emoji.has_value() : emoji != type.emoji();
            if (canonical && emojiDiffers) store->setValue(*canonical, "emoji", emoji);
            store->setValue(duplicate, "isDeleted", true);
        });
    }
    store->write([&] { store->setValue(strays, "tagId", raw); });
}

}  // namespace

std::int64_t defaultTagSort(DefaultTagType type) {
    switch (type.value()) {
        case DefaultTagType::theDefault:
            return noTagSort;
        case DefaultTagType::working:
            return 0;
        case DefaultTagType::reading:
            return 1;
        case DefaultTagType::studying:
            return 2;
        case DefaultTagType::meditation:
            return 3;
    }
    return notPlaced;
}

Tag makeDefaultTag(DefaultTagType type) {
    const auto& palette = TagColors::defaultTagColors();
    auto entry = palette.find(type.rawValue());
    platform::Color color = entry != palette.end() ? entry->second : TagColors::random(true);
    Tag tag(type.rawValue(), localized(type.titleKey()), type.emoji(), color, false, defaultTagSort(type));
    tag.isDefault = type == DefaultTagType::theDefault;
    return tag;
}

std::optional<Tag> getTag(const std::string& id) {
    auto store = openStore();
    auto tag = store->object<Tag>(id);
    if (!tag || tag->isDeleted) return std::nullopt;
    return tag;
}

std::vector<std::string> getTags(bool archived, bool discardDefault) {
    PredicateFormat predicate = PredicateFormat("isDeleted != true && isArchived == ") +
                                (archived ? PredicateFormat("true") : PredicateFormat("false"));
    if (discardDefault) predicate = predicate + PredicateFormat("&& isDefault == false");
    auto store = openStore();
    // The last sort applied leads: the default tag first, then by sort.
    auto ids = detail::ids(store->objects<Tag>().filter(predicate).sorted("sort").sorted("isDefault", false));
    std::vector<std::string> keys;
    for (const auto& id : ids) {
        std::string key = tagKey(id);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    }
    if (keys.size() < ids.size()) clearTags();
    return keys;
}

Tag getDefaultTag() {
    const std::string id = DefaultTagType(DefaultTagType::theDefault).rawValue();
    auto store = openStore();
    if (auto tag = store->object<Tag>(id)) return *tag;
    Tag tag = DefaultTagType::makeNoTagRecord();
    // Made again wherever it is missing, so its creation tells no observer.
    StoreWrites::add(*store, tag, platform::CommitOptions{{}, true});
    return tag;
}

void setupStoreData() {
    createCurrentDeviceIfNeeded();
    createDefaultTagsIfNeeded();
}

void createDefaultTagsIfNeeded() {
    static const platform::DefaultsKey<bool> shouldCreateDefaultTags("SettingsModule.shouldCreateDefaultTags", true,
                                                                     platform::UserDefaults::standard());
    if (!getTags(false, false).empty() && !shouldCreateDefaultTags.get()) return;
    // All the missing tags in one transaction, and the once-flag cleared only after
    // it committed: a start ended midway leaves all of them or none, and the next
    // start adds what is missing (the ids are fixed, so nothing twice).
    auto store = openStore();
    StoreWrites::inWriteTransaction(*store, [&] {
        for (DefaultTagType type : DefaultTagType::initialTags()) {
            bool exists = false;
            try {
                exists = getTag(type.rawValue()).has_value();
            } catch (const std::exception&) {
                exists = false;
            }
            if (!exists) StoreWrites::add(*store, makeDefaultTag(type));
        }
    });
    shouldCreateDefaultTags.set(false);
}

void clearTags() {
    for (DefaultTagType type : DefaultTagType::allTags()) mergeDuplicates(type);
}

void resetInvalidateTagSort() {
    auto store = openStore();
    auto tags = store->objects<Tag>();
    auto unplaced = tags.filter("sort == %@", notPlaced).sorted("created").objects();
    if (unplaced.empty()) return;
    std::int64_t largest = -1;
    if (auto max = tags.filter("sort != %@", notPlaced).max("sort"))
        if (auto value = max->getIf<std::int64_t>()) largest = *value;
    for (Object& tag : unplaced) {
        std::int64_t sort = noTagSort;
        if (!tag.get<bool>("isDefault")) {
            largest = saturatingAdd(largest, 1);
            sort = largest;
        }
        store->write([&] { store->setValue(tag, "sort", sort); });
    }
}

void clearStoreDatabase() {
    clearTags();
    resetInvalidateTagSort();
}

std::string addTag(const std::string& title, const std::optional<std::string>& emoji,
                   const platform::DynamicColor& color, const FocusType& focusType,
                   const std::optional<FocusGoal>& focusGoal, const std::optional<FocusNotification>& notification,
                   bool syncToMindfulness,
                   const std::optional<std::vector<std::int64_t>>& stateOfMindAssociationsRawValue) {
    auto store = openStore();
    std::int64_t largest = -1;
    if (auto max = store->objects<Tag>().max("sort"))
        if (auto value = max->getIf<std::int64_t>()) largest = *value;
    // A tag still holding the not-yet-placed value makes the new one unplaced too;
    // the sort repair of the next start numbers both.
    Tag tag(platform::UUID::make().uuidString(), title, emoji, color, syncToMindfulness, saturatingAdd(largest, 1));
    tag.setType(focusType);
    tag.setFocusGoal(focusGoal);
    tag.setNotification(notification);
    if (stateOfMindAssociationsRawValue)
        tag.stateOfMindAssociationsList.insert(tag.stateOfMindAssociationsList.end(),
                                               stateOfMindAssociationsRawValue->begin(),
                                               stateOfMindAssociationsRawValue->end());
    StoreLog::write([&] { return StoreLog::addTag(tag); });
    StoreWrites::add(*store, tag);
    detail::postUpdateRelevantShortcuts();
    return *tag.id;
}

void moveTag(const std::string& id, const std::string& after) {
    try {
        auto store = openStore();
        if (!liveTagObject(*store, id)) return;
    } catch (const std::exception&) {
        return;
    }
    auto store = openStore();
    auto order = store->objects<Tag>().sorted("sort").objects();
    auto placeOf = [&](const std::string& wanted) {
        return std::find_if(order.begin(), order.end(),
                            [&](const Object& tag) { return detail::textId(tag) == wanted; });
    };
    auto from = placeOf(id);
    auto to = placeOf(after);
    if (from != order.end() && to != order.end() && from != to) {
        auto first = std::min(from, to);
        auto last = std::max(from, to) + 1;
        std::int64_t smallest = notPlaced;
        for (auto it = first; it != last; ++it) smallest = std::min(smallest, it->get<std::int64_t>("sort"));
        if (from < to) {
            std::rotate(from, from + 1, last);  // the tag goes to the end of the stretch
        } else {
            std::rotate(first, from, from + 1);  // the tag goes to the front
        }
        store->write([&] {
            std::int64_t sort = smallest;
            for (auto it = first; it != last; ++it) {
                store->setValue(*it, "sort", sort);
                sort = saturatingAdd(sort, 1);
            }
        });
    }
    updateTagsDisplayInIntent();
}

std::string editTag(const std::string& id, const std::optional<std::string>& title,
                    const std::optional<std::string>& emoji, const std::optional<platform::DynamicColor>& color,
                    const std::optional<FocusType>& focusType, const UpdateFocusGoal& updateFocusGoal,
                    const UpdateNotification& updateNotification, std::optional<bool> syncToMindfulness,
                    const std::optional<std::vector<std::int64_t>>& stateOfMindAssociationsRawValue) {
    try {
        auto store = openStore();
        if (!liveTagObject(*store, id)) return id;
    } catch (const std::exception&) {
        return id;
    }
    StoreLog::write([&] { return StoreLog::editTag(id, title, emoji); });
    auto store = openStore();
    store->write([&] {
        auto object = liveTagObject(*store, id);
        if (!object) return;
        modifyTag(*store, *object, [&](Tag& tag) {
            if (title) tag.title = *title;
            if (emoji) tag.emoji = tag.isDefault ? std::nullopt : emoji;
            if (color) tag.setColor(*color);
            if (focusType) tag.setType(*focusType);
            if (updateFocusGoal.update) tag.setFocusGoal(updateFocusGoal.focusGoal);
            if (updateNotification.update) tag.setNotification(updateNotification.notification);
            if (syncToMindfulness) tag.syncToMindfulness = *syncToMindfulness;
            if (stateOfMindAssociationsRawValue) tag.stateOfMindAssociationsList = *stateOfMindAssociationsRawValue;
        });
    });
    detail::postUpdateRelevantShortcuts();
    return id;
}

void deleteTag(const std::string& id, const std::optional<std::string>& migrateTo) {
    {
        auto store = openStore();
        if (!liveTagObject(*store, id)) return;
    }
    StoreLog::write([&] { return StoreLog::deleteTag(id); });
    auto store = openStore();
    if (migrateTo) {
        auto tag = liveTagObject(*store, id);
        if (!tag) return;
        StoreWrites::deleteTag(*store, *tag, store->objects<Focus>().filter("isDeleted != true && tagId == %@", id),
                               *migrateTo);
    } else {
        for (const auto& focusId : getFocusesOf(id)) deleteFocus(focusId);
        auto tag = liveTagObject(*store, id);
        if (!tag) return;
        StoreWrites::markDeleted(*store, *tag);
    }
    handOverDefaultFocusTag({id});
    updateTagsDisplayInIntent();
    detail::postUpdateRelevantShortcuts();
}

void archiveTag(const std::string& id, bool archive) {
    {
        auto store = openStore();
        if (!liveTagObject(*store, id)) return;
    }
    auto store = openStore();
    auto tag = liveTagObject(*store, id);
    if (!tag) return;
    StoreWrites::archiveTag(*store, *tag, archive);
    if (archive) handOverDefaultFocusTag({id});
    detail::postUpdateRelevantShortcuts();
}

void archiveTags(const std::vector<std::string>& ids, bool archive) {
    auto store = openStore();
    store->write([&] {
        for (const auto& id : ids)
            if (auto tag = liveTagObject(*store, id)) store->setValue(*tag, "isArchived", archive);
    });
    if (archive) handOverDefaultFocusTag(ids);
    updateTagsDisplayInIntent();
    detail::postUpdateRelevantShortcuts();
}

}  // namespace dorvane::Database
