/*
 * Tests the tag operations of the Database facade on a test store that is opened before each test.
 * Tests place raw records straight into the store with put and read them back with stored, then
 * check what the facade's listing, merging, sort repair, add, move, edit, delete, archive and
 * default-tag calls leave behind. Delete and archive are also checked for their side effects: the
 * default focus tag setting, the shortcut-update notice and the intent tag list.
 */
#include <limits>

#include "DatabaseFacadeTestSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "platform/foundation/DefaultsKey.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"

namespace Database = dorvane::Database;
using dorvane::DefaultTagType;
using dorvane::Focus;
using dorvane::FocusGoal;
using dorvane::FocusNotification;
using dorvane::FocusType;
using dorvane::Settings;
using dorvane::Tag;
using facadetest::Posts;

namespace {

// Largest int64 sort, marking a tag with no place in the order. Sort repair renumbers such tags.
constexpr std::int64_t notPlaced = std::numeric_limits<std::int64_t>::max();
// Lowest int64 sort, which the repair gives the no-tag record (see SortRepair…).
constexpr std::int64_t noTagSort = std::numeric_limits<std::int64_t>::min();

class DatabaseTagOperationTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
    }
    static Tag tag(const std::string& id, std::int64_t sort) {
        return Tag(id, "title " + id, "🙂", platform::Color(), false, sort);
    }
    static Focus focus(const std::string& id, const std::string& tagId) {
        // Ends fifty minutes ago after a ten-minute, 600-second run.
        platform::Date start = platform::Date::now() - 3600;
        return Focus(id, start, start + 600, tagId, 600, 600, std::nullopt, std::nullopt, std::nullopt);
    }
    static std::vector<std::int64_t> sorts(const std::vector<std::string>& ids) {
        std::vector<std::int64_t> values;
        for (const auto& id : ids) values.push_back(stored<Tag>(id)->sort);
        return values;
    }
    static std::vector<std::string> idsBySort() {
        std::vector<std::string> ids;
        // Covers every stored tag, including deleted and archived ones, in ascending sort.
        for (const Tag& tag : store()->objects<Tag>().sorted("sort").records<Tag>()) ids.push_back(*tag.id);
        return ids;
    }
    static std::string addTag(const std::string& title) {
        return Database::addTag(title, "🙂", platform::Color(), FocusType::addTime(), std::nullopt, std::nullopt,
                                false, std::nullopt);
    }
    // Defaults flag that setupStoreData reads. It defaults to true and is false after the first
    // setup.
    static platform::DefaultsKey<bool> onceFlag() {
        return {"SettingsModule.shouldCreateDefaultTags", true, platform::UserDefaults::standard()};
    }
};

}  // namespace

TEST_F(DatabaseTagOperationTests, OrderedIdsPutTheDefaultTagFirstThenFollowTheSort) {
    Tag noTag = Database::makeDefaultTag(DefaultTagType::theDefault);
    Tag working = Database::makeDefaultTag(DefaultTagType::working);
    Tag custom = tag("CUSTOM", 5);
    Tag early = tag("EARLY", -3);
    Tag archived = tag("ARCHIVED", 1);
    archived.isArchived = true;
    Tag deleted = tag("DELETED", 2);
    deleted.isDeleted = true;
    put(custom, working, archived, noTag, deleted, early);

    struct Case {
        bool archived, discardDefault;
        std::vector<std::string> ids;
    };
    // Live listing puts "default" first, then the rest by sort: EARLY -3, working, CUSTOM 5.
    // DELETED never shows. Archived listing gives only ARCHIVED, whatever discardDefault is.
    for (const Case& c : {Case{false, false, {"default", "EARLY", "working", "CUSTOM"}},
                          Case{false, true, {"EARLY", "working", "CUSTOM"}}, Case{true, false, {"ARCHIVED"}},
                          Case{true, true, {"ARCHIVED"}}}) {
        EXPECT_EQ(Database::getTags(c.archived, c.discardDefault), c.ids) << c.archived << c.discardDefault;
    }
}

