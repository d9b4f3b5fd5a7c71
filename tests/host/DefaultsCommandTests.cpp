#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "shared/AppGroupKeys.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

class DefaultsCommandTests : public testsupport::PlatformTest {
protected:
    // Runs the real program against this test's container root.
    ProgramRun runHost(const std::string& arguments) {
        std::string command = std::string(DORVANE_BINARY) + " --home '" + root().string() + "' " + arguments;
        return hosttest::runCommand(command);
    }
};

}  // namespace

TEST_F(DefaultsCommandTests, WritesReadAndDeletesValues) {
    EXPECT_EQ(runHost("defaults write group.app.dorvane WidgetDatabase.PickupsGoal 80").status, 0);
    EXPECT_EQ(runHost("defaults write group.app.dorvane Some.Real 1.5").status, 0);
    EXPECT_EQ(runHost("defaults write group.app.dorvane Some.Text '\"hi\"'").status, 0);
    auto one = runHost("defaults read group.app.dorvane WidgetDatabase.PickupsGoal");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.output, "80\n");
    // The program's writes are what the libraries read.
    EXPECT_EQ(dorvane::AppGroupKeys::widgetPickupsGoal().get(), 80);

    EXPECT_EQ(runHost("defaults delete group.app.dorvane WidgetDatabase.PickupsGoal").status, 0);
    EXPECT_FALSE(dorvane::AppGroupKeys::widgetPickupsGoal().get());
    auto missing = runHost("defaults read group.app.dorvane WidgetDatabase.PickupsGoal");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("does not exist"), std::string::npos);
    EXPECT_EQ(runHost("defaults read group.app.dorvane").output,
              "{\n  \"Some.Real\": 1.5,\n  \"Some.Text\": \"hi\"\n}\n");
}

TEST_F(DefaultsCommandTests, RecordsPrintAsTheirJsonAndDatesAsSeconds) {
    dorvane::AppGroupKeys::screenTimeToday().set(
        dorvane::ScreenTimeToday(platform::Date(100), 60.0, 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    dorvane::AppGroupKeys::lastestLockTime().set(platform::Date(42.5));
    EXPECT_EQ(runHost("defaults read group.app.dorvane WidgetDatabase.ScreenTimeToday").output,
              "{\n  \"startOfDay\": 100.0,\n  \"screenTime\": 60.0,\n  \"pickupTimes\": 3\n}\n");
    EXPECT_EQ(runHost("defaults read group.app.dorvane WidgetDatabase.LatestLockTime").output, "42.5\n");
    // A record written by hand as JSON reads through the typed keys.
    EXPECT_EQ(runHost("defaults write group.app.dorvane WidgetDatabase.ScreenTimeToday '{\"startOfDay\":5}'").status,
              0);
    EXPECT_EQ(dorvane::AppGroupKeys::screenTimeToday().get()->startOfDay, platform::Date(5));
}

TEST_F(DefaultsCommandTests, BadInvocationsFailClearly) {
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"defaults", 2, "usage"},
        {"defaults read", 2, "usage"},
        {"defaults read group.app.none", 1, "does not exist"},
        {"defaults write group.app.dorvane Key notjson", 2, "not JSON"},
        {"defaults write ../escape Key 1", 1, "not a suite name"},
        {"defaults write group.app.dorvane '' 1", 2, "the key is empty"},
        {"defaults delete group.app.none", 1, "does not exist"},
        {"frobnicate", 2, "usage"},
    };
    for (const auto& c : cases) {
        auto run = runHost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root() / "group.app.none"));
    EXPECT_FALSE(platform::UserDefaults::suite("group.app.dorvane")->object(""));
}

