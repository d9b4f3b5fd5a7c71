/*
 * Checks the stored tag record. Covered are its fresh values and random recommended colour, the
 * convenience constructor, and the JSON payloads for focus type, goal and reminder. Also covered
 * are the colour and association accessors, the thread-safe snapshot and the FocusTagObject view,
 * JSON coding, the CSV row, a round trip through the store and the built-in default tag types.
 * Payload setters encode into Data fields and getters decode them. A value that cannot be encoded
 * clears its field, and unreadable data reads as absent or as the default type.
 */
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Extensions/TagColors.hpp"
#include "core/Modules/Database/DefaultTagType.hpp"
#include "core/Modules/Database/Tag.hpp"

using dorvane::DefaultTagType;
using dorvane::FocusGoal;
using dorvane::FocusNotification;
using dorvane::FocusTagObject;
using dorvane::FocusType;
using dorvane::Tag;
using dorvane::ThreadSafeTag;
using platform::Data;

namespace {

class TagTests : public databasetest::DatabaseTest {};

// Recommended palette as lowercase six-digit hex without alpha, the form colorHex stores.
std::set<std::string> recommendedHexes() {
    std::set<std::string> hexes;
    for (const auto& color : dorvane::TagColors::categoryRecommdended().colors)
        hexes.insert(dorvane::hex(color, false));
    return hexes;
}

// Payload bytes as text, or a marker that is not valid JSON, so an absent field never equals an
// encoded one.
std::string text(const std::optional<Data>& data) {
    return data ? platform::stringFromData(*data) : "<absent>";
}

Tag fullTag() {
    // Arguments in order: id, title, emoji, colour, mindfulness sync, sort; every optional payload
    // is then filled so snapshot, coding and store tests compare all fields.
    Tag tag("TAG-1", "Deep work", "\U0001F4A1", platform::Color::rgb24(0x72a7f1), true, 3);
    tag.setType(FocusType::pomodoro(1500, 300, 4, 600, true));
    tag.setFocusGoal(FocusGoal::lessThanOrEqualTo(3600));
    tag.setNotification(FocusNotification({FocusNotification::Weekday::monday}, platform::Date(1000)));
    // The duplicate 3 checks that order and repeats survive snapshot and coding.
    tag.stateOfMindAssociationsList = {3, 1, 3};
    return tag;
}

}  // namespace

TEST_F(TagTests, ANewTagStartsFromTheNewRecordValuesWithARecommendedColour) {
    const auto hexes = recommendedHexes();
    std::set<std::string> drawn;
    // For each of 60 fresh tags: no payloads, the maximum sort, every flag off and a colour from
    // the recommended set. More than one distinct colour across them shows the colour is drawn per
    // tag.
    for (int index = 0; index < 60; ++index) {
        Tag tag;
        EXPECT_FALSE(tag.id || tag.created || tag.title || tag.emoji || tag.typeData || tag.focusGoalData ||
                     tag.notificationData);
        EXPECT_EQ(tag.sort, std::numeric_limits<std::int64_t>::max());
        EXPECT_FALSE(tag.syncToMindfulness || tag.isDefault || tag.isDeleted || tag.isArchived);
        EXPECT_TRUE(tag.stateOfMindAssociationsList.empty());
        ASSERT_EQ(tag.colorHex.size(), 7u);
        EXPECT_EQ(tag.colorHex.find_first_not_of("#0123456789abcdef"), std::string::npos) << tag.colorHex;
        EXPECT_TRUE(hexes.count(tag.colorHex)) << tag.colorHex;
        drawn.insert(tag.colorHex);
    }
    EXPECT_GT(drawn.size(), 1u);  // each draws its own

    // A tag made from the class name has the same values.
    Tag made = Tag::fromObject(platform::Object::make("Tag"));
    EXPECT_TRUE(hexes.count(made.colorHex));
    Tag fresh;
    // Copies the fresh tag's colour so the equality compares every other field, since the drawn
    // colours differ.
    made.colorHex = fresh.colorHex;
    EXPECT_EQ(made, fresh);
}

