#include <gtest/gtest.h>

#include <limits>

#include "WatchTestSupport.hpp"
#include "watch/store/ScreenTimeData.hpp"
#include "watch/store/UserDefaultsProperty.hpp"
#include "watch/store/WatchFocus.hpp"

using namespace dorvane;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;

namespace {

class UserDefaultsPropertyTest : public watchtest::WatchTest {};

TEST_F(UserDefaultsPropertyTest, TypeRuleOfRawValues) {
    auto store = preferences();
    struct Case {
        PropertyList stored;
        std::optional<bool> asBool;
        std::optional<std::int64_t> asInt;
        std::optional<double> asDouble;
    };
    const Case cases[] = {
        {true, true, std::nullopt, std::nullopt},
        {1, std::nullopt, 1, 1.0},
        {2.5, std::nullopt, std::nullopt, 2.5},
        {3.0, std::nullopt, std::nullopt, 3.0},
        {"7", std::nullopt, std::nullopt, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt, std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt, std::nullopt},
    };
    UserDefaultsProperty<bool> flag("k", false, store);
    UserDefaultsOptionalProperty<std::int64_t> count("k", std::nullopt, store);
    UserDefaultsOptionalProperty<double> seconds("k", std::nullopt, store);
    for (const auto& c : cases) {
        store->set("k", c.stored);
        EXPECT_EQ(flag.wrappedValue(), c.asBool.value_or(false)) << c.stored.serialize();
        EXPECT_EQ(count.wrappedValue(), c.asInt) << c.stored.serialize();
        EXPECT_EQ(seconds.wrappedValue(), c.asDouble) << c.stored.serialize();
    }
}

TEST_F(UserDefaultsPropertyTest, BoolHoldingAStringReadsItsDefault) {
    UserDefaultsProperty<bool> flag("Watch.Settings.WeekStartsFromMonday", false, preferences());
    preferences()->set(flag.key(), "true");
    EXPECT_FALSE(flag.wrappedValue());
    flag.setWrappedValue(true);
    EXPECT_TRUE(flag.wrappedValue());
    EXPECT_EQ(preferences()->object(flag.key()), PropertyList(true));
}

TEST_F(UserDefaultsPropertyTest, OptionalAgainstCustomOptionalOnAMissingKey) {
    UserDefaultsOptionalProperty<std::string> plain("k", std::string("fallback"), preferences());
    EXPECT_FALSE(plain.wrappedValue()) << "a missing key is absent whatever the default";
    preferences()->set("k", 42);
    EXPECT_EQ(plain.wrappedValue(), "fallback");

    WatchFocus fallback("f", "t", std::nullopt, std::nullopt, std::nullopt, 0, 0, std::nullopt);
    UserDefaultsOptionalCustomProperty<WatchFocus> custom("k", fallback, preferences());
    plain.setWrappedValue(std::nullopt);
    EXPECT_FALSE(preferences()->object("k"));
    EXPECT_EQ(custom.wrappedValue(), fallback) << "a custom optional reads its default on a missing key";
    EXPECT_FALSE(plain.wrappedValue());

    WatchFocus stored("s", "t", AbstractFocusType::pomodoro, std::nullopt, std::nullopt, 1, 2, std::nullopt);
    custom.setWrappedValue(stored);
    EXPECT_EQ(custom.wrappedValue(), stored);
    custom.setWrappedValue(std::nullopt);
    EXPECT_FALSE(preferences()->object("k"));
}

TEST_F(UserDefaultsPropertyTest, ArraysDropBadElementsAndRefuseNonArrays) {
    UserDefaultsCustomProperty<std::vector<WatchFocus>> sessions("Watch.focus.weekFocuses", {}, preferences());
    const PlistDictionary first{{"id", "1"}, {"tagID", "a"}};
    const PlistDictionary broken{{"id", "2"}};
    const PlistDictionary third{{"id", "3"}, {"tagID", "c"}};

    preferences()->set(sessions.key(), PlistArray{first, broken, third});
    auto read = sessions.wrappedValue();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].id, "1");
    EXPECT_EQ(read[1].id, "3");

    preferences()->set(sessions.key(), PlistArray{});
    EXPECT_TRUE(sessions.wrappedValue().empty());

    std::vector<WatchFocus> fallback{*WatchFocus::fromRawValue(first)};
    UserDefaultsCustomProperty<std::vector<WatchFocus>> withDefault(sessions.key(), fallback, preferences());
    preferences()->set(sessions.key(), first);
    EXPECT_EQ(withDefault.wrappedValue(), fallback) << "a dictionary where an array belongs reads the default";
    preferences()->set(sessions.key(), PlistArray{first, 5});
    EXPECT_EQ(withDefault.wrappedValue(), fallback) << "an array that is not of dictionaries reads the default";

    withDefault.modify([&](std::vector<WatchFocus>& list) { list.push_back(*WatchFocus::fromRawValue(third)); });
    EXPECT_EQ(withDefault.wrappedValue().size(), 2u);
}

TEST_F(UserDefaultsPropertyTest, UndecodableRecordReadsItsDefault) {
    UserDefaultsCustomProperty<ScreenTimeData> today("Watch.screenTime.screenTimeOfToday", ScreenTimeData::empty(),
                                                     preferences());
    preferences()->set(today.key(), PlistDictionary{{"screenTime", 100.0}});
    EXPECT_EQ(today.wrappedValue(), ScreenTimeData::empty());
    ScreenTimeData day(watchtest::at(0, 0));
    day.screenTime = 100;
    today.setWrappedValue(day);
    EXPECT_EQ(today.wrappedValue(), day);
}

}  // namespace
