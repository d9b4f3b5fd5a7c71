// Suites holding what no writer of ours stores (rows written straight into the
// file by another program, or left by older builds), and writes SQLite refuses.
#include <sqlite3.h>

#include <limits>

#include <gtest/gtest.h>

#include "platform/foundation/DefaultsKey.hpp"
#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "support/TestSupport.hpp"

using platform::DefaultsKey;
using platform::PropertyList;
using platform::UserDefaults;

namespace {

std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// One stored row as another program might have written it.
struct Row {
    std::string key;
    int type;
    enum Form { text, blob, integer, real } form;
    std::string value;
};

// Stored type tags of the suite file.
enum { kBool = 1, kInteger, kReal, kString, kDate, kData, kArray, kDictionary };

const std::vector<Row>& damagedRows() {
    static const std::vector<Row> rows = {
        {"deep.array", kArray, Row::text, nested(18000, "[", "]")},
        {"deep.dictionary", kDictionary, Row::text, nested(18000, "{\"$dict\":{\"k\":", "}}")},
        {"deep.justPastTheBound", kArray, Row::text, nested(platform::kMaxJsonDepth + 1, "[", "]")},
        {"tag.unknown", 99, Row::integer, "1"},
        {"tag.arrayOverNumberText", kArray, Row::text, "5"},
        {"tag.dictionaryOverArray", kDictionary, Row::text, "[1]"},
        {"numeric.integerOverText", kInteger, Row::text, "12abc"},
        {"numeric.integerOverReal", kInteger, Row::real, "2.5"},
        {"numeric.realOverText", kReal, Row::text, "abc"},
        {"numeric.boolOverText", kBool, Row::text, "yes"},
        {"numeric.dateOverBlob", kDate, Row::blob, "\x01\x02"},
        {"text.stringOverInteger", kString, Row::integer, "7"},
        {"utf8.string", kString, Row::blob, "caf\xe9"},
        {"utf8.nested", kArray, Row::blob, "[\"caf\xe9\"]"},
        {std::string("nul\0key", 7), kArray, Row::text, nested(18000, "[", "]")},
        {"utf8.key\xff", kInteger, Row::text, "x"},
    };
    return rows;
}

class SuiteDamageTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        suite = UserDefaults::suite("group.app.test");
        ASSERT_TRUE(suite->set("good", 5));  // creates the file and its table
    }

    void insert(const std::vector<Row>& rows) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(suite->path().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                     &statement, nullptr),
                  SQLITE_OK);
        for (const auto& row : rows) {
            sqlite3_bind_text(statement, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
            sqlite3_bind_int(statement, 2, row.type);
            switch (row.form) {
                case Row::text:
                    sqlite3_bind_text(statement, 3, row.value.data(), static_cast<int>(row.value.size()),
                                      SQLITE_STATIC);
                    break;
                case Row::blob:
                    sqlite3_bind_blob(statement, 3, row.value.data(), static_cast<int>(row.value.size()),
                                      SQLITE_STATIC);
                    break;
                case Row::integer: sqlite3_bind_int64(statement, 3, std::stoll(row.value)); break;
                case Row::real: sqlite3_bind_double(statement, 3, std::stod(row.value)); break;
            }
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << row.key;
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    bool loggedAbout(const std::string& text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<UserDefaults> suite;
};

struct Record {
    double value = 0;
    void encode(platform::KeyedEncoder& encoder) const { encoder.encode("value", value); }
    static Record decode(const platform::KeyedDecoder& decoder) { return {decoder.decode<double>("value")}; }
};

}  // namespace

TEST_F(SuiteDamageTests, DamagedRowsReadAsTheDefaultWithALogLineAndStayListedAndDeletable) {
    insert(damagedRows());
    for (const auto& row : damagedRows()) {
        logged.clear();
        EXPECT_FALSE(suite->object(row.key)) << row.key;
        EXPECT_TRUE(loggedAbout("unreadable value")) << row.key;
        // Through typed keys of the types a reader might expect.
        logged.clear();
        EXPECT_EQ(DefaultsKey<std::int64_t>(row.key, -1, suite).get(), -1) << row.key;
        EXPECT_EQ(DefaultsKey<double>(row.key, -1, suite).get(), -1) << row.key;
        EXPECT_EQ(DefaultsKey<platform::Date>(row.key, platform::Date(-1), suite).get(), platform::Date(-1));
        EXPECT_EQ(DefaultsKey<std::string>(row.key, "default", suite).get(), "default") << row.key;
        EXPECT_FALSE(DefaultsKey<std::optional<Record>>(row.key, std::nullopt, suite).get()) << row.key;
        EXPECT_EQ(logged.size(), 5u) << row.key;
    }
    // A record stored as JSON bytes nested past the bound is a decoding error, not a crash.
    logged.clear();
    suite->set("record", platform::dataFromString(nested(18000, "{\"k\":", "}")));
    EXPECT_FALSE(DefaultsKey<std::optional<Record>>("record", std::nullopt, suite).get());
    EXPECT_TRUE(loggedAbout("nested deeper than"));

    // Listed with the reason, left out of the decoded listing.
    auto stored = suite->storedValues();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), damagedRows().size() + 2);
    for (const auto& row : damagedRows()) {
        auto entry = std::find_if(stored->begin(), stored->end(), [&](const auto& e) { return e.key == row.key; });
        ASSERT_NE(entry, stored->end()) << row.key;
        EXPECT_FALSE(entry->value) << row.key;
        EXPECT_FALSE(entry->problem.empty()) << row.key;
        EXPECT_EQ(entry->bytes, row.form == Row::real ? "2.5" : row.value) << row.key;
    }
    EXPECT_EQ(suite->dictionaryRepresentation().size(), 2u);

    // Deletable by key whatever they hold.
    for (const auto& row : damagedRows()) EXPECT_TRUE(suite->removeObject(row.key)) << row.key;
    EXPECT_EQ(suite->storedValues()->size(), 2u);
    EXPECT_EQ(suite->object("good"), PropertyList(5));
}

