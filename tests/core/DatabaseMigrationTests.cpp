// Store files written at older schema versions, class by class as those versions
// had them, then opened at the current version.
#include <limits>

#include "DatabaseFacadeTestSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Extensions/TagColors.hpp"
#include "platform/foundation/DefaultsKey.hpp"

namespace Database = dorvane::Database;
using dorvane::Focus;
using dorvane::FocusGoal;
using dorvane::FocusType;
using dorvane::Pickup;
using dorvane::Tag;
using platform::Data;
using platform::Object;
using platform::ObjectSchema;
using platform::Property;

namespace {

// Expected sort of every tag migrated from a file below version 9, which stored no sort field: the
// largest int64 value.
constexpr std::int64_t notPlaced = std::numeric_limits<std::int64_t>::max();

// The classes as a file of `version` declared them: each field from the version
// that brought it.
std::vector<std::shared_ptr<const ObjectSchema>> schemasOf(std::uint64_t version) {
    // Alive, Pickup and Walk share this shape: id, start and end from version 1, then deviceId and
    // isDeleted from version 2. Only Pickup, passed sleepFlag true, gains isIgnoredForSleepTime
    // from version 3. For example, Walk at version 3 has five properties and Pickup has six.
    auto interval = [&](const char* name, bool sleepFlag) {
        std::vector<Property> properties{Property::string("id").optional(), Property::date("start").optional(),
                                         Property::date("end").optional()};
        if (version >= 2) {
            properties.push_back(Property::string("deviceId"));
            properties.push_back(Property::boolean("isDeleted"));
        }
        if (sleepFlag && version >= 3) properties.push_back(Property::boolean("isIgnoredForSleepTime"));
        return std::make_shared<const ObjectSchema>(name, "id", properties);
    };
    // Focus starts with six fields at version 1. Version 2 adds two, version 4 adds two more and
    // version 12 adds one, so a version-5 Focus has ten properties.
    std::vector<Property> focus{Property::string("id").optional(),
                                Property::string("tagId").optional(),
                                Property::date("start").optional(),
                                Property::date("end").optional(),
                                Property::real("goal"),
                                Property::real("progress")};
    if (version >= 2) {
        focus.push_back(Property::string("deviceId"));
        focus.push_back(Property::boolean("isDeleted"));
    }
    if (version >= 4) {
        focus.push_back(Property::string("typeString").optional());
        focus.push_back(Property::string("modeString").optional());
    }
    if (version >= 12) focus.push_back(Property::string("watchName").optional());
    // Tag starts with seven fields. Versions 8, 9 and 10 add one each and version 11 adds two, so
    // a version-11 Tag has twelve.
    std::vector<Property> tag{Property::string("id").optional(),    Property::date("created").optional(),
                              Property::string("title").optional(), Property::string("emoji").optional(),
                              Property::boolean("isDefault"),       Property::boolean("isDeleted"),
                              Property::boolean("isArchived")};
    if (version >= 8) tag.push_back(Property::boolean("syncToMindfulness"));
    if (version >= 9) tag.push_back(Property::integer("sort"));
    if (version >= 10) tag.push_back(Property::data("typeData").optional());
    if (version >= 11) {
        tag.push_back(Property::string("colorHex"));
        tag.push_back(Property::data("focusGoalData").optional());
    }
    // The old file declares only these five classes, so writeFixture can create objects of these
    // alone.
    return {interval("Alive", false), interval("Pickup", true), interval("Walk", false),
            std::make_shared<const ObjectSchema>("Focus", "id", focus),
            std::make_shared<const ObjectSchema>("Tag", "id", tag)};
}

// Sets the field when the object's class has it at this version.
void setIfPresent(Object& object, const char* field, platform::PropertyValue value) {
    // Lets one writer serve every version: a field the class lacked at that version is skipped
    // instead of being passed to setValue by a name the schema does not have.
    if (object.objectSchema().property(field)) object.setValue(field, std::move(value));
}

// Dereferenced, so the encoding must succeed. Tags keep this value only from version 10; the test
// tells it apart from the default type that SetUp chooses.
const Data addTimeTypeData = *Tag::encode(FocusType::addTime());
// Goal bytes stored on tags from version 11; below that, the migrated tag is expected to have no
// goal data at all.
const Data storedGoalData = platform::dataFromString(R"({"moreThanOrEqualTo":1800})");
// Order matters: migratedColors in the test is indexed in step with this list. C2 is also the tag
// that SetUp puts in the do-not-sync list.
const std::vector<std::string> tagIds = {"default", "C1", "working", "C2"};

// Every optional field is written with a value that migration would not fill in, such as device
// OTHER, isDeleted true, pomodoro and strict. The test can then tell a carried value from a filled
// one.
void writeFixture(std::uint64_t version) {
    platform::ObjectStoreConfiguration configuration;
    configuration.fileURL = Database::fileURL();
    configuration.schemaVersion = version;
    configuration.objectClasses = schemasOf(version);
    auto handle = platform::ObjectStore::open(configuration);
    handle->write([&] {
        for (const auto& id : tagIds) {
            Object tag(handle->schema("Tag"));
            tag.setValue("id", id);
            tag.setValue("title", id);
            tag.setValue("isDefault", id == "default");
            setIfPresent(tag, "syncToMindfulness", false);
            setIfPresent(tag, "sort", 5);
            setIfPresent(tag, "typeData", addTimeTypeData);
            setIfPresent(tag, "colorHex", "#123456");
            setIfPresent(tag, "focusGoalData", storedGoalData);
            handle->add(tag);
        }
        Object pickup(handle->schema("Pickup"));
        pickup.setValue("id", "P1");
        setIfPresent(pickup, "deviceId", "OTHER");
        setIfPresent(pickup, "isDeleted", true);
        setIfPresent(pickup, "isIgnoredForSleepTime", true);
        handle->add(pickup);
        Object focus(handle->schema("Focus"));
        focus.setValue("id", "F1");
        setIfPresent(focus, "deviceId", "OTHER");
        setIfPresent(focus, "isDeleted", true);
        setIfPresent(focus, "typeString", "pomodoro");
        setIfPresent(focus, "modeString", "strict");
        setIfPresent(focus, "watchName", "Watch");
        handle->add(focus);
    });
}

// Parameterised by the version of the file that is written before the store is opened at the
// current version.
class DatabaseMigrationTests : public facadetest::StoreTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Set before the store migrates, because the test expects a file below version 8 to give
        // every tag syncToMindfulness except C2, the id listed here.
        platform::DefaultsKey<std::vector<std::string>>("SettingsModule.doNotSyncTagIdToHealthKitMindfulness", {},
                                                        platform::UserDefaults::standard())
            .set({"C2"});
        // A default focus type different from addTime, so typeData migrated below version 10 is
        // distinguishable from the stored value.
        dorvane::Settings::setDefaultFocusType(FocusType::pomodoro(1200, 300, 4, 900, false));
    }
};

}  // namespace

