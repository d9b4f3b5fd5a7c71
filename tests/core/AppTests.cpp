/*
 * Tests the two app records. App is the stored record keyed by trackId, with its JSON coding and
 * CSV export. AppStructure is the looked-up record, with its derived track ID, genre and subtitle,
 * its JSON coding and built-in system apps. The tests also cover the fixed lists of system,
 * default and recommended app IDs. Store writes go through the database fixture, and the
 * region-dependent lists are checked under two regions.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Modules/Database/App.hpp"
#include "core/Modules/Database/AppStructure.hpp"

using dorvane::App;
using dorvane::AppStructure;
using SystemApp = dorvane::AppStructure::SystemAppWithoutID;

namespace {

class AppTests : public databasetest::DatabaseTest {};

// A full lookup record with a positive numeric track ID and one iPhone and one iPad device, used
// as the base that later tests change field by field.
AppStructure lookup() {
    AppStructure app;
    app.trackIdInNumber = 414478124;
    app.bundleId = "com.example.chat";
    app.trackName = "Chat";
    app.artworkUrl100 = "https://example.com/chat.png";
    app.supportedDevices = std::vector<std::string>{"iPhone15,2", "iPad13,1"};
    app.primaryGenreNameInEnglish = "Social Networking";
    return app;
}

}  // namespace

// A default App has every optional field empty, is not deleted and takes its created date from the
// test clock's reference date; setUrlScheme with nullopt clears the scheme.
TEST_F(AppTests, NewAppsAreStampedNow) {
    App app;
    EXPECT_FALSE(app.trackId || app.trackName || app.artworkUrl100 || app.primaryGenreName || app.urlScheme);
    EXPECT_EQ(app.created, testsupport::referenceDate());
    EXPECT_FALSE(app.isDeleted);
    App chat("414478124", "Chat", std::nullopt, "Social", "chat://");
    EXPECT_EQ(chat.trackId, "414478124");
    EXPECT_EQ(chat.urlScheme, "chat://");
    chat.setUrlScheme(std::nullopt);
    EXPECT_FALSE(chat.urlScheme);
    EXPECT_STREQ(App::primaryKey(), "trackId");
}

// For an App with no genre, encoding writes exactly these keys in this order, and decoding must
// give back an equal App. Removing created or isDeleted, or giving isDeleted a text value, makes
// decoding throw DecodingError rather than fill in a default.
TEST_F(AppTests, CodingRequiresCreatedAndDeletion) {
    App app("1", "One", "https://example.com/1.png", std::nullopt, "one://");
    auto json = platform::encodeToJSON(app);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"trackId", "trackName", "artworkUrl100", "urlScheme", "created", "isDeleted"}));
    EXPECT_EQ(platform::decodeFromJSON<App>(json), app);
    for (const char* required : {"created", "isDeleted"}) {
        auto missing = json;
        missing.erase(required);
        EXPECT_THROW(platform::decodeFromJSON<App>(missing), platform::DecodingError) << required;
    }
    json["isDeleted"] = "no";
    EXPECT_THROW(platform::decodeFromJSON<App>(json), platform::DecodingError);
}

// The row quotes the name and genre but not the ID or artwork URL; an App without its artwork URL
// yields an empty row rather than a row with a blank column.
TEST_F(AppTests, CSVRowNeedsTheFourExportedFields) {
    EXPECT_EQ(App::csvColumns(), "trackId,trackName,artworkUrl100,primaryGenreName");
    App app("1", "One", "https://example.com/1.png", "Utilities", "one://");
    EXPECT_EQ(app.csvRecord(), "1,\"One\",https://example.com/1.png,\"Utilities\"");
    app.artworkUrl100.reset();
    EXPECT_EQ(app.csvRecord(), "");
}

// Adding a second App with the same primary key in one write replaces the first instead of adding
// a row, so only the later name "Uno" remains.
TEST_F(AppTests, TwoAppsWithOneTrackIdAreOneRecord) {
    auto store = openStore();
    store->write([&] {
        store->add(App("1", "One", std::nullopt, std::nullopt, std::nullopt));
        store->add(App("1", "Uno", std::nullopt, std::nullopt, std::nullopt));
    });
    auto apps = store->objects<App>().records<App>();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].trackName, "Uno");
}

// trackId() gives the numeric ID as decimal text while it is positive and falls back to bundleId
// for zero or negative values. With no translation, the genre name is the English key unchanged.
TEST_F(AppTests, LookupRecordTrackIdGenreAndSubtitle) {
    AppStructure app = lookup();
    EXPECT_EQ(app.trackId(), "414478124");
    app.trackIdInNumber = 1;
    EXPECT_EQ(app.trackId(), "1");
    for (std::int64_t below : {0, -5}) {
        app.trackIdInNumber = below;
        EXPECT_EQ(app.trackId(), "com.example.chat");
    }
    EXPECT_EQ(app.primaryGenreName(), "Social Networking");  // no translation: the key itself

    struct Case {
        std::optional<std::vector<std::string>> devices;
        std::optional<std::string> genre;
        const char* subtitle;
    };
    const Case cases[] = {
        {std::vector<std::string>{"iPad8,1", "iPad13,4"}, "Games", "Games (iPad)"},
        {std::vector<std::string>{"iPhone15,2", "iPad13,4"}, "Games", "Games"},
        {std::vector<std::string>{"Watch6,1"}, "Games", "Games"},
        {std::vector<std::string>{"ipad8,1"}, "Games", "Games"},
        {std::vector<std::string>{}, "Games", "Games"},
        {std::nullopt, "Games", "Games"},
        {std::vector<std::string>{"iPad8,1"}, std::nullopt, "Unknown (iPad)"},
    };
    // "(iPad)" is appended only for a non-empty list whose entries all start with "iPad" in that
    // letter case. A mixed list, another device, lower case, or an empty or absent list leaves it
    // off, and a missing genre shows as "Unknown". The loop ends with the genre unset, so
    // primaryGenreName() is empty afterwards.
    for (const auto& c : cases) {
        app.supportedDevices = c.devices;
        app.primaryGenreNameInEnglish = c.genre;
        EXPECT_EQ(app.subtitle(), c.subtitle);
    }
    EXPECT_FALSE(app.primaryGenreName());
}

// Encoding writes trackId as a JSON number, and absent optionals decode back to nullopt. Five
// inputs must throw: a missing trackId, a quoted trackId, a missing bundleId, a missing trackName,
// and supportedDevices as a plain string. withUrlScheme changes only the scheme, so clearing it
// and restoring it gives back an equal record.
TEST_F(AppTests, LookupRecordCoding) {
    const AppStructure app = AppStructure::withUrlScheme(lookup(), "chat://");
    auto json = platform::encodeToJSON(app);
    EXPECT_EQ(json.dump(),
              R"({"trackId":414478124,"bundleId":"com.example.chat","trackName":"Chat",)"
              R"("artworkUrl100":"https://example.com/chat.png","supportedDevices":["iPhone15,2","iPad13,1"],)"
              R"("primaryGenreName":"Social Networking","urlScheme":"chat://"})");
    EXPECT_EQ(platform::decodeFromJSON<AppStructure>(json), app);
    EXPECT_EQ(platform::decodeFromJSONString<AppStructure>(R"({"trackId":7,"bundleId":"b","trackName":"n"})"),
              (AppStructure{7, "b", "n", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    for (const char* broken :
         {R"({"bundleId":"b","trackName":"n"})", R"({"trackId":"7","bundleId":"b","trackName":"n"})",
          R"({"trackId":7,"trackName":"n"})", R"({"trackId":7,"bundleId":"b"})",
          R"({"trackId":7,"bundleId":"b","trackName":"n","supportedDevices":"iPhone"})"})
        EXPECT_THROW(platform::decodeFromJSONString<AppStructure>(broken), platform::DecodingError) << broken;

    const AppStructure cleared = AppStructure::withUrlScheme(app, std::nullopt);
    EXPECT_FALSE(cleared.urlScheme);
    EXPECT_EQ(AppStructure::withUrlScheme(cleared, "chat://"), app);
}

// Each built-in system app's raw value is its bundle ID and parses back from it. Its record has
// numeric ID 0, so trackId() falls back to the bundle ID, and it carries an iPhone and iPad device
// list. Parsing is case-sensitive and rejects the empty string.
TEST_F(AppTests, SystemAppsWithoutStoreEntries) {
    struct Case {
        SystemApp app;
        const char* bundleId;
        const char* name;
        const char* genre;
        const char* scheme;
    };
    const Case cases[] = {
        {SystemApp::safari, "com.apple.mobilesafari", "Safari", "Utilities",
         "https://dorvane.app/blog/whitelist-safari-launch"},
        {SystemApp::message, "com.apple.MobileSMS", "Messages", "Utilities", "sms://"},
        {SystemApp::health, "com.apple.Health", "Health", "Health & Fitness", "x-apple-health://"},
        {SystemApp::photos, "com.apple.mobileslideshow", "Photos", "Photo & Video", "photos-redirect://"},
        {SystemApp::appStore, "com.apple.AppStore", "App Store", "Utilities", "itms-apps://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundleId);
        EXPECT_STREQ(c.app.rawValue(), c.bundleId);
        EXPECT_EQ(SystemApp::fromRawValue(c.bundleId)->rawValue(), c.app.rawValue());
        const AppStructure app = c.app.appStructure();
        EXPECT_EQ(app, (AppStructure{0, c.bundleId, c.name, std::nullopt, std::vector<std::string>{"iPhone", "iPad"},
                                     c.genre, c.scheme}));
        EXPECT_EQ(app.trackId(), c.bundleId);
    }
    EXPECT_FALSE(SystemApp::fromRawValue("com.apple.MobileSafari"));
    EXPECT_FALSE(SystemApp::fromRawValue(""));
}

// The system list has 14 entries: bundle IDs at fixed places and numeric store IDs at indexes 2 to
// 9 and 11. Outside China the 3 defaults all sit among 22 unique recommended IDs, exactly 2 of
// which are also system apps.
TEST_F(AppTests, DefaultRecommendedAndSystemLists) {
    const auto& system = AppStructure::systemAppIds();
    ASSERT_EQ(system.size(), 14u);
    EXPECT_EQ(system[0], "com.apple.mobilesafari");
    EXPECT_EQ(system[1], "com.apple.MobileSMS");
    for (std::size_t index = 2; index < 10; ++index)
        EXPECT_EQ(system[index].find_first_not_of("0123456789"), std::string::npos) << system[index];
    EXPECT_EQ(system[10], "com.apple.AppStore");
    EXPECT_EQ(system[11].find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(system[12], "com.apple.mobileslideshow");
    EXPECT_EQ(system[13], "com.apple.Health");

    // This process's region is not China (en_US).
    const auto& defaults = AppStructure::defaultAppIds();
    const auto& recommended = AppStructure::recommendAppIds();
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(recommended.size(), 22u);
    EXPECT_EQ(std::set<std::string>(recommended.begin(), recommended.end()).size(), recommended.size());
    for (const auto& id : defaults)
        EXPECT_NE(std::find(recommended.begin(), recommended.end(), id), recommended.end()) << id;
    auto shared = std::count_if(recommended.begin(), recommended.end(), [&](const std::string& id) {
        return std::find(system.begin(), system.end(), id) != system.end();
    });
    EXPECT_EQ(shared, 2);
}

// Under a China region the recommended list holds 23 unique IDs, still including the 3 defaults,
// and only 1 of them is also a system app.
TEST_F(AppTests, ChinaHasItsOwnDefaultAndRecommendedLists) {
    useRegion("Asia/Shanghai", "zh_CN");  // before the lists' first use in this process
    const auto& system = AppStructure::systemAppIds();
    const auto& defaults = AppStructure::defaultAppIds();
    const auto& recommended = AppStructure::recommendAppIds();
    ASSERT_EQ(defaults.size(), 3u);
    EXPECT_EQ(recommended.size(), 23u);
    EXPECT_EQ(std::set<std::string>(recommended.begin(), recommended.end()).size(), recommended.size());
    for (const auto& id : defaults)
        EXPECT_NE(std::find(recommended.begin(), recommended.end(), id), recommended.end()) << id;
    auto shared = std::count_if(recommended.begin(), recommended.end(), [&](const std::string& id) {
        return std::find(system.begin(), system.end(), id) != system.end();
    });
    EXPECT_EQ(shared, 1);
}