TEST_F(SuiteDamageTests, NumbersDatesAndBooleansOfTheRightFormStillRead) {
    insert({{"realFromInteger", kReal, Row::integer, "3"},
            {"dateFromInteger", kDate, Row::integer, "60"},
            {"emptyData", kData, Row::blob, ""}});
    EXPECT_EQ(suite->object("realFromInteger"), PropertyList(3.0));
    EXPECT_EQ(suite->object("dateFromInteger"), PropertyList(platform::Date(60)));
    EXPECT_EQ(suite->object("emptyData"), PropertyList(platform::Data{}));
    ASSERT_TRUE(suite->set("empty", platform::Data{}));
    EXPECT_EQ(suite->object("empty"), PropertyList(platform::Data{}));
    EXPECT_TRUE(logged.empty());
}

TEST_F(SuiteDamageTests, RowsWithoutAKeyInAForeignFileAreSkippedWithALogLineAndRemovedWithTheRest) {
    // Another program's file whose key column allows NULL.
    auto other = UserDefaults::suite("group.app.foreign");
    std::filesystem::create_directories(other->path().parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other->path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE preferences(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                           "INSERT INTO preferences VALUES(NULL, 2, 1), ('kept', 2, 7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto all = other->dictionaryRepresentation();
    EXPECT_EQ(all, (std::map<std::string, PropertyList>{{"kept", 7}}));
    EXPECT_TRUE(loggedAbout("without a key"));
    ASSERT_TRUE(other->removeAllObjects());
    ASSERT_EQ(sqlite3_open(other->path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM preferences", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST_F(SuiteDamageTests, OversizedWriteFailsAndKeepsThePreviousValue) {
    DefaultsKey<std::optional<Record>> record("record", std::nullopt, suite);
    record.set(Record{1.5});
    ASSERT_TRUE(suite->set("text", "before"));
    ASSERT_TRUE(suite->set("list", platform::PlistArray{1, 2}));
    ASSERT_TRUE(suite->set("bytes", platform::Data{1, 2, 3}));
    suite->setLengthLimitForTesting(64);
    logged.clear();

    const std::string big(100, 'x');
    EXPECT_FALSE(suite->set("text", big));
    EXPECT_FALSE(suite->set("list", platform::PlistArray{big}));
    EXPECT_FALSE(suite->set("bytes", platform::dataFromString(big)));
    EXPECT_FALSE(suite->set(big, 1));
    record.set(Record{1e300 / 3});  // its JSON text still fits
    EXPECT_TRUE(record.get());
    struct Wide {
        std::string text;
        void encode(platform::KeyedEncoder& encoder) const { encoder.encode("text", text); }
        static Wide decode(const platform::KeyedDecoder& decoder) { return {decoder.decode<std::string>("text")}; }
    };
    DefaultsKey<std::optional<Wide>> wide("record", std::nullopt, suite);
    wide.set(Wide{big});

    EXPECT_EQ(suite->object("text"), PropertyList("before"));
    EXPECT_EQ(suite->object("list"), PropertyList(platform::PlistArray{1, 2}));
    EXPECT_EQ(suite->object("bytes"), PropertyList(platform::Data{1, 2, 3}));
    EXPECT_FALSE(suite->object(big));
    EXPECT_EQ(record.get()->value, 1e300 / 3);
    EXPECT_GE(logged.size(), 5u);
    EXPECT_TRUE(loggedAbout("too big")) << (logged.empty() ? "" : logged.front());
}

TEST_F(SuiteDamageTests, WritesThatCouldNotBeReadBackAreRefused) {
    ASSERT_TRUE(suite->set("k", "before"));
    logged.clear();
    PropertyList deep = 1;
    for (int i = 0; i < platform::kMaxJsonDepth + 1; ++i) deep = platform::PlistArray{deep};
    EXPECT_FALSE(suite->set("k", deep));
    PropertyList deepDictionary = 1;
    for (int i = 0; i < platform::kMaxJsonDepth / 2 + 1; ++i) deepDictionary = platform::PlistDictionary{{"k", deepDictionary}};
    EXPECT_FALSE(suite->set("k", deepDictionary));
    EXPECT_FALSE(suite->set("k", "caf\xe9"));
    EXPECT_FALSE(suite->set("k", platform::PlistDictionary{{"caf\xe9", 1}}));
    EXPECT_FALSE(suite->set("caf\xe9", 1));
    // SQLite would keep a NaN as NULL.
    EXPECT_FALSE(suite->set("k", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(suite->set("k", platform::Date(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(suite->object("k"), PropertyList("before"));
    EXPECT_EQ(logged.size(), 7u);
    ASSERT_TRUE(suite->set("k", std::numeric_limits<double>::infinity()));
    EXPECT_EQ(suite->object("k"), PropertyList(std::numeric_limits<double>::infinity()));

    // The deepest value that is stored reads back.
    PropertyList deepest = 1;
    for (int i = 0; i < platform::kMaxJsonDepth; ++i) deepest = platform::PlistArray{deepest};
    ASSERT_TRUE(suite->set("k", deepest));
    EXPECT_EQ(suite->object("k"), deepest);
}