TEST_F(DatabaseTagOperationTests, ADuplicatedDefaultTagIsListedOnceAndMergedIntoItsCanonicalRecord) {
    Tag working = Database::makeDefaultTag(DefaultTagType::working);
    Tag older("working-OLD", dorvane::localized("Focus.Tag.Work"), "🔨", platform::Color(), false, 7);
    // newer is made 60 seconds after older, so it counts as the newest duplicate.
    clock->advance(60);
    Tag newer("working-NEW", "Deep work", std::nullopt, platform::Color(), false, 8);
    put(working, older, newer, focus("F-OLD", "working-OLD"), focus("F-NEW", "working-NEW"),
        focus("F-STRAY", "working-GONE"), focus("F-OTHER", "CUSTOM"));

    // Listing alone triggers the merge: both duplicates are marked deleted and only the canonical
    // id is listed.
    EXPECT_EQ(Database::getTags(false, false), (std::vector<std::string>{"working"}));

    EXPECT_TRUE(stored<Tag>("working-OLD")->isDeleted);
    EXPECT_TRUE(stored<Tag>("working-NEW")->isDeleted);
    auto canonical = Database::getTag("working");
    ASSERT_TRUE(canonical);
    // The newest duplicate's title and emoji win; its colour and sort stay the canonical's.
    EXPECT_EQ(canonical->title, "Deep work");
    EXPECT_EQ(canonical->emoji, std::nullopt);
    EXPECT_EQ(canonical->colorHex, working.colorHex);
    EXPECT_EQ(canonical->sort, 0);
    // F-STRAY, whose tag id has no stored record, also ends up on the canonical tag. F-OTHER keeps
    // its own tag.
    for (const char* id : {"F-OLD", "F-NEW", "F-STRAY"}) EXPECT_EQ(stored<Focus>(id)->tagId, "working") << id;
    EXPECT_EQ(stored<Focus>("F-OTHER")->tagId, "CUSTOM");
}

TEST_F(DatabaseTagOperationTests, SortRepairNumbersUnplacedTagsAfterTheLargestPlacedSort) {
    Tag placed = tag("PLACED", 4);
    Tag first = tag("FIRST", notPlaced);
    Tag noTag = Database::makeDefaultTag(DefaultTagType::theDefault);
    noTag.sort = notPlaced;
    // SECOND is made one second after FIRST and is numbered after it, even though it is put first
    // and is archived.
    clock->advance(1);
    Tag second = tag("SECOND", notPlaced);
    second.isArchived = true;
    put(second, placed, noTag, first);

    Database::resetInvalidateTagSort();
    // The largest placed sort is 4, so FIRST gets 5 and SECOND gets 6. The unplaced no-tag record
    // goes to the lowest value instead.
    EXPECT_EQ(sorts({"PLACED", "FIRST", "default", "SECOND"}), (std::vector<std::int64_t>{4, 5, noTagSort, 6}));
}

TEST_F(DatabaseTagOperationTests, AddedTagsGoOneAboveTheLargestSortAndSaturateAtTheLargestValue) {
    put(tag("A", 7));
    std::string next = addTag("Next");
    // The new id is a 36-character string made by addTag.
    EXPECT_EQ(next.size(), 36u);
    EXPECT_EQ(Database::getTag(next)->sort, 8);

    put(tag("SYNCED", notPlaced));
    std::string saturated = addTag("After a synced tag");
    // One above the largest int64 would overflow, so the new sort stays at the largest value.
    EXPECT_EQ(Database::getTag(saturated)->sort, notPlaced);
    Database::resetInvalidateTagSort();
    // The largest placed sort is now 8, so the two unplaced tags become 9 and 10 in order of
    // creation.
    EXPECT_EQ(sorts({"SYNCED", saturated}), (std::vector<std::int64_t>{9, 10}));
}

TEST_F(DatabaseTagOperationTests, AddTagStoresTheTypeGoalReminderAndAssociations) {
    std::string id =
        Database::addTag("Study", "📚", platform::Color::rgb24(0x336699), FocusType::countdown(1800),
                         FocusGoal::moreThanOrEqualTo(3600), std::nullopt, true, std::vector<std::int64_t>{2, 5});
    auto tag = Database::getTag(id);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->title, "Study");
    EXPECT_EQ(tag->type(), FocusType::countdown(1800));
    EXPECT_EQ(tag->focusGoal(), FocusGoal::moreThanOrEqualTo(3600));
    // An absent reminder is stored as the data "null" and reads back as no notification.
    EXPECT_EQ(tag->notificationData, platform::dataFromString("null"));
    EXPECT_FALSE(tag->notification());
    EXPECT_TRUE(tag->syncToMindfulness);
    EXPECT_EQ(tag->stateOfMindAssociationsList, (std::vector<std::int64_t>{2, 5}));
    EXPECT_EQ(tag->colorHex, dorvane::hex(platform::Color::rgb24(0x336699), false));
    EXPECT_FALSE(tag->isDefault);
}

