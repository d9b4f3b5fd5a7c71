/*
 * Tests Database::start against a store that the fixture leaves unopened, so each test opens it
 * through start or configureStore. A fresh start creates the current device, three default tags
 * and the intent tag list. A second start adds no records. Start also repairs duplicated default
 * tags and unplaced sorts it finds in the store. When start fails on an unreadable file it throws,
 * and it leaves no intent list and no running date or focus notices behind.
 */
#include <limits>

#include "DatabaseFacadeTestSupport.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/Localization.hpp"
#include "shared/WidgetDatabase.hpp"

namespace Database = dorvane::Database;
using dorvane::Device;
using dorvane::IntentDatabase;
using dorvane::Tag;
using facadetest::Posts;
using platform::RunLoop;

namespace {

class DatabaseStartUpTests : public facadetest::StoreTest {
protected:
    // Turns off the base fixture's store set-up, so nothing is open until the test calls start or
    // configureStore.
    DatabaseStartUpTests() { configureOnSetUp = false; }
};

}  // namespace

TEST_F(DatabaseStartUpTests, AFreshStartMakesTheDeviceTheDefaultTagsAndTheIntentList) {
    Database::start();

    auto device = Database::getCurrentDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->id, deviceId);
    EXPECT_EQ(device->name, platform::SystemInfo::device().name);

    // Both flags false lists live, unarchived tags with the default tag included.
    EXPECT_EQ(Database::getTags(false, false), (std::vector<std::string>{"default", "working", "studying"}));
    struct Expected {
        const char* id;
        const char* titleKey;
        std::int64_t sort;
        bool isDefault;
    };
    // The no-tag record takes the lowest int64 sort, and the two named tags get 0 and 2, leaving a
    // gap at 1.
    for (const Expected& expected :
         {Expected{"default", "Focus.NoTag", std::numeric_limits<std::int64_t>::min(), true},
          Expected{"working", "Focus.Tag.Work", 0, false}, Expected{"studying", "Focus.Tag.Study", 2, false}}) {
        auto tag = Database::getTag(expected.id);
        ASSERT_TRUE(tag) << expected.id;
        EXPECT_EQ(tag->sort, expected.sort) << expected.id;
        EXPECT_EQ(tag->isDefault, expected.isDefault) << expected.id;
        EXPECT_EQ(tag->title, dorvane::localized(expected.titleKey)) << expected.id;
    }
    // A fresh start creates only these three tags; other default types are not made.
    EXPECT_FALSE(Database::getTag("reading"));
    EXPECT_FALSE(Database::getTag("meditation"));

    auto intentTags = IntentDatabase::tags();
    ASSERT_TRUE(intentTags);
    std::vector<std::string> listed;
    for (const auto& tag : *intentTags) listed.push_back(tag.id);
    // The intent list leaves out the default tag and keeps the sort order.
    EXPECT_EQ(listed, (std::vector<std::string>{"working", "studying"}));
}

TEST_F(DatabaseStartUpTests, ASecondStartAddsNothing) {
    Database::start();
    Database::start();
    // Lets any deferred work from either start finish before the records are counted.
    RunLoop::main().runFor(1);

    EXPECT_EQ(store()->objects<Tag>().count(), 3u);
    EXPECT_EQ(store()->objects<Device>().count(), 1u);
}

TEST_F(DatabaseStartUpTests, StartRepairsDuplicatedDefaultTagsAndUnplacedSorts) {
    Database::configureStore();
    Database::testStore();
    Tag working = Database::makeDefaultTag(dorvane::DefaultTagType::working);
    // Sits beside the canonical "working" record; after the repair its title replaces the
    // canonical one.
    Tag duplicate("working-2", "Deep work", "🧠", platform::Color(), false, 1);
    Tag unplaced("CUSTOM", "Custom", "⭐️", platform::Color(), false, std::numeric_limits<std::int64_t>::max());
    put(working, duplicate, unplaced);

    Database::start();

    EXPECT_TRUE(stored<Tag>("working-2")->isDeleted);
    EXPECT_EQ(Database::getTag("working")->title, "Deep work");
    EXPECT_EQ(Database::getTag("CUSTOM")->sort, 3);  // after studying's 2
}

TEST_F(DatabaseStartUpTests, AFailedStartLeavesNoTimerObservationOrIntentList) {
    Database::configureStore();
    // Fills the store path with 4096 bytes that do not form a store, so opening it fails.
    std::ofstream(Database::fileURL(), std::ios::binary) << std::string(4096, 'x');
    Posts dates(Database::NotificationName::dateOfTodayDidChange());
    Posts focuses(Database::NotificationName::focusesDidChange());

    EXPECT_THROW(Database::start(), Database::DatabaseError);

    EXPECT_FALSE(IntentDatabase::tags());
    Database::testStore();  // the unreadable file went aside: a new store opens
    Database::addTag("Read", "📖", platform::Color(), dorvane::FocusType::addTime(), std::nullopt, std::nullopt, false,
                     std::nullopt);
    // Runs two days of loop time, so a day-change timer would have fired had the failed start set
    // one up.
    RunLoop::main().runFor(2 * 86400);
    drain();
    EXPECT_EQ(dates.count(), 0u);
    EXPECT_EQ(focuses.count(), 0u);
}
