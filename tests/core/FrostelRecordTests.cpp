/*
 * Checks how synced objects turn into cloud records and back. It covers each class's record type,
 * zone, record name and fields, and round trips through a store. It also covers how missing or
 * wrongly typed fields are read, which records are refused and with what reason, how primary keys
 * are parsed from record names, and which misuse ends the process. The link tests hold back list
 * elements whose targets have not arrived, and the asset tests name files after a record and a
 * property inside one folder. Conversion goes through CloudRecordConvertible::record, and the
 * reverse goes through CloudRecordRecoverable::recoveredObject against a schema and a store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "FrostelTestSupport.hpp"
#include "core/Frostel/BackgroundWorker.hpp"
#include "core/Frostel/CloudConformances.hpp"
#include "core/Frostel/CloudRecordConvertible.hpp"
#include "core/Frostel/CloudRecordRecoverable.hpp"
#include "core/Frostel/FrostelAsset.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Tag.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "platform/foundation/Container.hpp"

using namespace dorvane;
using platform::CKRecord;
using platform::CKRecordValue;
using platform::Date;

namespace {

// Shared fixture for the record tests. The link tests derive from it to reuse roundTrip's
// conversion path.
class FrostelRecordTest : public frosteltest::FrostelTest {
protected:
    // Converts an object to a record, then recovers it against the object's own schema and the
    // given store. None of the three helpers is passed, so no link resolution is involved.
    platform::Object roundTrip(const platform::Object& object, platform::ObjectStore& store) {
        return CloudRecordRecoverable::recoveredObject(CloudRecordConvertible::record(object), object.schema(), store,
                                                       {nullptr, nullptr, nullptr});
    }
};

// Every field a test reads is set away from its default. A recovered Tag therefore shows which
// values came from the record and which from the local copy.
Tag sampleTag() {
    Tag tag;
    tag.id = "A1B2";
    tag.created = Date(1000);
    tag.title = "Work";
    tag.emoji = "🎯";
    tag.syncToMindfulness = true;
    tag.typeData = platform::dataFromString("{\"type\":\"countdown\"}");
    tag.sort = 4;
    tag.isArchived = true;
    tag.colorHex = "#112233";
    tag.stateOfMindAssociationsList = {3, 1};
    return tag;
}

TEST_F(FrostelRecordTest, EverySyncedClassMapsToItsTypeZoneNameAndFields) {
    // Only these classes are synced, in this order.
    EXPECT_EQ(syncedRecordClassNames(), (std::vector<std::string>{"Device", "Tag", "Focus", "Pickup", "Walk"}));
    Device device("D1", "iPhone");
    device.deviceIds = {"D2", "D3"};
    Focus focus;
    focus.id = "F1";
    focus.deviceId = "DEVICE-A";
    focus.goal = 1500;
    focus.progress = 1200;
    focus.start = Date(10);
    Pickup pickup(Date(100), Date(160));
    pickup.isIgnoredForSleepTime = true;
    Walk walk(Date(5), Date(50));
    struct Case {
        platform::Object object;
        std::string type, zone, name;
        std::vector<std::pair<std::string, std::optional<CKRecordValue>>> fields;
    };
    // Zone names are the class name plus "sZone", so Focus gives FocussZone. Booleans travel as 0
    // or 1 integers, and goal and progress as doubles. A std::nullopt value means the field is
    // present but holds no value. Pickup and Walk take their record name from their generated id.
    const std::vector<Case> cases{
        {device.toObject(),
         "Device",
         "DevicesZone",
         "D1",
         {{"id", CKRecordValue("D1")},
          {"name", CKRecordValue("iPhone")},
          {"lastSyncDate", std::nullopt},
          {"isDeleted", CKRecordValue(std::int64_t{0})},
          {"deviceIds", CKRecordValue(std::vector<std::string>{"D2", "D3"})}}},
        {sampleTag().toObject(),
         "Tag",
         "TagsZone",
         "A1B2",
         {{"title", CKRecordValue("Work")},
          {"created", CKRecordValue(Date(1000))},
          {"sort", CKRecordValue(std::int64_t{4})},
          {"syncToMindfulness", CKRecordValue(std::int64_t{1})},
          {"isArchived", CKRecordValue(std::int64_t{1})},
          {"colorHex", CKRecordValue("#112233")},
          {"focusGoalData", std::nullopt},
          {"stateOfMindAssociationsList", CKRecordValue(std::vector<std::int64_t>{3, 1})}}},
        {focus.toObject(),
         "Focus",
         "FocussZone",
         "F1",
         {{"goal", CKRecordValue(1500.0)},
          {"progress", CKRecordValue(1200.0)},
          {"deviceId", CKRecordValue("DEVICE-A")},
          {"start", CKRecordValue(Date(10))},
          {"end", std::nullopt},
          {"tagId", std::nullopt}}},
        {pickup.toObject(),
         "Pickup",
         "PickupsZone",
         *pickup.id,
         {{"isIgnoredForSleepTime", CKRecordValue(std::int64_t{1})}, {"end", CKRecordValue(Date(160))}}},
        {walk.toObject(),
         "Walk",
         "WalksZone",
         *walk.id,
         {{"deviceId", CKRecordValue("DEVICE-A")}, {"isDeleted", CKRecordValue(std::int64_t{0})}}},
    };
    for (const auto& c : cases) {
        CKRecord record = CloudRecordConvertible::record(c.object);
        EXPECT_EQ(record.recordType(), c.type);
        // Private zones belong to the current user's default owner name.
        EXPECT_EQ(record.recordID().zoneID, (platform::CKRecordZoneID{c.zone, platform::CKCurrentUserDefaultName}));
        EXPECT_EQ(record.recordID().recordName, c.name);
        EXPECT_EQ(record.objectForKey("id"), CKRecordValue(c.name));
        for (const auto& [key, value] : c.fields) {
            EXPECT_TRUE(record.isSet(key)) << c.type << "." << key;
            EXPECT_EQ(record.objectForKey(key), value) << c.type << "." << key;
        }
        // Every stored property is a field.
        EXPECT_EQ(record.fields().size(), c.object.objectSchema().properties().size()) << c.type;
    }
}

// Each object, including a set lastSyncDate and a deleted Pickup, must come back equal after the
// trip through a record.
TEST_F(FrostelRecordTest, EverySyncedClassRoundTrips) {
    auto store = openStore();
    Device device("D1", "iPad");
    device.lastSyncDate = Date(77);
    device.deviceIds = {"D9"};
    Focus focus(std::nullopt, Date(0), Date(1500), "TAG", 1500, 1499.5, std::nullopt, std::nullopt, "Watch");
    Pickup pickup(Date(100), Date(160));
    pickup.isDeleted = true;
    Walk walk(Date(5), Date(50));
    for (const auto& object :
         {device.toObject(), sampleTag().toObject(), focus.toObject(), pickup.toObject(), walk.toObject()}) {
        EXPECT_EQ(roundTrip(object, *store), object) << object.className();
    }
}

TEST_F(FrostelRecordTest, AnEmptiedListIsSentSoThatItEmptiesInTheCloud) {
    Device device("D1", "iPhone");
    CKRecord record = CloudRecordConvertible::record(device);
    ASSERT_TRUE(record.isSet("deviceIds"));
    // The empty list is written rather than left out. A record without the field would leave the
    // old ids in the cloud.
    EXPECT_EQ(record.objectForKey("deviceIds"), CKRecordValue(std::vector<std::string>{}));

    // Through the cloud with the changed-keys policy: the related ids are gone.
    auto manager = std::make_shared<frosteltest::TestManager>(platform::CKDatabaseScope::private_,
                                                              std::vector<std::shared_ptr<Syncable>>{});
    std::atomic<int> done{0};
    // The zone's creation and the first sync both increment done, so the wait below expects 2.
    auto zones = std::make_shared<platform::CKModifyRecordZonesOperation>(
        std::vector<platform::CKRecordZone>{{platform::CKRecordZoneID{"DevicesZone"}}},
        std::vector<platform::CKRecordZoneID>{});
    zones->modifyRecordZonesCompletionBlock = [&](const auto&, const auto&, const auto&) { ++done; };
    manager->database().add(zones);
    device.deviceIds = {"D2", "D3"};
    manager->syncRecordsToCloudKit({CloudRecordConvertible::record(device)}, {}, [&](const auto&) { ++done; });
    ASSERT_TRUE(waitFor([&] { return done == 2; }));
    // Sending the emptied list must overwrite the stored {"D2", "D3"}.
    device.deviceIds.clear();
    manager->syncRecordsToCloudKit({CloudRecordConvertible::record(device)}, {}, [&](const auto&) { ++done; });
    ASSERT_TRUE(waitFor([&] { return done == 3; }));

    auto fetch = std::make_shared<platform::CKQueryOperation>(platform::CKQuery{"Device"});
    auto query = std::make_shared<platform::CKFetchRecordZoneChangesOperation>(
        std::vector<platform::CKRecordZoneID>{{"DevicesZone"}},
        std::map<platform::CKRecordZoneID, platform::CKFetchRecordZoneChangesOptions>{});
    std::optional<CKRecord> stored;
    query->recordChangedBlock = [&](const CKRecord& changed) { stored = changed; };
    query->fetchRecordZoneChangesCompletionBlock = [&](const auto&) { ++done; };
    manager->database().add(query);
    // done reaches 4 only once the zone-changes fetch has finished, so stored holds the last
    // version delivered.
    ASSERT_TRUE(waitFor([&] { return done == 4; }));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->objectForKey("deviceIds"), CKRecordValue(std::vector<std::string>{}));
}

TEST_F(FrostelRecordTest, MissingFieldsClearOptionalsButKeepTheLocalValueOfRequiredOnes) {
    auto store = openStore();
    Tag local = sampleTag();
    store->write([&] { store->add(local); });

    // The record carries only id and isDeleted, like one written before the other fields existed.
    CKRecord older("Tag", platform::CKRecordID{"A1B2", {"TagsZone"}});
    older.setObject("id", CKRecordValue("A1B2"));
    older.setObject("isDeleted", CKRecordValue(std::int64_t{1}));
    Tag recovered = Tag::fromObject(
        CloudRecordRecoverable::recoveredObject(older, Tag::objectSchema(), *store, {nullptr, nullptr, nullptr}));
    EXPECT_EQ(recovered.title, std::nullopt);  // optional: erased
    EXPECT_EQ(recovered.emoji, std::nullopt);
    EXPECT_TRUE(recovered.isDeleted);
    EXPECT_EQ(recovered.sort, 4);              // required: the local value stays
    EXPECT_EQ(recovered.colorHex, "#112233");  // not a fresh random colour
    EXPECT_TRUE(recovered.syncToMindfulness);
    // A list field that is absent reads as empty, not as the local list.
    EXPECT_TRUE(recovered.stateOfMindAssociationsList.empty());  // a list without its field is empty

    // A record that nothing local matches gets the class defaults.
    CKRecord fresh("Tag", platform::CKRecordID{"NEW", {"TagsZone"}});
    fresh.setObject("id", CKRecordValue("NEW"));
    Tag created = Tag::fromObject(
        CloudRecordRecoverable::recoveredObject(fresh, Tag::objectSchema(), *store, {nullptr, nullptr, nullptr}));
    // With no local Tag named NEW, sort takes the value a default-constructed Tag has.
    EXPECT_EQ(created.sort, Tag().sort);
    EXPECT_EQ(created.id, "NEW");
}

TEST_F(FrostelRecordTest, FieldsOfTheWrongKindGiveNoValue) {
    auto store = openStore();
    CKRecord record("Device", platform::CKRecordID{"D1", {"DevicesZone"}});
    record.setObject("id", CKRecordValue("D1"));
    // name holds an integer and deviceIds a list of integers. Neither matches its property, so
    // both read as no value or empty.
    record.setObject("name", CKRecordValue(std::int64_t{5}));
    record.setObject("deviceIds", CKRecordValue(std::vector<std::int64_t>{1, 2}));
    record.setObject("isDeleted", CKRecordValue(1.0));
    Device device = Device::fromObject(
        CloudRecordRecoverable::recoveredObject(record, Device::objectSchema(), *store, {nullptr, nullptr, nullptr}));
    EXPECT_EQ(device.name, std::nullopt);
    EXPECT_TRUE(device.deviceIds.empty());
    EXPECT_TRUE(device.isDeleted);  // a whole double reads as a boolean
}

// What a record must be to become an object: its id field present, of the key's
// kind and equal to its name; every field of its property's kind and range; and
// the ranges of its class. Anything else is refused with a reason.
TEST_F(FrostelRecordTest, ARecordThatCannotStandForAnObjectIsRefused) {
    auto store = openStore();
    const platform::Date now = platform::Date::now();
    // Each builder makes a record that is accepted as it stands. Each case then changes one or two
    // fields through with.
    auto pickup = [&](const std::string& name) {
        CKRecord record("Pickup", platform::CKRecordID{name, {"PickupsZone"}});
        record.setObject("id", CKRecordValue(name));
        record.setObject("deviceId", CKRecordValue("DEVICE-B"));
        record.setObject("start", CKRecordValue(now));
        record.setObject("end", CKRecordValue(now.addingTimeInterval(60)));
        return record;
    };
    auto tag = [&](const std::string& name) {
        CKRecord record("Tag", platform::CKRecordID{name, {"TagsZone"}});
        record.setObject("id", CKRecordValue(name));
        record.setObject("title", CKRecordValue("Reading"));
        record.setObject("isDefault", CKRecordValue(std::int64_t{0}));
        return record;
    };
    auto focus = [&](const std::string& name) {
        CKRecord record("Focus", platform::CKRecordID{name, {"FocussZone"}});
        record.setObject("id", CKRecordValue(name));
        record.setObject("start", CKRecordValue(now));
        record.setObject("goal", CKRecordValue(1500.0));
        record.setObject("progress", CKRecordValue(1200.0));
        return record;
    };
    auto walk = [&](const std::string& name, double seconds) {
        CKRecord record("Walk", platform::CKRecordID{name, {"WalksZone"}});
        record.setObject("id", CKRecordValue(name));
        record.setObject("start", CKRecordValue(now.addingTimeInterval(-seconds)));
        record.setObject("end", CKRecordValue(now));
        return record;
    };
    auto data = [](const char* json) { return CKRecordValue(platform::dataFromString(json)); };
    // Sets or clears one field on a copy, so cases can be nested.
    auto with = [](CKRecord record, const std::string& key, std::optional<CKRecordValue> value) {
        record.setObject(key, std::move(value));
        return record;
    };
    struct Case {
        CKRecord record;
        std::optional<std::string> reason;  // none: accepted
    };
    // Boundaries in these cases: a goal of 86400 seconds passes and 86401 is refused. Progress of
    // 86400 passes and 86400.5 is refused. A pickup of 23 hours passes and one of 86520.5 seconds
    // is refused. A focus whose start and end lie 604800 seconds apart passes and 604801 is
    // refused. A start at -3600 or two days ahead counts as far from now.
    const std::vector<Case> cases{
        {pickup("P1"), std::nullopt},
        {tag("T1"), std::nullopt},
        {focus("F1"), std::nullopt},
        {with(tag("default"), "isDefault", CKRecordValue(std::int64_t{1})), std::nullopt},
        // An older record lacks fields, or sets them to no value: not refused.
        {with(with(pickup("P2"), "end", std::nullopt), "deviceId", std::nullopt), std::nullopt},
        {with(tag("T2"), "isArchived", CKRecordValue(1.0)), std::nullopt},
        {CKRecord("Pickup", platform::CKRecordID{"P3", {"PickupsZone"}}), "it has no id"},
        {with(pickup(""), "id", CKRecordValue("")), "it has no record name"},
        {with(pickup("P4"), "id", CKRecordValue(std::int64_t{4})), "its id is not of the kind string"},
        {with(tag("X"), "id", CKRecordValue("working")), "its id says \"working\""},
        // What the cloud said is quoted for a log line: escaped, it stays one line.
        {with(tag("X2"), "id", CKRecordValue("work\n\x7f")), "its id says \"work\\n\\u{7f}\""},
        {with(focus("F2"), "start", CKRecordValue("yesterday")), "its start is not of the kind date"},
        {with(focus("F3"), "progress", CKRecordValue("a lot")), "its progress is not of the kind double"},
        {with(tag("T3"), "isArchived", CKRecordValue(std::int64_t{5})), "its isArchived is 5, not 0 or 1"},
        {with(focus("F4"), "goal", CKRecordValue(std::nan(""))), "its goal is not a finite number"},
        {with(with(pickup("P5"), "start", CKRecordValue(platform::Date(1e308))), "end",
              CKRecordValue(platform::Date(-1e308))),
         "its start is a date far from now"},
        {with(pickup("P6"), "end", CKRecordValue(now.addingTimeInterval(-60))), "it ends before it starts"},
        {with(tag("T4"), "title", CKRecordValue(std::string(100000, 'x'))), "its title holds 100000 bytes of text"},
        {with(tag("T5"), "title", CKRecordValue(std::string("\xff\xfe"))), "its title holds text that is not UTF-8"},
        {with(tag("T6"), "isDefault", CKRecordValue(std::int64_t{1})), "it is a second default tag"},
        {with(tag("T7"), "stateOfMindAssociationsList", CKRecordValue(std::vector<std::string>{"a"})),
         "its stateOfMindAssociationsList is not a list of integers"},
        {with(focus("F5"), "progress", CKRecordValue(-5000.0)), "its progress is -5000"},
        {with(focus("F6"), "goal", CKRecordValue(4.6e18)), "its goal is 4"},
        // Values no one could have set: goals beyond what a goal editor offers, a colour
        // that does not parse, dates far from now.
        {with(focus("F7"), "goal", CKRecordValue(86401.0)), "its goal is 86401 seconds"},
        {with(focus("F8"), "goal", CKRecordValue(86400.0)), std::nullopt},
        {with(tag("T8"), "typeData", data(R"({"type":"countdown","goal":1e308})")),
         "its typeData holds a goal of 1e+308 seconds"},
        {with(tag("T9"), "typeData", data(R"({"type":"countdown","goal":-5})")),
         "its typeData holds a goal of -5 seconds"},
        {with(tag("T10"), "typeData",
              data(R"({"type":"pomodoro","goal":1500,"shortBreak":300,"sessions":0,)"
                   R"("longBreak":90000})")),
         "its typeData holds a longBreak of 90000 seconds"},
        {with(tag("T11"), "typeData",
              data(R"({"type":"pomodoro","goal":1500,"shortBreak":300,"sessions":0,)"
                   R"("longBreak":900})")),
         "its typeData holds 0 sessions"},
        {with(tag("T12"), "focusGoalData", data(R"({"moreThanOrEqualTo":1e308})")),
         "its focusGoalData holds a moreThanOrEqualTo of 1e+308 seconds"},
        {with(tag("T13"), "colorHex", CKRecordValue("#zzzzzz")), "its colorHex \"#zzzzzz\" is not a colour"},
        {with(tag("T20"), "colorHex", CKRecordValue("#33\n66CC")), "its colorHex \"#33\\n66CC\" is not a colour"},
        {with(pickup("P7"), "start", CKRecordValue(platform::Date(-3600))), "its start is a date far from now"},
        {with(with(pickup("P8"), "start", CKRecordValue(now.addingTimeInterval(2 * 86400))), "end",
              CKRecordValue(now.addingTimeInterval(2 * 86400 + 60))),
         "its start is a date far from now"},
        {with(tag("T14"), "created", CKRecordValue(now.addingTimeInterval(3 * 86400))),
         "its created is a date far from now"},
        // What the app writes, and mode data that does not read at all (it reads as the default mode).
        {with(with(with(tag("T15"), "typeData",
                        data(R"({"type":"pomodoro","goal":7200,"shortBreak":600,)"
                             R"("sessions":10,"longBreak":1200,"automatic":true})")),
                   "focusGoalData", data(R"({"lessThanOrEqualTo":86400})")),
              "colorHex", CKRecordValue("#ABC")),
         std::nullopt},
        {with(tag("T16"), "typeData", data(R"({"type":"countdown","goal":NaN})")), std::nullopt},
        {with(pickup("P9"), "end", CKRecordValue(now.addingTimeInterval(86400))), std::nullopt},
        // Spans no person's day can hold: a focus's progress beyond a day (the watch link's
        // rule), a pickup or a walk of more than a day, a focus whose start and end lie
        // weeks apart. A day's pickup, and a focus paused for days within a week, are kept.
        {with(with(focus("F9"), "end", CKRecordValue(now.addingTimeInterval(1500))), "progress",
              CKRecordValue(300 * 86400.0)),
         "its progress is 25920000 seconds, outside a day"},
        {with(focus("F10"), "progress", CKRecordValue(86400.0)), std::nullopt},
        {with(focus("F11"), "progress", CKRecordValue(86400.5)), "its progress is 86400.5 seconds, outside a day"},
        {with(with(pickup("P10"), "start", CKRecordValue(platform::Date(1))), "end", CKRecordValue(now)), "it lasts "},
        {with(pickup("P11"), "start", CKRecordValue(now.addingTimeInterval(-86400 - 60.5))),
         "it lasts 86520.5 seconds, more than a day"},
        {with(pickup("P12"), "start", CKRecordValue(now.addingTimeInterval(-23 * 3600))), std::nullopt},
        {walk("W1", 3650 * 86400.0), "it lasts 315360000 seconds, more than a day"},
        {walk("W2", 1800), std::nullopt},
        {with(with(focus("F12"), "start", CKRecordValue(now.addingTimeInterval(-20 * 365 * 86400.0))), "end",
              CKRecordValue(now)),
         "its start and end lie 630720000 seconds apart, more than a week"},
        {with(with(focus("F13"), "start", CKRecordValue(now.addingTimeInterval(-7 * 86400 - 1))), "end",
              CKRecordValue(now)),
         "its start and end lie 604801 seconds apart, more than a week"},
        {with(with(focus("F14"), "start", CKRecordValue(now.addingTimeInterval(-7 * 86400))), "end",
              CKRecordValue(now)),
         std::nullopt},
        {with(with(focus("F15"), "start", CKRecordValue(now.addingTimeInterval(-26 * 3600))), "end",
              CKRecordValue(now)),
         std::nullopt},
        // A field that is not a number is named, whatever the other fields hold.
        {with(focus("F16"), "start", CKRecordValue(platform::Date(std::nan("")))), "its start is not a finite number"},
        {with(pickup("P13"), "end", CKRecordValue(platform::Date(HUGE_VAL))), "its end is not a finite number"},
    };
    // The record is first checked against its schema alone. Only if that passes is it recovered
    // and checked as an object, which is where class rules such as a second default tag or a span
    // longer than a day are caught.
    for (const auto& c : cases) {
        auto schema = store->schema(c.record.recordType());
        auto reason = CloudRecordRecoverable::refusal(c.record, *schema);
        if (!reason) {
            reason = CloudRecordRecoverable::objectRefusal(
                CloudRecordRecoverable::recoveredObject(c.record, schema, *store, {nullptr, nullptr, nullptr}));
        }
        if (!c.reason) {
            EXPECT_EQ(reason, std::nullopt) << c.record.recordID().recordName;
        } else {
            ASSERT_TRUE(reason) << *c.reason;
            // The expected reason must be a prefix of the given one. "it lasts " and "its goal is
            // 4" therefore match whatever number text follows.
            EXPECT_EQ(reason->rfind(*c.reason, 0), 0u) << *reason;
        }
    }
}

// An integer key accepts a sign and leading zeros, so "007" gives 7. Trailing letters, an empty
// name, or a value beyond 64 bits give no key. A string key keeps the name as written, and a
// schema without a primary key gives none.
TEST_F(FrostelRecordTest, PrimaryKeysOfRecordNames) {
    platform::ObjectSchema counter("Counter", "number", {platform::Property::integer("number")});
    platform::ObjectSchema named("Named", "name", {platform::Property::string("name")});
    platform::ObjectSchema keyless("Keyless", "", {platform::Property::string("name")});
    auto key = [&](const std::string& name, const platform::ObjectSchema& schema) {
        return CloudRecordRecoverable::primaryKeyValue(platform::CKRecordID{name}, schema);
    };
    EXPECT_EQ(key("007", counter), platform::PropertyValue(7));
    EXPECT_EQ(key("+5", counter), platform::PropertyValue(5));
    EXPECT_EQ(key("-12", counter), platform::PropertyValue(-12));
    EXPECT_EQ(key("7a", counter), std::nullopt);
    EXPECT_EQ(key("", counter), std::nullopt);
    EXPECT_EQ(key("99999999999999999999", counter), std::nullopt);
    EXPECT_EQ(key("007", named), platform::PropertyValue("007"));
    EXPECT_EQ(key("x", keyless), std::nullopt);

    platform::Object object(std::make_shared<platform::ObjectSchema>(counter));
    object.setValue("number", 42);
    // Once Counter is adopted, its record name is the decimal key and its zone is CountersZone.
    CloudRecordConvertible::adopt("Counter");
    EXPECT_EQ(CloudRecordConvertible::recordID(object).recordName, "42");
    EXPECT_EQ(CloudRecordConvertible::recordID(object).zoneID.zoneName, "CountersZone");
}

TEST_F(FrostelRecordTest, ProgrammingErrorsStopTheProcess) {
    // The threadsafe style runs each death statement in a freshly started process, which avoids
    // forking a process that already has threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(CloudRecordConvertible::zoneID("Tag", platform::CKDatabaseScope::shared),
                 "Shared Database is not supported now");
    platform::Object keyless(
        std::make_shared<platform::ObjectSchema>("Keyless", "", std::vector{platform::Property::string("name")}));
    // A schema with an empty primary key name cannot give a record id.
    EXPECT_DEATH(CloudRecordConvertible::recordID(keyless), "no primary key");
    platform::Object noKey(std::make_shared<platform::ObjectSchema>(
        "Maybe", "name", std::vector{platform::Property::string("name").optional()}));
    // An optional primary key with no value set ends the process too.
    EXPECT_DEATH(CloudRecordConvertible::recordID(noKey), "Should have a reasonable recordID");
    // Public-database classes always use the default zone, whatever their name.
    EXPECT_EQ(CloudRecordConvertible::zoneID("Quote", platform::CKDatabaseScope::public_),
              platform::CKRecordZoneID::defaultZone());
}

// Two small classes with a list of links, in a store of their own.
std::shared_ptr<const platform::ObjectSchema> ownerSchema() {
    // Built once and returned on every call. members is a string list that links to Member
    // objects.
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "Owner", "id",
        std::vector{platform::Property::string("id"), platform::Property::stringList("members").linkingTo("Member")});
    return schema;
}
std::shared_ptr<const platform::ObjectSchema> memberSchema() {
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "Member", "id", std::vector{platform::Property::string("id"), platform::Property::boolean("isDeleted")});
    return schema;
}
// Gives PendingRelationshipsWorker<Member> the Member schema. fromObject ignores its input and
// returns an empty Member.
struct Member {
    static std::shared_ptr<const platform::ObjectSchema> objectSchema() { return memberSchema(); }
    platform::Object toObject() const { return platform::Object(memberSchema()); }
    static Member fromObject(const platform::Object&) { return {}; }
};

class FrostelLinkTest : public FrostelRecordTest {
protected:
    // Both link classes are adopted, and the store file lives under the test root, apart from
    // other tests' stores.
    void SetUp() override {
        FrostelRecordTest::SetUp();
        CloudRecordConvertible::adopt("Owner");
        CloudRecordConvertible::adopt("Member");
        configuration.fileURL = root() / "links.sqlite";
        configuration.objectClasses = {ownerSchema(), memberSchema()};
    }
    // Runs on the background worker with that thread's store.
    void onWorker(const std::function<void(platform::ObjectStore&)>& body) {
        BackgroundWorker::shared().run([&] {
            auto store = platform::ObjectStore::open(configuration);
            // The pending-links worker resolves against the store opened on this thread.
            worker.setStore(store);
            body(*store);
        });
    }
    void addMember(platform::ObjectStore& store, const std::string& id, bool deleted = false) {
        platform::Object member(memberSchema());
        member.setValue("id", id);
        member.setValue("isDeleted", deleted);
        store.write([&] { store.add(member); });
    }
    CKRecord ownerRecord(const std::string& id, const std::vector<std::string>& members) {
        CKRecord record("Owner", platform::CKRecordID{id, {"OwnersZone"}});
        record.setObject("id", CKRecordValue(id));
        std::vector<platform::CKReference> references;
        for (const auto& member : members) references.push_back({platform::CKRecordID{member, {"MembersZone"}}});
        record.setObject("members", CKRecordValue(references));
        return record;
    }
    void storeRecovered(platform::ObjectStore& store, const CKRecord& record) {
        // Passing the worker as the first helper lets references to members not yet stored be kept
        // for later.
        auto owner = CloudRecordRecoverable::recoveredObject(record, ownerSchema(), store, {&worker, nullptr, nullptr});
        // The modified policy updates an existing Owner in place rather than failing on a
        // duplicate key.
        store.write([&] { store.add(owner, platform::ObjectStore::UpdatePolicy::modified); });
    }
    std::vector<std::string> members(platform::ObjectStore& store, const std::string& owner) {
        // Reads the stored links as a list of member ids, in list order.
        return store.object("Owner", owner)->get<std::vector<std::string>>("members");
    }

    platform::ObjectStoreConfiguration configuration;
    PendingRelationshipsWorker<Member> worker;
};

TEST_F(FrostelLinkTest, ListsOfLinksBecomeReferencesWithoutDeletedElements) {
    onWorker([&](platform::ObjectStore& store) {
        addMember(store, "M1");
        // M2 is marked deleted, so it must not be sent as a reference.
        addMember(store, "M2", true);
        addMember(store, "M3");
        platform::Object owner(ownerSchema());
        owner.setValue("id", "O1");
        owner.setValue("members", std::vector<std::string>{"M1", "M2", "M3"});
        auto record = CloudRecordConvertible::record(owner, &store);
        auto field = record.objectForKey("members");
        auto references = field->getIf<std::vector<platform::CKReference>>();
        ASSERT_TRUE(references);
        ASSERT_EQ(references->size(), 2u);
        // With M2 left out, M3 moves to index 1.
        EXPECT_EQ((*references)[1].recordID, (platform::CKRecordID{"M3", {"MembersZone"}}));
        owner.setValue("members", std::vector<std::string>{"M2"});
        // When every member is deleted, the field is still written, as an empty list.
        EXPECT_EQ(CloudRecordConvertible::record(owner, &store).objectForKey("members"),
                  CKRecordValue(std::vector<platform::CKReference>{}));
    });
}

TEST_F(FrostelLinkTest, ReferencesToRecordsNotYetStoredWaitUntilTheyArrive) {
    worker.resolvePendingElements();  // no store yet: nothing happens
    onWorker([&](platform::ObjectStore& store) {
        addMember(store, "M1");
        addMember(store, "M3");
        storeRecovered(store, ownerRecord("O1", {"M1", "M2", "M3"}));
        // M2 is not stored yet, so it is left out and kept pending.
        EXPECT_EQ(members(store, "O1"), (std::vector<std::string>{"M1", "M3"}));
    });
    EXPECT_EQ(worker.pendingCount(), 1u);
    worker.resolvePendingElements();  // M2 has not arrived
    EXPECT_EQ(worker.pendingCount(), 1u);
    onWorker([&](platform::ObjectStore& store) { addMember(store, "M2"); });
    worker.resolvePendingElements();
    EXPECT_EQ(worker.pendingCount(), 0u);
    onWorker([&](platform::ObjectStore& store) {
        // The late member is appended after the members already present.
        EXPECT_EQ(members(store, "O1"), (std::vector<std::string>{"M1", "M3", "M2"}));
    });
}

// Two owners wait for the same missing target. Once it arrives, only the owner stored last gets
// it, and the earlier owner's list stays empty.
TEST_F(FrostelLinkTest, OnlyTheLaterOfTwoOwnersWaitingForATargetReceivesIt) {
    onWorker([&](platform::ObjectStore& store) {
        storeRecovered(store, ownerRecord("O1", {"M9"}));
        storeRecovered(store, ownerRecord("O2", {"M9"}));
        addMember(store, "M9");
    });
    worker.resolvePendingElements();
    onWorker([&](platform::ObjectStore& store) {
        EXPECT_TRUE(members(store, "O1").empty());
        EXPECT_EQ(members(store, "O2"), std::vector<std::string>{"M9"});
    });
}

class FrostelAssetTest : public frosteltest::FrostelTest {
protected:
    std::filesystem::path folder() { return FrostelAsset::frostelAssetDefaultURL(); }
    // The temporary stream flushes and closes at the end of the statement, so the file is complete
    // when write returns.
    static void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
};

TEST_F(FrostelAssetTest, FilesAreNamedAfterRecordAndPropertyAndOverwrittenOnlyWhenAsked) {
    auto asset = FrostelAsset::create("R", "photo", platform::dataFromString("one"), false);
    ASSERT_TRUE(asset);
    // The file name joins the record name and the property name with an underscore.
    EXPECT_EQ(asset->uniqueFileName(), "R_photo");
    EXPECT_EQ(asset->filePath(), folder() / "R_photo");
    EXPECT_EQ(folder().filename(), "FrostelAsset");
    EXPECT_EQ(folder().parent_path().filename(), "Documents");
    FrostelAsset::create("R", "photo", platform::dataFromString("two"), false);
    // Without overwrite, an existing file is kept and the new data is dropped.
    EXPECT_EQ(asset->storedData(), platform::dataFromString("one"));
    FrostelAsset::create("R", "photo", platform::dataFromString("two"), true);
    EXPECT_EQ(asset->storedData(), platform::dataFromString("two"));

    // From a file: overwriting removes the old file even when the copy then fails.
    EXPECT_FALSE(FrostelAsset::create("R", "photo", root() / "missing", true));
    // The missing source fails the copy, yet the old file has already been removed.
    EXPECT_FALSE(std::filesystem::exists(folder() / "R_photo"));
    EXPECT_EQ(asset->storedData(), std::nullopt);
    write(root() / "source", "three");
    EXPECT_EQ(FrostelAsset::create("R", "photo", root() / "source", true)->storedData(),
              platform::dataFromString("three"));
    // An asset survives conversion to an object and back unchanged.
    EXPECT_EQ(FrostelAsset::fromObject(asset->toObject()), *asset);
}

TEST_F(FrostelAssetTest, ACloudRecordNameNeverPlacesAFileOutsideTheFolder) {
    // Names containing a slash are refused, so no file is written above the asset folder.
    for (const std::string name : {"../../escape", "a/b", "/etc/x"}) {
        EXPECT_FALSE(FrostelAsset::create(name, "photo", platform::dataFromString("x"), true)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder().parent_path().parent_path() / "escape_photo"));
    // A name with dots inside is one plain file name.
    EXPECT_TRUE(FrostelAsset::create("..", "photo", platform::dataFromString("x"), true));
    EXPECT_TRUE(std::filesystem::exists(folder() / ".._photo"));
}

TEST_F(FrostelAssetTest, DeletingARecordsFilesRemovesExactlyItsOwn) {
    std::filesystem::remove_all(folder());
    // Deleting from a missing folder creates the folder and removes nothing.
    FrostelAsset::deleteFrostelAssetFile("A1", {"photo"});
    EXPECT_TRUE(std::filesystem::is_directory(folder()));  // made, nothing removed

    for (const auto& name : {"AB_photo", "AB_voice", "XABY_photo", "AB_C_photo", "ABC_photo"})
        write(folder() / name, "x");
    // Only AB_photo and AB_voice match record AB with those properties. Names that merely contain
    // AB, extend it, or add another segment stay.
    FrostelAsset::deleteFrostelAssetFile("AB", {"photo", "voice"});
    auto left = FrostelAsset::frostelAssetFilesPaths();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ABC_photo", "AB_C_photo", "XABY_photo"}));
    // A record name with a path separator removes nothing, so three files remain.
    FrostelAsset::deleteFrostelAssetFile("../AB", {"photo"});
    EXPECT_EQ(FrostelAsset::frostelAssetFilesPaths().size(), 3u);
}

}  // namespace