// Each step runs exactly when the file's version lies below its bound.
TEST_P(DatabaseMigrationTests, RunsTheStepsAboveTheFilesVersion) {
    const std::uint64_t version = GetParam();
    writeFixture(version);

    // Opening at the current version runs every migration step whose bound lies above the file's
    // version.
    Database::testStore();

    auto pickup = stored<Pickup>("P1");
    ASSERT_TRUE(pickup);
    // Files below version 2 had no deviceId, so migration gives the record this device's id; the
    // stored OTHER survives from version 2 on.
    EXPECT_EQ(pickup->deviceId, version < 2 ? deviceId : "OTHER");
    EXPECT_EQ(pickup->isDeleted, version >= 2);
    EXPECT_EQ(pickup->isIgnoredForSleepTime, version >= 3);

    auto focus = stored<Focus>("F1");
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->deviceId, version < 2 ? deviceId : "OTHER");
    EXPECT_EQ(focus->isDeleted, version >= 2);
    // Below version 4 there was no type or mode, so migration fills in countdown and easy.
    EXPECT_EQ(focus->typeString, version < 4 ? "countdown" : "pomodoro");
    EXPECT_EQ(focus->modeString, version < 4 ? "easy" : "strict");
    EXPECT_EQ(focus->watchName, version < 12 ? std::nullopt : std::optional<std::string>("Watch"));

    const auto& colors = dorvane::TagColors::allColors();
    const auto& defaults = dorvane::TagColors::defaultTagColors();
    // Visited as default, a custom tag, working, another custom tag: the default tags keep
    // their own colours, the custom ones take the catalogue's first and second.
    const std::vector<std::string> migratedColors = {
        dorvane::hex(defaults.at("default"), false), dorvane::hex(colors[0], false),
        dorvane::hex(defaults.at("working"), false), dorvane::hex(colors[1], false)};
    // Encoded from the setting in force at migration time, the pomodoro type chosen in SetUp.
    const Data defaultTypeData = *Tag::encode(dorvane::Settings::defaultFocusType());
    for (std::size_t index = 0; index < tagIds.size(); ++index) {
        SCOPED_TRACE(tagIds[index]);
        auto tag = stored<Tag>(tagIds[index]);
        ASSERT_TRUE(tag);
        // From version 8 the stored false is kept. Below it the flag is derived: true for every
        // tag but C2, which is in the do-not-sync list.
        EXPECT_EQ(tag->syncToMindfulness, version < 8 && tagIds[index] != "C2");
        EXPECT_EQ(tag->sort, version < 9 ? notPlaced : 5);
        EXPECT_EQ(tag->typeData, version < 10 ? defaultTypeData : addTimeTypeData);
        EXPECT_EQ(tag->colorHex, version < 11 ? migratedColors[index] : "#123456");
        EXPECT_EQ(tag->focusGoalData, version < 11 ? std::nullopt : std::optional<Data>(storedGoalData));
        EXPECT_TRUE(tag->stateOfMindAssociationsList.empty());
        EXPECT_FALSE(tag->notificationData);
    }
}

// Each migration bound (2, 3, 4, 8, 9, 10, 11, 12) has a version just below it and one at it in
// this list, so every step is seen both run and skipped. The test names read like version4.
INSTANTIATE_TEST_SUITE_P(OldVersions, DatabaseMigrationTests,
                         ::testing::Values(1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u, 11u, 12u),
                         [](const auto& info) { return "version" + std::to_string(info.param); });

// The tag is written by the fixture at the current version, so opening runs no step; even the
// custom colorHex must come back equal.
TEST_F(DatabaseMigrationTests, AFileAtTheCurrentVersionIsLeftAsItIs) {
    Tag tag("T", "title", std::nullopt, platform::Color(), true, 3);
    tag.colorHex = "#abcdef";
    put(tag);

    Database::testStore();
    EXPECT_EQ(stored<Tag>("T"), tag);
}