TEST_F(TagTests, ConvenienceInitialiserStampsNowAndKeepsPayloadsEmpty) {
    Tag tag("ID", "Read", std::nullopt, platform::Color::rgb24(0x72a7f1), true, 5);
    EXPECT_EQ(tag.id, "ID");
    // The constructor stamps the current time, which equals testsupport::referenceDate() under
    // this fixture.
    EXPECT_EQ(tag.created, testsupport::referenceDate());
    EXPECT_EQ(tag.title, "Read");
    EXPECT_FALSE(tag.emoji);
    // The colour is stored as lowercase hex without alpha.
    EXPECT_EQ(tag.colorHex, "#72a7f1");
    EXPECT_TRUE(tag.syncToMindfulness);
    EXPECT_EQ(tag.sort, 5);
    EXPECT_FALSE(tag.isDefault);
    EXPECT_FALSE(tag.typeData || tag.focusGoalData || tag.notificationData);
    EXPECT_TRUE(tag.stateOfMindAssociationsList.empty());
}

TEST_F(TagTests, FocusTypePayloadFallsBackToTheDefaultTypeAndClearsWhatCannotBeEncoded) {
    Tag tag;
    EXPECT_EQ(tag.type(), FocusType::defaultType());
    // Unreadable bytes decode to the default type rather than failing.
    tag.typeData = platform::dataFromString("not json");
    EXPECT_EQ(tag.type(), FocusType::defaultType());

    const FocusType pomodoro = FocusType::pomodoro(1200, 300, 3, 900, false);
    tag.setType(pomodoro);
    EXPECT_EQ(text(tag.typeData), platform::encodeToJSONString(pomodoro));
    EXPECT_EQ(text(tag.typeData).find(' '), std::string::npos);  // compact
    EXPECT_EQ(tag.type(), pomodoro);
    // The static encoder produces the same bytes the setter stores.
    EXPECT_EQ(Tag::encode(pomodoro), tag.typeData);

    // A NaN or infinite duration cannot be encoded, so the setter leaves typeData empty and encode
    // returns nothing.
    tag.setType(FocusType::countdown(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(tag.typeData);
    EXPECT_FALSE(Tag::encode(FocusType::countdown(std::numeric_limits<double>::infinity())));
}

TEST_F(TagTests, GoalAndReminderPayloads) {
    Tag tag;
    tag.setFocusGoal(FocusGoal::moreThanOrEqualTo(7200));
    EXPECT_EQ(tag.focusGoal(), FocusGoal::moreThanOrEqualTo(7200));
    // Compared as parsed JSON so key order and spacing do not matter; the goal encodes as one key
    // holding the seconds.
    EXPECT_EQ(platform::parseJSON(text(tag.focusGoalData)), platform::parseJSON(R"({"moreThanOrEqualTo":7200})"));
    tag.setFocusGoal(std::nullopt);
    EXPECT_FALSE(tag.focusGoalData);
    EXPECT_FALSE(tag.focusGoal());
    // A goal whose value has the wrong type decodes to no goal.
    tag.focusGoalData = platform::dataFromString(R"({"lessThanOrEqualTo":"soon"})");
    EXPECT_FALSE(tag.focusGoal());
    tag.setFocusGoal(FocusGoal::lessThanOrEqualTo(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(tag.focusGoalData);

    const FocusNotification reminder({FocusNotification::Weekday::friday}, platform::Date(3600.5));
    tag.setNotification(reminder);
    // Friday is written as 6 and the time as its seconds value, fraction kept.
    EXPECT_EQ(text(tag.notificationData), R"({"notificationDays":[6],"notificationTime":3600.5})");
    EXPECT_EQ(tag.notification(), reminder);
    // Clearing the reminder stores a JSON value, unlike clearing the goal, which empties
    // focusGoalData.
    tag.setNotification(std::nullopt);
    EXPECT_EQ(text(tag.notificationData), "null");  // the literal, four bytes
    EXPECT_FALSE(tag.notification());
    // A NaN time cannot be encoded, so notificationData is cleared.
    tag.setNotification(FocusNotification({}, platform::Date(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(tag.notificationData);
}

TEST_F(TagTests, ColourAndAssociations) {
    Tag tag;
    tag.setColor(platform::Color::rgb24(0xD85E9E));
    EXPECT_EQ(tag.colorHex, "#d85e9e");
    EXPECT_EQ(tag.color(), dorvane::colorFromHex("#d85e9e"));
    // color() passes any stored text through colorFromHex, so an invalid string yields whatever
    // that function gives for it.
    tag.colorHex = "not a colour";
    EXPECT_EQ(tag.color(), dorvane::colorFromHex("not a colour"));
    tag.stateOfMindAssociationsList = {5, 2, 5, 1};
    // Raw values come back unchanged, in order and with repeats.
    EXPECT_EQ(tag.stateOfMindAssociationsRawValue(), (std::vector<std::int64_t>{5, 2, 5, 1}));
}

TEST_F(TagTests, SnapshotAndViewReadTheSameTag) {
    const Tag tag = fullTag();
    // The snapshot decodes the payloads up front into typed fields.
    const ThreadSafeTag snapshot = tag.threadSafeTag();
    EXPECT_EQ(snapshot.id, tag.id);
    EXPECT_EQ(snapshot.type, FocusType::pomodoro(1500, 300, 4, 600, true));
    EXPECT_EQ(snapshot.color, platform::Color::rgb24(0x72a7f1));
    EXPECT_EQ(snapshot.focusGoal, FocusGoal::lessThanOrEqualTo(3600));
    EXPECT_EQ(snapshot.notification, tag.notification());
    EXPECT_EQ(snapshot.stateOfMindAssociationsRawValue, (std::vector<std::int64_t>{3, 1, 3}));

    // A view over the live tag and one over its snapshot must answer every accessor alike.
    const FocusTagObject live(tag);
    const FocusTagObject copy(snapshot);
    EXPECT_EQ(live.id(), copy.id());
    EXPECT_EQ(live.created(), copy.created());
    EXPECT_EQ(live.title(), copy.title());
    EXPECT_EQ(live.emoji(), copy.emoji());
    EXPECT_EQ(live.syncToMindfulness(), copy.syncToMindfulness());
    EXPECT_EQ(live.type(), copy.type());
    EXPECT_EQ(live.sort(), copy.sort());
    EXPECT_EQ(live.isDefault(), copy.isDefault());
    EXPECT_EQ(live.isDeleted(), copy.isDeleted());
    EXPECT_EQ(live.isArchived(), copy.isArchived());
    EXPECT_EQ(live.color(), copy.color());
    EXPECT_EQ(live.focusGoal(), copy.focusGoal());
    EXPECT_EQ(live.notification(), copy.notification());
    EXPECT_EQ(live.stateOfMindAssociationsRawValue(), copy.stateOfMindAssociationsRawValue());
}

TEST_F(TagTests, CodingWritesPresentKeysInOrderAndRequiresTheOthers) {
    const Tag tag = fullTag();
    // Keys come out in a fixed order; all are present because fullTag sets every optional field.
    auto json = platform::encodeToJSON(tag);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "created", "title", "emoji", "syncToMindfulness", "typeData",
                                              "sort", "isDefault", "isDeleted", "isArchived", "colorHex",
                                              "focusGoalData", "notificationData", "stateOfMindAssociationsList"}));
    // Data fields are written as base64 strings.
    EXPECT_EQ(json["typeData"], platform::base64Encode(*tag.typeData));
    EXPECT_EQ(json["stateOfMindAssociationsList"].dump(), "[3,1,3]");
    EXPECT_EQ(platform::decodeFromJSON<Tag>(json), tag);

    // Absent optionals are left out of the JSON, not written as null.
    auto bare = platform::encodeToJSON(Tag());
    for (const char* key : {"id", "created", "title", "emoji", "typeData", "focusGoalData", "notificationData"})
        EXPECT_FALSE(bare.contains(key)) << key;

    // Removing any of these non-optional keys makes decoding throw DecodingError.
    for (const char* required : {"syncToMindfulness", "sort", "isDefault", "isDeleted", "isArchived", "colorHex",
                                 "stateOfMindAssociationsList"}) {
        auto missing = json;
        missing.erase(required);
        EXPECT_THROW(platform::decodeFromJSON<Tag>(missing), platform::DecodingError) << required;
    }
    // A number written as a string, and a typeData value that is not base64, are rejected too.
    auto wrong = json;
    wrong["sort"] = "3";
    EXPECT_THROW(platform::decodeFromJSON<Tag>(wrong), platform::DecodingError);
    wrong = json;
    wrong["typeData"] = "***";
    EXPECT_THROW(platform::decodeFromJSON<Tag>(wrong), platform::DecodingError);
}

TEST_F(TagTests, CSVRow) {
    // Only five columns are exported; title, emoji and date are quoted, while the id and the flag
    // are not.
    EXPECT_EQ(Tag::csvColumns(), "id,created,title,emoji,isDefault");
    Tag tag("TAG-1", "Study", "\U0001F4A1", platform::Color::rgb24(0x72a7f1), false, 1);
    EXPECT_EQ(tag.csvRecord(), "TAG-1,\"2024-05-01 08:30:00 +0000\",\"Study\",\"\U0001F4A1\",false");
    tag.emoji.reset();
    tag.isDefault = true;
    // A missing emoji prints as a dash.
    EXPECT_EQ(tag.csvRecord(), "TAG-1,\"2024-05-01 08:30:00 +0000\",\"Study\",\"-\",true");
    // Unary plus turns each captureless lambda into a function pointer, so the braced list has a
    // single element type.
    for (auto clear :
         {+[](Tag& t) { t.id.reset(); }, +[](Tag& t) { t.created.reset(); }, +[](Tag& t) { t.title.reset(); }}) {
        Tag incomplete = tag;
        clear(incomplete);
        // Without an id, creation date or title, the record is empty.
        EXPECT_EQ(incomplete.csvRecord(), "");
    }
}

TEST_F(TagTests, StoredTagReadsBackWhole) {
    auto store = openStore();
    const Tag tag = fullTag();
    // add is called inside a write block on the store from the database fixture.
    store->write([&] { store->add(tag); });
    // Looked up by id; the read-back tag must equal the original field for field, decoded payloads
    // included.
    auto stored = store->object<Tag>(std::string("TAG-1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, tag);
    EXPECT_EQ(stored->type(), tag.type());
}

TEST_F(TagTests, DefaultTagTypes) {
    // Raw values match case-sensitively; the theDefault case's raw value is default.
    EXPECT_EQ(DefaultTagType::fromRawValue("default"), DefaultTagType::theDefault);
    EXPECT_FALSE(DefaultTagType::fromRawValue("Default"));
    EXPECT_FALSE(DefaultTagType::fromRawValue(""));
    std::vector<std::string> raw;
    for (DefaultTagType type : DefaultTagType::allTags()) {
        raw.push_back(type.rawValue());
        // id() and rawValue() return the same text.
        EXPECT_STREQ(type.id(), type.rawValue());
        EXPECT_EQ(DefaultTagType::fromRawValue(type.rawValue()), type);
    }
    EXPECT_EQ(raw, (std::vector<std::string>{"default", "working", "studying", "reading", "meditation"}));
    auto names = [](const std::vector<DefaultTagType>& types) {
        std::vector<std::string> list;
        for (DefaultTagType type : types) list.push_back(type.rawValue());
        return list;
    };
    // allTags is initialTags followed by removedTags.
    EXPECT_EQ(names(DefaultTagType::initialTags()), (std::vector<std::string>{"default", "working", "studying"}));
    EXPECT_EQ(names(DefaultTagType::removedTags()), (std::vector<std::string>{"reading", "meditation"}));

    // The default type has no emoji; the others compare against the UTF-8 byte strings shown.
    EXPECT_FALSE(DefaultTagType(DefaultTagType::theDefault).emoji());
    EXPECT_EQ(DefaultTagType(DefaultTagType::working).emoji(), "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB");
    EXPECT_EQ(DefaultTagType(DefaultTagType::meditation).emoji(),
              "\xF0\x9F\xA7\x98\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F");
    EXPECT_STREQ(DefaultTagType(DefaultTagType::reading).titleKey(), "Focus.Tag.Read");
    // Hashing a type equals hashing its raw value as a string_view.
    EXPECT_EQ(std::hash<DefaultTagType>()(DefaultTagType::working), std::hash<std::string_view>()("working"));
}

TEST_F(TagTests, NoTagRecordIsPlacedAtZeroWithItsPaletteColour) {
    // Builds the default entry: id default, the localized title, no emoji, and the colour
    // defaultTagColors gives the default tag. Its sort is 0, far below the maximum new tags get,
    // isDefault is set, mindfulness sync is off and the creation time is stamped.
    const Tag tag = DefaultTagType::makeNoTagRecord();
    EXPECT_EQ(tag.id, "default");
    EXPECT_EQ(tag.title, "Focus");  // the localised "Focus.NoTag"
    EXPECT_FALSE(tag.emoji);
    EXPECT_EQ(tag.colorHex, "#63c7ba");
    EXPECT_FALSE(tag.syncToMindfulness);
    EXPECT_EQ(tag.sort, 0);
    EXPECT_TRUE(tag.isDefault);
    EXPECT_EQ(tag.created, testsupport::referenceDate());
}
