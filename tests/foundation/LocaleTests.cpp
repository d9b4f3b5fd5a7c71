#include <gtest/gtest.h>

#include "platform/foundation/Locale.hpp"

using platform::Locale;
using platform::TimeZone;

TEST(LocaleTests, HourPatternFollowsTheRegion) {
    auto us = Locale::dateFormatFromTemplate("j", Locale("en_US"));
    auto de = Locale::dateFormatFromTemplate("j", Locale("de_DE"));
    ASSERT_TRUE(us && de);
    EXPECT_NE(us->find('a'), std::string::npos) << *us;
    EXPECT_EQ(de->find('a'), std::string::npos) << *de;
}

TEST(LocaleTests, CurrentRegionIsSettable) {
    Locale::setCurrent(Locale("de_DE"));
    EXPECT_EQ(Locale::current().identifier(), "de_DE");
    TimeZone::setCurrent(TimeZone("Europe/Berlin"));
    EXPECT_EQ(TimeZone::current().identifier(), "Europe/Berlin");
    EXPECT_THROW(TimeZone("Mars/Olympus"), std::invalid_argument);
}