TEST_F(DatabaseTagOperationTests, MovingATagTakesTheOtherTagsPlaceAndRenumbersTheStretch) {
    put(tag("A", 10), tag("B", 11), tag("C", 12), tag("D", 13), tag("E", 14));

    // E takes B's sort of 11, and B, C and D each shift up by one. The stretch keeps the values 10
    // to 14.
    Database::moveTag("E", "B");
    EXPECT_EQ(idsBySort(), (std::vector<std::string>{"A", "E", "B", "C", "D"}));
    EXPECT_EQ(sorts({"A", "E", "B", "C", "D"}), (std::vector<std::int64_t>{10, 11, 12, 13, 14}));

    // Moving down works the same way: E takes D's place and the tags in between shift.
    Database::moveTag("E", "D");
    EXPECT_EQ(idsBySort(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

    Database::moveTag("A", "A");
    // A move onto itself or onto a missing id leaves the order as it was.
    Database::moveTag("A", "MISSING");
    EXPECT_EQ(idsBySort(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_TRUE(dorvane::IntentDatabase::tags());  // published either way
}

TEST_F(DatabaseTagOperationTests, EditingChangesOnlyTheGivenFieldsAndClearsTheDefaultTagsEmoji) {
    Tag custom = tag("CUSTOM", 1);
    custom.setFocusGoal(FocusGoal::lessThanOrEqualTo(600));
    put(custom, Database::makeDefaultTag(DefaultTagType::theDefault));
    FocusNotification reminder({FocusNotification::Weekday::monday, FocusNotification::Weekday::wednesday},
                               platform::Date(8 * 3600));

    // nullopt leaves a field unchanged. For the goal and reminder pairs, {} leaves the field,
    // {true, value} sets it and {true, nullopt} clears it. The call returns the id it was given.
    EXPECT_EQ(Database::editTag("CUSTOM", "Renamed", std::nullopt, std::nullopt, std::nullopt, {}, {true, reminder},
                                std::nullopt, std::vector<std::int64_t>{3}),
              "CUSTOM");
    auto edited = Database::getTag("CUSTOM");
    EXPECT_EQ(edited->title, "Renamed");
    EXPECT_EQ(edited->emoji, custom.emoji);
    EXPECT_EQ(edited->focusGoal(), FocusGoal::lessThanOrEqualTo(600));
    EXPECT_EQ(edited->notification(), reminder);
    EXPECT_EQ(edited->stateOfMindAssociationsList, (std::vector<std::int64_t>{3}));

    // Clears the goal with {true, nullopt} and keeps the reminder with {}.
    Database::editTag("CUSTOM", std::nullopt, "🎯", std::nullopt, FocusType::countdown(900), {true, std::nullopt}, {},
                      true, std::nullopt);
    edited = Database::getTag("CUSTOM");
    EXPECT_EQ(edited->emoji, "🎯");
    EXPECT_EQ(edited->type(), FocusType::countdown(900));
    EXPECT_FALSE(edited->focusGoal());
    EXPECT_EQ(edited->notification(), reminder);
    EXPECT_TRUE(edited->syncToMindfulness);

    // The default tag cannot hold an emoji, so the given one is dropped and the stored emoji is
    // cleared.
    Database::editTag("default", std::nullopt, "🎯", std::nullopt, std::nullopt, {}, {}, std::nullopt, std::nullopt);
    EXPECT_EQ(Database::getTag("default")->emoji, std::nullopt);

    Posts shortcuts(Database::NotificationName::updateRelevantShortcuts());
    // A missing id still returns that id, and no shortcut-update notice is posted.
    EXPECT_EQ(
        Database::editTag("MISSING", "x", std::nullopt, std::nullopt, std::nullopt, {}, {}, std::nullopt, std::nullopt),
        "MISSING");
    EXPECT_EQ(shortcuts.count(), 0u);
}

TEST_F(DatabaseTagOperationTests, DeletingATagDeletesOrMovesItsFocusRecordsAndHandsOverTheDefaultFocusTag) {
    put(tag("GONE", 1), tag("MOVED", 2), tag("TARGET", 3), focus("F1", "GONE"), focus("F2", "MOVED"),
        focus("F3", "MOVED"));
    Settings::setDefaultFocusTagId("MOVED");
    Posts shortcuts(Database::NotificationName::updateRelevantShortcuts());

    // With no target, the tag's focuses are marked deleted along with it. The default focus tag
    // setting changes only when the deleted tag is the one it names.
    Database::deleteTag("GONE", std::nullopt);
    EXPECT_TRUE(stored<Tag>("GONE")->isDeleted);
    EXPECT_TRUE(stored<Focus>("F1")->isDeleted);
    EXPECT_EQ(Settings::defaultFocusTagId(), "MOVED");

    // With a target, the focuses move to it. The setting named MOVED, so it passes to "default".
    Database::deleteTag("MOVED", "TARGET");
    EXPECT_TRUE(stored<Tag>("MOVED")->isDeleted);
    EXPECT_EQ(Database::getFocusesOf("TARGET"), (std::vector<std::string>{"F2", "F3"}));
    EXPECT_EQ(Settings::defaultFocusTagId(), "default");
    EXPECT_TRUE(Database::getTag("default"));  // made for the hand-over
    // One shortcut-update notice is posted for each deleted tag.
    EXPECT_EQ(shortcuts.count(), 2u);
    auto intentTags = dorvane::IntentDatabase::tags().value();
    std::vector<std::string> listed;
    for (const auto& tag : intentTags) listed.push_back(tag.id);
    EXPECT_EQ(listed, (std::vector<std::string>{"TARGET"}));
}

TEST_F(DatabaseTagOperationTests, ArchivingHidesTagsAndHandsOverTheDefaultFocusTag) {
    put(tag("ONE", 1), tag("TWO", 2), tag("THREE", 3));
    Settings::setDefaultFocusTagId("TWO");

    Database::archiveTag("ONE", true);
    EXPECT_EQ(Settings::defaultFocusTagId(), "TWO");
    // The missing id is skipped. Archiving TWO, the default focus tag, hands the setting to
    // "default".
    Database::archiveTags({"MISSING", "TWO", "THREE"}, true);
    EXPECT_EQ(Settings::defaultFocusTagId(), "default");
    EXPECT_EQ(Database::getTags(true, false), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
    // No live tag other than the default is left, so the intent list is empty.
    EXPECT_TRUE(dorvane::IntentDatabase::tags().value().empty());

    Database::archiveTag("TWO", false);
    EXPECT_EQ(Database::getTags(false, true), (std::vector<std::string>{"TWO"}));
}

TEST_F(DatabaseTagOperationTests, DefaultTagsComeOnceAndAgainOnlyWhenNoLiveTagIsLeft) {
    // The first setup makes the three default tags and clears the once flag.
    Database::setupStoreData();
    EXPECT_EQ(Database::getTags(false, false), (std::vector<std::string>{"default", "working", "studying"}));
    EXPECT_FALSE(onceFlag().get());

    Database::deleteTag("working", std::nullopt);
    Database::archiveTags({"default", "studying"}, true);
    put(tag("LAST", 1));
    // A live tag still exists, so this setup adds nothing.
    Database::setupStoreData();
    EXPECT_EQ(Database::getTags(false, false), (std::vector<std::string>{"LAST"}));

    Database::deleteTag("LAST", std::nullopt);
    // No live tag is left, so the default tags are made again.
    Database::setupStoreData();
    // The deleted "working" comes back as a fresh record; the archived ones are still there.
    EXPECT_EQ(Database::getTags(false, false), (std::vector<std::string>{"working"}));
    EXPECT_EQ(Database::getTags(true, false), (std::vector<std::string>{"default", "studying"}));
}

TEST_F(DatabaseTagOperationTests, TheNoTagRecordIsMadeWithSortZeroWhenMissingAndReturnedEvenWhenDeleted) {
    // With no record present, a no-tag record with sort 0 is made, stored and returned.
    Tag made = Database::getDefaultTag();
    EXPECT_EQ(made.id, "default");
    EXPECT_EQ(made.sort, 0);
    EXPECT_TRUE(made.isDefault);
    EXPECT_EQ(stored<Tag>("default"), made);

    Tag deleted = Database::makeDefaultTag(DefaultTagType::theDefault);
    deleted.isDeleted = true;
    put(deleted);
    // A deleted no-tag record is returned as it is, without being replaced.
    EXPECT_TRUE(Database::getDefaultTag().isDeleted);
}
