/*
 * Tests a DefaultsKey that holds a map of Window records. The map is stored in a UserDefaults
 * suite as one JSON object keyed by the map keys, and each record goes through its own encode and
 * decode members.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/foundation/DefaultsKey.hpp"
#include "support/TestSupport.hpp"

namespace {

struct Window {
    std::string id;
    double length = 0;
    bool operator==(const Window&) const = default;
    // The member names written here must match the names decode reads; they become the JSON member
    // names, such as id and length.
    void encode(platform::KeyedEncoder& encoder) const {
        encoder.encode("id", id);
        encoder.encode("length", length);
    }
    static Window decode(const platform::KeyedDecoder& decoder) {
        return {decoder.decode<std::string>("id"), decoder.decode<double>("length")};
    }
};

using DefaultsKeyTableTests = testsupport::PlatformTest;

}  // namespace

TEST_F(DefaultsKeyTableTests, TablesOfRecordsAreOneJsonObjectByKey) {
    auto suite = platform::UserDefaults::suite("group.app.test");
    platform::DefaultsKey<std::map<std::string, Window>> key("Windows", {}, suite);
    EXPECT_TRUE(key.get().empty());
    std::map<std::string, Window> table = {{"b", {"b", 2}}, {"a", {"a", 1.5}}};
    key.set(table);
    EXPECT_EQ(key.get(), table);
    EXPECT_EQ(platform::stringFromData(*suite->object("Windows")->dataValue()),
              R"({"a":{"id":"a","length":1.5},"b":{"id":"b","length":2.0}})");

    // A table with one bad entry does not decode: the key reads as its default.
    suite->set("Windows", platform::dataFromString(R"({"a":{"id":"a","length":1},"b":null})"));
    EXPECT_TRUE(key.get().empty());
    suite->set("Windows", platform::dataFromString(R"([{"id":"a","length":1}])"));
    EXPECT_TRUE(key.get().empty());
    EXPECT_EQ(logged.size(), 2u);
}
