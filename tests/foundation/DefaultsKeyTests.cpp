/*
 * Tests DefaultsKey on a UserDefaults suite. It covers the default returned when nothing, or
 * something undecodable, is stored, and round trips for numbers, optional dates, string lists and
 * Goal records. It also covers stored values that are converted when read.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DefaultsKey.hpp"
#include "support/TestSupport.hpp"

using platform::DefaultsKey;
using platform::PropertyList;

namespace {

struct Goal {
    double duration = 0;
    bool isGoal = false;
    void encode(platform::KeyedEncoder& encoder) const {
        encoder.encode("duration", duration);
        encoder.encode("isGoal", isGoal);
    }
    static Goal decode(const platform::KeyedDecoder& decoder) {
        return {decoder.decode<double>("duration"), decoder.decode<bool>("isGoal")};
    }
};

class DefaultsKeyTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        suite = platform::UserDefaults::suite("group.app.test");
    }
    std::shared_ptr<platform::UserDefaults> suite;
};

}  // namespace

TEST_F(DefaultsKeyTests, MissingValueReadsAsDefaultAndWritesRoundTrip) {
    DefaultsKey<double> seconds("seconds", 600, suite);
    DefaultsKey<std::optional<platform::Date>> when("when", std::nullopt, suite);
    DefaultsKey<std::vector<Goal>> goals("goals", {}, suite);
    DefaultsKey<std::vector<std::string>> names("names", {"x"}, suite);
    EXPECT_EQ(seconds.get(), 600);
    EXPECT_FALSE(when.get());
    EXPECT_TRUE(goals.get().empty());
    EXPECT_EQ(names.get(), std::vector<std::string>{"x"});

    seconds.set(30);
    when.set(platform::Date(9));
    goals.set({{60, true}, {120, false}});
    names.set({"a", "b"});
    EXPECT_EQ(seconds.get(), 30);
    EXPECT_EQ(when.get(), platform::Date(9));
    ASSERT_EQ(goals.get().size(), 2u);
    EXPECT_EQ(goals.get()[1].duration, 120);
    EXPECT_EQ(names.get(), (std::vector<std::string>{"a", "b"}));
    // Records are stored whole as their JSON bytes.
    EXPECT_EQ(platform::stringFromData(*suite->object("goals")->dataValue()),
              R"([{"duration":60.0,"isGoal":true},{"duration":120.0,"isGoal":false}])");

    // Setting an optional key to nullopt removes the stored object instead of storing a null.
    when.set(std::nullopt);
    EXPECT_FALSE(suite->object("when"));
    // After modify appends one record, later get() calls see the list grow from 2 to 3.
    goals.modify([](auto& list) { list.push_back({1, true}); });
    EXPECT_EQ(goals.get().size(), 3u);
}

TEST_F(DefaultsKeyTests, UndecodableStoredValueReadsAsDefaultAndIsLogged) {
    DefaultsKey<std::optional<Goal>> goal("goal", std::nullopt, suite);
    DefaultsKey<std::int64_t> count("count", 5, suite);
    DefaultsKey<bool> flag("flag", true, suite);
    // A string where a double is expected, text for an integer, and 2 for a bool cannot be
    // decoded. Each key reads as its default and logs once, three messages in all.
    suite->set("goal", platform::dataFromString(R"({"duration":"long"})"));
    suite->set("count", "many");
    suite->set("flag", 2);
    EXPECT_FALSE(goal.get());
    EXPECT_EQ(count.get(), 5);
    EXPECT_EQ(flag.get(), true);
    EXPECT_EQ(logged.size(), 3u);

    // Values the platform's bridging converts exactly are accepted.
    suite->set("count", 7.0);
    suite->set("flag", 0);
    // 7.0 converts exactly to the integer 7, and 0 to false, so these reads succeed without
    // logging.
    EXPECT_EQ(count.get(), 7);
    EXPECT_EQ(flag.get(), false);
    // A record typed by hand as a dictionary still reads.
    suite->set("goal", platform::PlistDictionary{{"duration", 30}, {"isGoal", true}});
    ASSERT_TRUE(goal.get());
    EXPECT_EQ(goal.get()->duration, 30);
}