namespace {

std::string deeplyNested(int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// Writes rows straight into a suite file, as another program might.
void insertRows(const std::filesystem::path& path, const std::vector<std::tuple<std::string, int, std::string>>& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
    for (const auto& [key, type, value] : rows) {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, type);
        sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << key;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

TEST_F(DefaultsCommandTests, UndecodableRowsAreListedExplainedAndDeletable) {
    auto suite = platform::UserDefaults::suite("group.app.dorvane");
    ASSERT_TRUE(suite->set("Good", 1));
    insertRows(suite->path(), {{"Deep", 7, deeplyNested(18000)},
                               {"Count", 2, "12abc"},
                               {"Text", 4, "caf\xe9"},
                               {"Key\xff", 2, "x"},
                               {std::string("Nul\0Key", 7), 99, ""}});

    auto listing = runHost("defaults read group.app.dorvane");
    EXPECT_EQ(listing.status, 0) << listing.output;
    for (const char* shown :
         {"\"Good\": 1", "\"Deep\": \"<undecodable: ", "\"Count\": \"<undecodable: an integer",
          "\"Text\": \"<undecodable: stored string is not valid UTF-8; stored: caf\\\\xe9>\"",
          "\"Key\\\\xff\": \"<undecodable", "\"Nul\\u0000Key\": \"<undecodable: unknown type tag 99"})
        EXPECT_NE(listing.output.find(shown), std::string::npos) << shown << "\n" << listing.output;

    auto one = runHost("defaults read group.app.dorvane Deep");
    EXPECT_EQ(one.status, 1);
    EXPECT_NE(one.output.find("does not decode: property list: JSON text: nested deeper than 512 levels"),
              std::string::npos)
        << one.output;
    EXPECT_EQ(runHost("defaults delete group.app.dorvane Deep").status, 0);
    EXPECT_EQ(runHost("defaults delete group.app.dorvane Count").status, 0);
    EXPECT_EQ(runHost("defaults delete group.app.dorvane \"$(printf 'Key\\377')\"").status, 0);
    auto rest = suite->storedValues();
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->size(), 3u);  // Good, Text and the key with a NUL

    EXPECT_EQ(runHost("defaults delete group.app.dorvane").status, 0);
    EXPECT_TRUE(suite->storedValues()->empty());
}

TEST_F(DefaultsCommandTests, WritesThatCouldNotBeReadBackAreRefused) {
    // Dictionaries take two levels each in the stored text.
    std::string dictionaries;
    for (int i = 0; i < 300; ++i) dictionaries += "{\"k\":";
    dictionaries += "1" + std::string(300, '}');
    struct Case {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"Key '" + deeplyNested(18000) + "'", "nests deeper than 512 levels"},
        {"Key '" + dictionaries + "'", "nested too deeply"},
        {"\"$(printf 'Key\\377')\" 1", "key is not valid UTF-8"},
        {"Key \"$(printf '\"caf\\351\"')\"", "not JSON"},
    };
    for (const auto& c : cases) {
        auto run = runHost("defaults write group.app.dorvane " + c.arguments);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    EXPECT_FALSE(platform::UserDefaults::suite("group.app.dorvane")->object("Key"));
    // Deep values within the bound are written and read back.
    ASSERT_EQ(runHost("defaults write group.app.dorvane Key '" + deeplyNested(200) + "'").status, 0);
    auto back = runHost("defaults read group.app.dorvane Key");
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(platform::readJsonText(back.output), platform::readJsonText(deeplyNested(200)));
}

TEST_F(DefaultsCommandTests, AFileThatIsNotADatabaseIsNotASuite) {
    auto path = platform::UserDefaults::pathForSuite("group.app.dorvane");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "these are not the bytes of a database, whatever the name says";
    for (const char* arguments : {"defaults read group.app.dorvane", "defaults read group.app.dorvane Key",
                                  "defaults delete group.app.dorvane", "defaults write group.app.dorvane Key 1"}) {
        auto run = runHost(arguments);
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_NE(run.output.find("is not a suite"), std::string::npos) << arguments << ": " << run.output;
    }
}

TEST_F(DefaultsCommandTests, RowsWithoutAKeyInAForeignFileAreSkipped) {
    auto path = platform::UserDefaults::pathForSuite("group.app.dorvane");
    std::filesystem::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE preferences(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                           "INSERT INTO preferences VALUES(NULL, 2, 1), ('Kept', 2, 7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto run = runHost("defaults read group.app.dorvane");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("skipped a row without a key"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("{\n  \"Kept\": 7\n}\n"), std::string::npos) << run.output;
    EXPECT_EQ(runHost("defaults delete group.app.dorvane").status, 0);
    EXPECT_EQ(runHost("defaults read group.app.dorvane").output, "{}\n");
}
